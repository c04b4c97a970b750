#pragma once

#include "image/core/Progress.h"
#include "image/io/PageFile.h"
#include "platform/download/Download.h"

/// What the I/O objects share: an operation reports its progress and its end, can be stopped, and answers whether it
/// succeeded instead of throwing.
class TImageWork : public TLoadOptions, public TProxySettings {
public:
    TIEProgressEvent OnProgress;

    /// Called after every operation, whatever its outcome.
    std::function<void()> OnFinishWork;

    /// Whether the last operation failed or was stopped.
    bool Aborting() const { return FAborting; }

    /// Stops the running operation. May be called from OnProgress or from another thread.
    void Abort() { FAborting = true; }

    /// Why the last operation failed, as a sentence for the user.
    const QString& LastError() const { return FLastError; }

    /// Runs an operation in that way.
    bool Perform(const std::function<void(TProgressRec&)>& operation);

protected:
    TDownload Download(const QString& address, TProgressRec& progress) const;

private:
    std::atomic<bool> FAborting = false;
    QString FLastError;
};
