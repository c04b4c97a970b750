#pragma once

#include "base/AtomicFile.h"
#include "shell/update/WebRequest.h"

/// Downloads into a file in the background. The file gets its name only once it is whole; a download that fails, or
/// is cancelled by destroying the object, leaves nothing behind.
class TDownloadFileThread : public QObject {
    Q_OBJECT

public:
    /// Throws EFileError when the file cannot be created.
    TDownloadFileThread(const QUrl& address, const QString& destinationPath);

signals:
    /// Only for a download of known length that is long enough to watch.
    void Progress(int64_t soFar, int64_t total);
    void Complete(TWebResult result);

private:
    void Store(const QByteArray& bytes, int64_t soFar, int64_t total);
    void Finish(TWebResult result);

    std::optional<TAtomicFile> FOutput;
    TWebRequest FRequest;
    bool FIsEmpty = true;
};
