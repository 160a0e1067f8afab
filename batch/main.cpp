// vornesa-batch: the experiment on the console, one CSV row per trial.

#include "batch_run.h"
#include "options.h"

#include <atomic>
#include <csignal>
#include <iostream>
#include <span>
#include <thread>

#include <unistd.h>

namespace {

std::atomic<bool> interruptRequested = false;
static_assert(std::atomic<bool>::is_always_lock_free, "the signal handler writes the flag");

// The first Ctrl+C stops the run and keeps what is done; a second one ends the program at once.
extern "C" void onInterrupt(int)
{
    interruptRequested = true;
}

void catchInterrupts()
{
    struct sigaction action = {};
    action.sa_handler = onInterrupt;
    action.sa_flags = SA_RESETHAND;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
}

} // namespace

int main(int argc, char **argv)
{
    std::ios::sync_with_stdio(false);
    batch::Options options;
    try {
        const auto cores = static_cast<std::int32_t>(std::thread::hardware_concurrency());
        options = batch::parseOptions(std::span<const char *const>(argv + 1, argc - 1), cores);
    } catch (const batch::UsageError &error) {
        std::cerr << "vornesa-batch: " << error.what() << '\n' << batch::usage();
        return batch::wrongUsage;
    }
    if (options.help) {
        std::cout << batch::usage();
        return batch::allTrialsDone;
    }
    catchInterrupts();
    const bool progressBar = !options.quiet && isatty(STDERR_FILENO) == 1;
    return batch::runBatch(options, std::cout, std::cerr, progressBar, interruptRequested);
}
