#pragma once

#include "base/Errors.h"

#include <atomic>
#include <functional>
#include <thread>

/// The caller stopped a load or a save.
class EAborted : public EError {
public:
    EAborted() : EError("The operation was cancelled.") {}
};

using TIEProgressEvent = std::function<void(int percent)>;

/// Tells the caller how far a codec has come, and lets the caller stop it. Cheap enough to use once a row.
class TProgressRec {
public:
    TProgressRec() = default;
    explicit TProgressRec(TIEProgressEvent onProgress, const std::atomic<bool>* aborting = nullptr)
        : FOnProgress(std::move(onProgress)), FAborting(aborting) {}

    /// Begins a stage of `total` units of work, such as rows or strips.
    void Start(int64_t total);

    /// Counts finished units, and throws EAborted once the caller wants to stop. Any thread may call it; the handler
    /// runs only on the thread that made this object, and only when the percentage has changed.
    void Advance(int64_t units = 1);

private:
    TIEProgressEvent FOnProgress;
    const std::atomic<bool>* FAborting = nullptr;
    std::thread::id FOwner = std::this_thread::get_id();
    std::atomic<int64_t> FDone = 0;
    int64_t FTotal = 1;
    int FReported = -1;
};
