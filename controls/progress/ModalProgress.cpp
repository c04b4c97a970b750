#include "controls/progress/ModalProgress.h"

#include "services/LMXConstants.h"
#include "services/LocalizedTexts.h"
#include "services/ProgressIndicator.h"

#include <QProgressBar>

TModalProgress::TModalProgress(QWidget* owner, int captionId, int maximum)
    : QProgressDialog(GetLocalizedString(captionId) + "...", GetLocalizedString(2), 0, maximum, owner) {
    constexpr int DelayMilliseconds = 500;
    auto* bar = CreateProgressBar();
    bar->setMaximum(maximum);
    setBar(bar);
    setWindowTitle(GlobalProgramName);
    setWindowModality(Qt::ApplicationModal);
    setMinimumDuration(DelayMilliseconds);
}

std::function<bool(int)> TModalProgress::Handler() {
    return [this](int done) {
        setValue(done);
        return !wasCanceled();
    };
}
