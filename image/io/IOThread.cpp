#include "image/io/IOThread.h"

TIEIOThread::TIEIOThread(TDavadOvIO& io, QObject* view)
    : FIO(io), FView(view), FOnProgress(io.OnProgress), FOnFinishWork(io.OnFinishWork),
      FOnImageChange(io.OnImageChange), FWorker(std::bind_front(&TIEIOThread::Work, this)) {
    io.OnProgress = [this](int percent) {
        Checkpoint();
        if (FOnProgress)
            Tell(std::bind_front(FOnProgress, percent));
    };
    io.OnFinishWork = [this] { Tell(FOnFinishWork); };
    io.OnImageChange = [this] { Tell(FOnImageChange); };
}

TIEIOThread::~TIEIOThread() {
    WaitThreads();
    FIO.OnProgress = FOnProgress;
    FIO.OnFinishWork = FOnFinishWork;
    FIO.OnImageChange = FOnImageChange;
}

bool TIEIOThread::Run(TOperation operation) {
    if (InWorkerThread() || !AsyncMode || !FIO.HasAttachedIEBitmap()) {
        WaitThreads();
        return operation(FIO);
    }
    const std::lock_guard lock(FMutex);
    FOperations.push_back(std::move(operation));
    FChanged.notify_all();
    return true;
}

int TIEIOThread::ThreadsCount() const {
    const std::lock_guard lock(FMutex);
    return int(FOperations.size());
}

void TIEIOThread::WaitThreads(bool aborts) {
    if (InWorkerThread())
        return;
    std::unique_lock lock(FMutex);
    FIsSuspended = false;
    FIsAborting = aborts;
    if (aborts)
        FIO.Abort();
    FChanged.notify_all();
    FChanged.wait(lock, [this] { return FOperations.empty(); });
    FIsAborting = false;
}

void TIEIOThread::SetSuspended(bool suspended) {
    const std::lock_guard lock(FMutex);
    FIsSuspended = suspended;
    FChanged.notify_all();
}

void TIEIOThread::Work(const std::stop_token& stop) {
    std::unique_lock lock(FMutex);
    while (FChanged.wait(lock, stop, [this] { return !FOperations.empty() && !FIsSuspended; })) {
        const TOperation operation = FIsAborting ? nullptr : std::move(FOperations.front());
        lock.unlock();
        try {
            if (!operation || !operation(FIO))
                FIO.Abort();
        } catch (const std::exception&) {
            FIO.Abort();
        }
        lock.lock();
        FOperations.pop_front();
        FChanged.notify_all();
    }
}

void TIEIOThread::Checkpoint() {
    if (!InWorkerThread())
        return;
    std::unique_lock lock(FMutex);
    FChanged.wait(lock, [this] { return !FIsSuspended; });
    // An operation clears the flag as it begins.
    if (FIsAborting)
        FIO.Abort();
}

void TIEIOThread::Tell(const std::function<void()>& event) {
    if (event && FView && InWorkerThread())
        QMetaObject::invokeMethod(FView, event, Qt::QueuedConnection);
    else if (event)
        event();
}
