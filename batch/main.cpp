// vornesa-batch: the experiment on the console, one CSV row per trial.

#include "batch_run.h"
#include "interrupts.h"
#include "options.h"
#include "output.h"
#include "terminal_size.h"

#include "platform/memory_reuse.h"
#include "platform/usable_cores.h"
#include "version/version.h"

#include <span>

#include <unistd.h>

int main(int argc, char **argv)
{
    platform::keepFreedMemoryForReuse();
    // This comes before any file is opened: POSIX gives an open the lowest free descriptor, so
    // with 1 or 2 closed at the start a later file could take that number and receive rows or
    // messages.
    batch::occupyClosedStandardDescriptors();
    batch::FileOutput out(STDOUT_FILENO, "la salida estándar");
    batch::FileOutput errors(STDERR_FILENO, "la salida de errores");
    batch::BestEffortOutput err(errors);
    batch::Options options;
    try {
        options = batch::parseOptions(std::span<const char *const>(argv + 1, argc - 1),
                                      platform::usableCores());
    } catch (const batch::UsageError &error) {
        // As GNU programs do: the reason and where to read more, not the whole help.
        err.write("vornesa-batch: " + std::string(error.what())
                  + "\nPruebe 'vornesa-batch --help' para más información.\n");
        return batch::wrongUsage;
    }
    // Reached only once the whole command line has been accepted, so an unknown option beside
    // --help still ends as wrong usage. With both options given, the help is what is written.
    if (options.help || options.version) {
        try {
            out.write(options.help ? batch::usage() : version::notice("vornesa-batch"));
        } catch (const batch::WriteError &error) {
            err.write(std::string(error.what()) + '\n');
            return batch::runFailed;
        }
        return batch::allTrialsDone;
    }
    batch::catchInterrupts();
    const bool progressBar = !options.quiet && err.isTerminal();
    if (progressBar) {
        batch::watchTerminalSize();
    }
    // firstInterrupt() gives a reference to the atomic that the signal handler sets, not a number
    // read at this point.
    return batch::runBatch(options, out, errors, progressBar, batch::firstInterrupt());
}
