#pragma once

// Threads of a run that have no work of their own left, lent to the solves still under way.

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>

namespace experiment {

// A solve that more threads can speed up offers its work here while it lasts; a spare thread
// joins the offer of the lowest rank (the run's earliest trial, which its output waits for) and
// works on it until the solve needs it no more, then looks for the next. Safe for many threads.
class SpareThreads
{
public:
    // While an offer lasts, spare threads may call its `join`, each returning once the solve no
    // longer needs that thread; its end waits until every thread inside `join` has returned.
    class Offer
    {
    public:
        Offer(SpareThreads &threads, std::int64_t rank, std::function<void()> join);
        Offer(const Offer &) = delete;
        Offer &operator=(const Offer &) = delete;
        ~Offer();

    private:
        SpareThreads &threads_;
        const std::int64_t rank_;
    };

    // On a spare thread: joins the earliest offer as soon as there is one, again and again,
    // until close().
    void serve();
    // Spare threads leave once they are out of the offers they joined.
    void close();

private:
    struct Offered
    {
        std::function<void()> join;
        std::int32_t inside = 0; // threads in `join` now
        bool done = false;       // a join returned: the solve needs no more threads
    };

    std::mutex mutex_;
    std::condition_variable changed_;
    std::map<std::int64_t, Offered> offers_; // by rank
    bool closed_ = false;
};

} // namespace experiment
