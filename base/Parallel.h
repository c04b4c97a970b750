#pragma once

#include <cstdint>
#include <functional>

/// Calls `work(begin, end)` for consecutive ranges that cover 0..count, on all cores, and returns when all are done.
/// A range has `grain` items, the last one perhaps fewer. The first exception is rethrown here.
void ParallelFor(int64_t count, int64_t grain, const std::function<void(int64_t begin, int64_t end)>& work);
