// vornesa-batch: the experiment on the console, one CSV row per trial.

#include "console_window.h"
#include "csv.h"
#include "options.h"

#include "experiment/decimal_separator.h"
#include "experiment/number_display.h"
#include "experiment/run_state.h"
#include "experiment/trial_run.h"

#include <exception>
#include <iostream>
#include <span>

namespace {

// "-" until a trial has set them, as the window's labels show.
void writeExtremes(std::ostream &out, const experiment::RunState &state, bool anyTrial)
{
    const char separator = experiment::userDecimalSeparator();
    const auto shown = [&](double value) {
        return anyTrial ? experiment::formatReal(value, separator) : std::string("-");
    };
    out << "Min v : " << shown(state.MinV) << '\n' << "Max v : " << shown(state.MaxV) << '\n';
}

} // namespace

int main(int argc, char **argv)
{
    std::ios::sync_with_stdio(false);
    batch::Options options;
    try {
        options = batch::parseOptions(std::span<const char *const>(argv + 1, argc - 1));
    } catch (const batch::UsageError &error) {
        std::cerr << "vornesa-batch: " << error.what() << '\n' << batch::usage();
        return 2;
    }
    if (options.help) {
        std::cout << batch::usage();
        return 0;
    }

    experiment::RunState state;
    state.MinV = experiment::startMinV;
    state.MaxV = experiment::startMaxV;
    bool anyTrial = false;
    batch::ConsoleWindow window(options, state, [&](const batch::TrialRecord &record) {
        batch::writeCsvRow(std::cout, record);
        anyTrial = true;
    });

    batch::writeCsvHeader(std::cout);
    try {
        experiment::runTrials(state, window);
        window.flush();
    } catch (const std::exception &error) {
        window.flush();
        std::cout.flush();
        std::cerr << error.what() << '\n';
        return 1;
    }
    std::cout.flush();
    writeExtremes(std::cerr, state, anyTrial);
    return 0;
}
