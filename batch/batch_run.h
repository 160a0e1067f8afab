#pragma once

// The console's run as a whole, from checked options to the status the program ends with.

#include "options.h"
#include "output.h"

#include <atomic>

namespace batch {

enum ExitStatus : int {
    allTrialsDone = 0,
    runFailed = 1, // an error stopped the trials, or their output could not be written
    wrongUsage = 2,
    // A run stopped by an interrupt ends with 128 + the signal's number, as a shell reports a
    // program that the signal ended.
};

// Runs the trials that the options name and writes their report. With more than one thread the
// point sets still come from the one random sequence in order, the searches run side by side,
// and what is written is, byte for byte, what one thread writes. `interrupt` turning non-zero
// (a signal's number) stops the run as the window's "Parar" does: the trials that finished are
// reported. A write that fails stops the run with its message on `err`.
int runBatch(const Options &options, TextOutput &out, TextOutput &err, bool progressBar,
             const std::atomic<int> &interrupt);

} // namespace batch
