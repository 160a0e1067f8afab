// Spare threads lent to the solves of a run, the earliest first.

#include "spare_threads.h"

namespace experiment {

// Offers live in a map under one mutex: the constructor adds an entry and wakes the threads in
// serve(), which run its join unlocked, and the destructor withdraws it. Ranks of live offers must
// differ, as each has one entry.
SpareThreads::Offer::Offer(SpareThreads &threads, std::int64_t rank, std::function<void()> join)
    : threads_(threads)
    , rank_(rank)
{
    const std::lock_guard lock(threads_.mutex_);
    threads_.offers_[rank_] = {std::move(join), 0, false};
    threads_.changed_.notify_all();
}

SpareThreads::Offer::~Offer()
{
    std::unique_lock lock(threads_.mutex_);
    Offered &offered = threads_.offers_[rank_];
    // Set before the wait, which releases the mutex, so that no further thread enters.
    offered.done = true;
    threads_.changed_.wait(lock, [&] { return offered.inside == 0; });
    threads_.offers_.erase(rank_);
}

void SpareThreads::serve()
{
    std::unique_lock lock(mutex_);
    for (;;) {
        auto open = offers_.end();
        changed_.wait(lock, [&] {
            // With ranks 3 (done), 5 and 8, this stops at 5.
            open = offers_.begin();
            while (open != offers_.end() && open->second.done) {
                ++open;
            }
            return closed_ || open != offers_.end();
        });
        if (closed_) {
            return;
        }
        Offered &offered = open->second;
        ++offered.inside;
        // `offered` stays valid while unlocked: a nonzero `inside` holds off the erase, and map
        // insertions move no entries.
        lock.unlock();
        offered.join();
        lock.lock();
        --offered.inside;
        offered.done = true;
        changed_.notify_all();
    }
}

void SpareThreads::close()
{
    const std::lock_guard lock(mutex_);
    closed_ = true;
    changed_.notify_all();
}

} // namespace experiment
