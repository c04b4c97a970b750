#include "base/ReadAhead.h"

namespace {

constexpr size_t PieceSize = 120 * 1024;
constexpr size_t MaxWaiting = 8;

} // namespace

TReadAhead::TReadAhead(TSource source)
    : FThread([this, source = std::move(source)](const std::stop_token& stop) {
          std::exception_ptr failure;
          try {
              Produce(stop, source);
          } catch (...) {
              failure = std::current_exception();
          }
          const std::lock_guard lock(FMutex);
          FFailure = failure;
          FEnded = true;
          FChanged.notify_one();
      }) {}

void TReadAhead::Produce(const std::stop_token& stop, const TSource& source) {
    while (!stop.stop_requested()) {
        std::vector<uint8_t> piece(PieceSize);
        piece.resize(source(piece));
        if (piece.empty())
            return;
        std::unique_lock lock(FMutex);
        FWaiting.push_back(std::move(piece));
        FChanged.notify_one();
        FChanged.wait(lock, stop, [this] { return FWaiting.size() < MaxWaiting; });
    }
}

bool TReadAhead::TakePiece() {
    std::unique_lock lock(FMutex);
    FChanged.wait(lock, [this] { return FEnded || !FWaiting.empty(); });
    if (FWaiting.empty() && FFailure)
        std::rethrow_exception(FFailure);
    if (FWaiting.empty())
        return false;
    FPiece = std::move(FWaiting.front());
    FPosition = 0;
    FWaiting.pop_front();
    FChanged.notify_one();
    return true;
}

size_t TReadAhead::Read(std::span<uint8_t> out) {
    if (FPosition == FPiece.size() && !TakePiece())
        return 0;
    const size_t count = std::min(out.size(), FPiece.size() - FPosition);
    std::copy_n(FPiece.data() + FPosition, count, out.data());
    FPosition += count;
    return count;
}
