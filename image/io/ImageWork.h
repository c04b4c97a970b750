#pragma once

#include "image/core/Progress.h"
#include "image/io/PageFile.h"

/// What the I/O objects share: an operation reports its progress and its end, can be stopped, and answers whether it
/// succeeded instead of throwing.
class TImageWork : public TLoadOptions {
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

protected:
    bool Perform(const std::function<void(TProgressRec&)>& operation);

private:
    std::atomic<bool> FAborting = false;
    QString FLastError;
};
