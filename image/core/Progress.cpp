#include "image/core/Progress.h"

void TProgressRec::Start(int64_t total) {
    FTotal = std::max<int64_t>(total, 1);
    FDone = 0;
}

void TProgressRec::Advance(int64_t units) {
    if (FOnProgress) {
        const int percent = int(std::min(FDone += units, FTotal) * 100 / FTotal);
        if (std::this_thread::get_id() == FOwner && std::exchange(FReported, percent) != percent)
            FOnProgress(percent);
    }
    if (FAborting && *FAborting)
        throw EAborted();
}
