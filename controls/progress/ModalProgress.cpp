#include "controls/progress/ModalProgress.h"

#include "services/LMXConstants.h"
#include "services/LocalizedTexts.h"
#include "services/ProgressIndicator.h"

#include <QCoreApplication>
#include <QProgressBar>

namespace {

constexpr int DelayMilliseconds = 500;
constexpr int RefreshMilliseconds = 50;
constexpr int Margin = 11;

} // namespace

TModalProgress::TModalProgress(QWidget* owner, int captionId, int maximum)
    : QProgressDialog(GetLocalizedString(captionId) + "...", GetLocalizedString(2), 0, maximum, owner),
      FNextRefresh(DelayMilliseconds) {
    auto* bar = CreateProgressBar();
    bar->setMaximum(maximum);
    setBar(bar);
    setMinimumWidth(bar->minimumWidth() + 2 * Margin);
    setWindowTitle(GlobalProgramName);
    setWindowModality(Qt::ApplicationModal);
    setMinimumDuration(DelayMilliseconds);
}

std::function<bool(int)> TModalProgress::Handler() {
    return [this](int done) {
        setValue(done);
        // Qt shows the dialog and lets it answer only when the value changes, which in long work is seldom.
        if (done < maximum() && !wasCanceled() && FNextRefresh.hasExpired()) {
            show();
            QCoreApplication::processEvents();
            FNextRefresh.setRemainingTime(RefreshMilliseconds);
        }
        return !wasCanceled();
    };
}
