#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <span>
#include <thread>
#include <vector>

/// Pulls a source on a thread of its own, a few pieces ahead of the reader, so that inflating and parsing overlap.
class TReadAhead {
public:
    /// Puts the next bytes into the span and returns their count; 0 at the end.
    using TSource = std::function<size_t(std::span<uint8_t>)>;

    explicit TReadAhead(TSource source);

    /// Like the source. What the source has thrown is thrown here, after the bytes that came before.
    size_t Read(std::span<uint8_t> out);

private:
    void Produce(const std::stop_token& stop, const TSource& source);
    bool TakePiece();

    std::vector<uint8_t> FPiece;
    size_t FPosition = 0;

    std::mutex FMutex;
    std::condition_variable_any FChanged;
    std::deque<std::vector<uint8_t>> FWaiting;
    std::exception_ptr FFailure;
    bool FEnded = false;

    std::jthread FThread; ///< Last, so that it ends before the other members do.
};
