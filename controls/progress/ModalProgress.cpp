#include "controls/progress/ModalProgress.h"

#include "services/LMXConstants.h"
#include "services/LocalizedTexts.h"

TModalProgress::TModalProgress(QWidget* owner, int captionId, int maximum)
    : QProgressDialog(GetLocalizedString(captionId) + "...", GetLocalizedString(2), 0, maximum, owner) {
    constexpr int DelayMilliseconds = 500;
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
