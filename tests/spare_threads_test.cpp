// The spare threads of a run: they join the earliest offer first, leave an offer once a join
// returns, and an offer's end waits for the threads inside it.
#include "experiment/spare_threads.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace {

TEST(SpareThreads, JoinTheEarliestOfferFirstAndEachUntilItNeedsThemNoMore)
{
    experiment::SpareThreads spare;
    std::mutex mutex;
    std::vector<int> joined;
    const auto joining = [&](int rank) {
        return [&, rank] {
            const std::lock_guard lock(mutex);
            joined.push_back(rank);
        };
    };
    std::optional<experiment::SpareThreads::Offer> later(std::in_place, spare, 7, joining(7));
    std::optional<experiment::SpareThreads::Offer> earlier(std::in_place, spare, 3, joining(3));
    std::jthread thread([&] { spare.serve(); });
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    for (;;) {
        {
            const std::lock_guard lock(mutex);
            if (joined.size() >= 2 || std::chrono::steady_clock::now() > end) {
                break;
            }
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // Each offer joined once: a join that returned says the solve needs no more threads.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    later.reset();
    earlier.reset();
    spare.close();
    thread.join();
    EXPECT_EQ(joined, (std::vector<int>{3, 7}));
}

TEST(SpareThreads, AnOffersEndWaitsForTheThreadsInside)
{
    experiment::SpareThreads spare;
    std::atomic<bool> inside = false;
    std::atomic<bool> left = false;
    std::jthread thread([&] { spare.serve(); });
    {
        const experiment::SpareThreads::Offer offer(spare, 1, [&] {
            inside = true;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            left = true;
        });
        while (!inside) {
            std::this_thread::yield();
        }
    }
    EXPECT_TRUE(left.load());
    spare.close();
}

} // namespace
