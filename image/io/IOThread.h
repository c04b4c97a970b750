#pragma once

#include "image/io/ImageIO.h"

#include <QObject>
#include <condition_variable>
#include <deque>

/// Runs the operations of an I/O object on a worker thread, one after the other in the order given. Until they have
/// ended, the object and its bitmap are theirs alone.
///
/// The object's events must be set before this is made. With a view they reach it on the view's thread, and
/// without one they run on the worker.
class TIEIOThread {
public:
    using TOperation = std::function<bool(TDavadOvIO& io)>;

    /// `io` and `view` must outlive this object.
    explicit TIEIOThread(TDavadOvIO& io, QObject* view = nullptr);

    /// Waits for the operations, and gives the object its events back.
    ~TIEIOThread();

    bool AsyncMode = true;

    /// Hands an operation over and answers true; its outcome is in the object's Aborting afterwards. It runs at once,
    /// with its own result, when AsyncMode is off, when no bitmap is attached, or when the worker itself asks.
    bool Run(TOperation operation);

    /// The operations that have not ended.
    int ThreadsCount() const;
    int AsyncRunning() const { return ThreadsCount(); }

    /// `aborts` stops the running operation, and drops those that have not begun.
    void WaitThreads(bool aborts = false);

    /// The work pauses before the next operation, or at the next report of progress. Waiting resumes it.
    void SuspendThreads() { SetSuspended(true); }
    void ResumeThreads() { SetSuspended(false); }

private:
    bool InWorkerThread() const { return std::this_thread::get_id() == FWorker.get_id(); }
    void SetSuspended(bool suspended);
    void Work(const std::stop_token& stop);
    void Checkpoint();
    void Tell(const std::function<void()>& event);

    TDavadOvIO& FIO;
    QObject* FView;
    const TIEProgressEvent FOnProgress;
    const std::function<void()> FOnFinishWork;
    const std::function<void()> FOnImageChange;

    mutable std::mutex FMutex;
    std::condition_variable_any FChanged;
    std::deque<TOperation> FOperations; ///< The first stays while it runs.
    bool FIsSuspended = false;
    bool FIsAborting = false;

    std::jthread FWorker; ///< Last, so that it ends before the other members do.
};
