#pragma once

// Interrupts of a console run: the stop request, the second signal, the files to remove.

#include <atomic>
#include <csignal>
#include <string>

namespace batch {

// SIGINT (Ctrl+C), SIGHUP (a terminal that closes) and SIGTERM, unless the program was started
// with one ignored. The first asks the run to stop as the window's "Parar" does, so that what is
// done is kept; the same or another coming within half a second is the same request, and one
// after that ends the program at once, with the status a shell reports for a program ended by
// that signal, but never while a text is half written. SIGPIPE is ignored: a closed pipe fails
// the write, which stops the run with its reason.
void catchInterrupts();

// The number of the first interrupt's signal; 0 while none has come.
const std::atomic<int> &firstInterrupt();

// A write of whole lines that must not be cut in the middle of one: a second interrupt that comes
// meanwhile ends the program at the next end of a line. Interrupts reach the thread that writes,
// and no other (see InterruptsBlockedInNewThreads), so that a write blocked on a full pipe
// returns early when one comes.
class UninterruptedWrite
{
public:
    UninterruptedWrite();
    ~UninterruptedWrite();
    UninterruptedWrite(const UninterruptedWrite &) = delete;
    UninterruptedWrite &operator=(const UninterruptedWrite &) = delete;

    // Whether a second interrupt waits for the program to end.
    bool endRequested() const;
    // Ends the program for that interrupt.
    [[noreturn]] void endNow() const;
};

// A temporary file of the program's, which a second interrupt removes before it ends the program,
// so that none is left behind. At most a few live at once.
class RemovedOnInterrupt
{
public:
    explicit RemovedOnInterrupt(const std::string &fileName);
    ~RemovedOnInterrupt();
    RemovedOnInterrupt(const RemovedOnInterrupt &) = delete;
    RemovedOnInterrupt &operator=(const RemovedOnInterrupt &) = delete;

private:
    int slot_;
};

// The threads started while it lives take no interrupts; they all go to the thread that writes.
class InterruptsBlockedInNewThreads
{
public:
    InterruptsBlockedInNewThreads();
    ~InterruptsBlockedInNewThreads();
    InterruptsBlockedInNewThreads(const InterruptsBlockedInNewThreads &) = delete;
    InterruptsBlockedInNewThreads &operator=(const InterruptsBlockedInNewThreads &) = delete;

private:
    sigset_t previous_;
};

} // namespace batch
