#include "image/io/ImageWork.h"

#include "image/codecs/outside/Rasters.h"

bool TImageWork::Perform(const std::function<void(TProgressRec&)>& operation) {
    FAborting = false;
    FLastError.clear();
    bool succeeded = false;
    try {
        TProgressRec progress(OnProgress, &FAborting);
        operation(progress);
        succeeded = true;
    } catch (const std::bad_alloc&) {
        FLastError = QStringLiteral("There is not enough memory for the image.");
    } catch (const std::exception& error) {
        FLastError = QString::fromUtf8(error.what());
    }
    if (OnProgress)
        OnProgress(100);
    FAborting = !succeeded;
    if (OnFinishWork)
        OnFinishWork();
    return succeeded;
}

TDownload TImageWork::Download(const QString& address, TProgressRec& progress) const {
    return DownloadURL({address, *this}, FollowPercent(progress));
}
