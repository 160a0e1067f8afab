#include "interrupts.h"

#include <iterator>

#include <pthread.h>
#include <unistd.h>

namespace batch {
namespace {

std::atomic<int> firstSignal = 0;
std::atomic<int> endingSignal = 0; // a second interrupt that waits for a write to end
std::atomic<int> writesInProgress = 0;
static_assert(std::atomic<int>::is_always_lock_free, "the signal handler uses these");

// The names of the temporary files that live, where the signal handler can read them: a slot is
// claimed by its owner, filled, and only then marked ready.
struct TemporarySlot
{
    std::atomic<bool> claimed = false;
    std::atomic<bool> ready = false;
    char name[4096] = {};
};
TemporarySlot temporaries[8];

[[noreturn]] void endAsKilledBy(int signal)
{
    for (TemporarySlot &slot : temporaries) {
        if (slot.ready.load()) {
            unlink(slot.name);
        }
    }
    _exit(128 + signal);
}

extern "C" void onInterrupt(int signal)
{
    int none = 0;
    if (firstSignal.compare_exchange_strong(none, signal)) {
        return;
    }
    if (writesInProgress.load() > 0) {
        endingSignal = signal;
        return;
    }
    endAsKilledBy(signal);
}

sigset_t interruptSignals()
{
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    return signals;
}

} // namespace

void catchInterrupts()
{
    struct sigaction action = {};
    action.sa_handler = onInterrupt;
    // No SA_RESTART: a write blocked on a full pipe returns, so that a second interrupt can end
    // the program between two rows.
    action.sa_flags = 0;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
    // A reader that goes away is a failed write like any other, reported, not a silent death
    // that leaves the study's files unwritten.
    signal(SIGPIPE, SIG_IGN);
}

const std::atomic<int> &firstInterrupt()
{
    return firstSignal;
}

UninterruptedWrite::UninterruptedWrite()
{
    ++writesInProgress;
}

UninterruptedWrite::~UninterruptedWrite()
{
    if (--writesInProgress == 0 && endingSignal != 0) {
        endAsKilledBy(endingSignal);
    }
}

bool UninterruptedWrite::endRequested() const
{
    return endingSignal != 0;
}

void UninterruptedWrite::endNow() const
{
    endAsKilledBy(endingSignal);
}

RemovedOnInterrupt::RemovedOnInterrupt(const std::string &fileName)
    : slot_(-1)
{
    if (fileName.size() >= sizeof TemporarySlot::name) {
        return;
    }
    for (int i = 0; i < static_cast<int>(std::size(temporaries)); ++i) {
        bool free = false;
        if (temporaries[i].claimed.compare_exchange_strong(free, true)) {
            fileName.copy(temporaries[i].name, fileName.size());
            temporaries[i].name[fileName.size()] = '\0';
            temporaries[i].ready = true;
            slot_ = i;
            return;
        }
    }
}

RemovedOnInterrupt::~RemovedOnInterrupt()
{
    if (slot_ >= 0) {
        temporaries[slot_].ready = false;
        temporaries[slot_].claimed = false;
    }
}

InterruptsBlockedInNewThreads::InterruptsBlockedInNewThreads()
{
    const sigset_t signals = interruptSignals();
    pthread_sigmask(SIG_BLOCK, &signals, &previous_);
}

InterruptsBlockedInNewThreads::~InterruptsBlockedInNewThreads()
{
    pthread_sigmask(SIG_SETMASK, &previous_, nullptr);
}

} // namespace batch
