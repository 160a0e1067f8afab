// SIGWINCH noted in a flag, for the drawing code to read.

#include "terminal_size.h"

#include <atomic>
#include <csignal>

namespace batch {
namespace {

std::atomic<bool> resized = false;
static_assert(std::atomic<bool>::is_always_lock_free, "the signal handler sets it");

extern "C" void onResize(int)
{
    resized = true;
}

} // namespace

void watchTerminalSize()
{
    struct sigaction action = {};
    action.sa_handler = onResize;
    // A resize must not fail a write or a wait that it happens to interrupt.
    action.sa_flags = SA_RESTART;
    sigemptyset(&action.sa_mask);
    sigaction(SIGWINCH, &action, nullptr);
}

bool terminalResized()
{
    return resized.exchange(false);
}

} // namespace batch
