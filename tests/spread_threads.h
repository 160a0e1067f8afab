#pragma once

// A spread over the calling thread and three others, for the tests that the separations give
// the same cuts on several threads as on one.

#include "exact/spread.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

// Runs the tasks on four threads at once, from the first or from the last, counting them and
// noting which threads ran them.
class FourThreads
{
public:
    explicit FourThreads(bool backwards = false)
        : backwards_(backwards)
    {}

    exact::Spread spread()
    {
        return [this](std::int32_t count, const std::function<void(std::int32_t)> &task) {
            std::atomic<std::int32_t> taken = 0;
            const auto run = [&] {
                for (std::int32_t n = taken++; n < count; n = taken++) {
                    {
                        const std::lock_guard lock(threadsMutex_);
                        threads_.insert(std::this_thread::get_id());
                    }
                    task(backwards_ ? count - 1 - n : n);
                    ++tasks_;
                }
            };
            std::vector<std::jthread> others;
            for (int t = 0; t < 3; ++t) {
                others.emplace_back(run);
            }
            run();
        };
    }

    std::int32_t tasks() const { return tasks_.load(); }

    std::size_t threads()
    {
        const std::lock_guard lock(threadsMutex_);
        return threads_.size();
    }

private:
    bool backwards_;
    std::atomic<std::int32_t> tasks_ = 0;
    std::mutex threadsMutex_;
    std::set<std::thread::id> threads_;
};
