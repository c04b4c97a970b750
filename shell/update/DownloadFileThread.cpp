#include "shell/update/DownloadFileThread.h"

#include "base/Errors.h"
#include "base/Log.h"

namespace {

constexpr int64_t LargestDownload = int64_t(2) << 30;
constexpr int64_t LargestWithoutProgress = 10'000;

} // namespace

TDownloadFileThread::TDownloadFileThread(const QUrl& address, const QString& destinationPath)
    : FOutput(std::in_place, destinationPath), FRequest(address, LargestDownload) {
    connect(&FRequest, &TWebRequest::Received, this, &TDownloadFileThread::Store);
    connect(&FRequest, &TWebRequest::Finished, this, &TDownloadFileThread::Finish);
}

void TDownloadFileThread::Store(const QByteArray& bytes, int64_t soFar, int64_t total) {
    // A failed write surfaces when the file is committed.
    FOutput->Device().write(bytes);
    FIsEmpty = soFar == 0;
    if (total > LargestWithoutProgress)
        emit Progress(soFar, total);
}

void TDownloadFileThread::Finish(TWebResult result) {
    if (result == TWebResult::Success && FIsEmpty)
        result = TWebResult::OtherError;
    try {
        if (result == TWebResult::Success)
            FOutput->Commit();
    } catch (const EError& error) {
        qCDebug(Log) << error.Message();
        result = TWebResult::OtherError;
    }
    FOutput.reset();
    emit Complete(result);
}
