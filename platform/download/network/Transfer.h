#pragma once

#include "platform/download/Download.h"

#include <QNetworkProxy>
#include <QUrl>

/// What the protocols share: the address, the way there, the waiting, and the growing file.
class TTransfer {
public:
    TTransfer(const TDownloadRequest& request, const TPercentHandler& onProgress, TDownload& result);

    /// Handles events until `isDone` answers true. Throws when nothing arrives for a long time.
    void WaitUntil(const std::function<bool()>& isDone);

    /// Adds what `source` has ready. `total` is 0 or less when the size is not known.
    void Receive(QIODevice& source, int64_t total);

    [[noreturn]] static void Fail(const QString& reason);

    const QUrl Address;
    const QNetworkProxy Proxy;
    TDownload& Result;

private:
    const TPercentHandler& FOnProgress;
    int64_t FMaxSize;
    int FPercent = 0;
};

void DownloadByFtp(TTransfer& transfer);
