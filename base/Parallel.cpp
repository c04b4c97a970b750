#include "base/Parallel.h"

#include <algorithm>
#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

void ParallelFor(int64_t count, int64_t grain, const std::function<void(int64_t begin, int64_t end)>& work) {
    grain = std::max<int64_t>(grain, 1);
    std::atomic<int64_t> next = 0;
    std::exception_ptr failure;
    std::once_flag failed;
    const auto run = [&] {
        try {
            for (int64_t begin = next.fetch_add(grain); begin < count; begin = next.fetch_add(grain))
                work(begin, std::min(begin + grain, count));
        } catch (...) {
            std::call_once(failed, [&] { failure = std::current_exception(); });
            next = count;
        }
    };
    static const int64_t cores = std::thread::hardware_concurrency();
    std::vector<std::jthread> workers;
    for (int64_t i = 1; i < std::min(cores, (count + grain - 1) / grain); ++i)
        workers.emplace_back(run);
    run();
    workers.clear();
    if (failure)
        std::rethrow_exception(failure);
}
