#pragma once

#include "options.h"

#include <atomic>
#include <ostream>

namespace batch {

enum ExitStatus : int {
    allTrialsDone = 0,
    runFailed = 1,
    wrongUsage = 2,
    interrupted = 130, // as a shell reports a program ended by Ctrl+C
};

// Runs the trials that the options name and writes their report. With more than one thread the
// point sets still come from the one random sequence in order, the searches run side by side,
// and what is written is, byte for byte, what one thread writes. `interrupt` turning true stops
// the run as the window's "Parar" does: the trials that finished are reported.
ExitStatus runBatch(const Options &options, std::ostream &out, std::ostream &err, bool progressBar,
                    const std::atomic<bool> &interrupt);

} // namespace batch
