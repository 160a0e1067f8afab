// The signals that stop a run, once or at once, and the temporary files an interrupt removes.

#include "interrupts.h"

#include <cerrno>
#include <cstdint>
#include <ctime>
#include <iterator>

#include <pthread.h>
#include <unistd.h>

namespace batch {
namespace {

// The signals that ask the run to stop: Ctrl+C, a terminal that closes, and kill or timeout.
constexpr int interruptSignals[] = {SIGINT, SIGHUP, SIGTERM};

// A signal that comes again within this time of the first is the same request: GNU timeout sends
// SIGTERM to the program and then to its process group, a terminal's hang-up may come with a
// SIGTERM of the session's end.
constexpr std::int64_t sameRequestNanoseconds = 500'000'000;

std::atomic<int> firstSignal = 0;
std::atomic<std::int64_t> firstSignalAt = 0; // on the monotonic clock, in nanoseconds
std::atomic<int> endingSignal = 0;           // a second interrupt that waits for a write to end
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

std::int64_t monotonicNanoseconds()
{
    timespec now = {};
    clock_gettime(CLOCK_MONOTONIC, &now); // safe in a signal handler
    return std::int64_t{now.tv_sec} * 1'000'000'000 + now.tv_nsec;
}

extern "C" void onInterrupt(int signal)
{
    const int savedErrno = errno;
    const std::int64_t now = monotonicNanoseconds();
    int none = 0;
    if (firstSignal.compare_exchange_strong(none, signal)) {
        firstSignalAt = now;
        errno = savedErrno;
        return;
    }
    if (now - firstSignalAt.load() < sameRequestNanoseconds) {
        errno = savedErrno;
        return;
    }
    if (writesInProgress.load() > 0) {
        endingSignal = signal;
        return;
    }
    endAsKilledBy(signal);
}

sigset_t interruptSignalSet()
{
    sigset_t signals;
    sigemptyset(&signals);
    for (const int signal : interruptSignals) {
        sigaddset(&signals, signal);
    }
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
    action.sa_mask
        = interruptSignalSet(); // one handler at a time: the first is timed before the next
    for (const int signal : interruptSignals) {
        // A signal that the program was started with ignored, as a shell starts a job in the
        // background or nohup a program, stays ignored.
        struct sigaction inherited = {};
        if (sigaction(signal, nullptr, &inherited) == 0 && inherited.sa_handler != SIG_IGN) {
            sigaction(signal, &action, nullptr);
        }
    }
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
    const sigset_t signals = interruptSignalSet();
    pthread_sigmask(SIG_BLOCK, &signals, &previous_);
}

InterruptsBlockedInNewThreads::~InterruptsBlockedInNewThreads()
{
    pthread_sigmask(SIG_SETMASK, &previous_, nullptr);
}

} // namespace batch
