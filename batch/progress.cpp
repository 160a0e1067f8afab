// The progress bar's line: trials done, their rate, the time left, a long trial's figures.

#include "progress.h"

#include "experiment/number_display.h"
#include "platform/decimal_separator.h"

#include <cstdio>
#include <utility>

namespace batch {
namespace {

constexpr int barWidth = 24;
constexpr auto redrawInterval = std::chrono::milliseconds(100);

} // namespace

std::string clockTime(double seconds)
{
    const auto total = static_cast<std::int64_t>(seconds + 0.5);
    char text[32];
    if (total >= 3600) {
        std::snprintf(text, sizeof text, "%lld:%02lld:%02lld", static_cast<long long>(total / 3600),
                      static_cast<long long>(total / 60 % 60), static_cast<long long>(total % 60));
    } else {
        std::snprintf(text, sizeof text, "%lld:%02lld", static_cast<long long>(total / 60),
                      static_cast<long long>(total % 60));
    }
    return text;
}

SolveFigures solveFigures(const experiment::SolveProgress &progress,
                          std::string_view decimalSeparator)
{
    const long double gap
        = progress.best > 0 ? (progress.best - progress.lowerBound) / progress.best : 0.0;
    const auto shown
        = [&](long double value) { return experiment::formatReal(value, decimalSeparator); };
    return {"mejor " + shown(progress.best), "cota " + shown(progress.lowerBound),
            "diferencia " + shown(100 * gap) + " %",
            std::to_string(progress.openParts)
                + (progress.openParts == 1 ? " parte abierta" : " partes abiertas")};
}

Progress::Progress(TextOutput &terminal, std::int64_t total, bool enabled,
                   std::string decimalSeparator, Now now)
    : terminal_(terminal)
    , total_(total)
    , enabled_(enabled && total > 0)
    , decimalSeparator_(std::move(decimalSeparator))
    , now_(std::move(now))
    , start_(enabled_ ? now_() : Clock::time_point{})
{}

void Progress::update(std::int64_t done)
{
    if (!enabled_) {
        return;
    }
    const Clock::time_point now = now_();
    if (lastDrawn_ && now - *lastDrawn_ < redrawInterval && done < total_) {
        return;
    }
    lastDrawn_ = now;
    const double seconds = std::chrono::duration<double>(now - start_).count();
    const double rate = seconds > 0 ? static_cast<double>(done) / seconds : 0.0;
    const auto filled = static_cast<std::size_t>(barWidth * done / total_);

    char rateDigits[32];
    std::snprintf(rateDigits, sizeof rateDigits, "%.1f", rate);
    const std::string rateText = platform::withDecimalSeparator(rateDigits, decimalSeparator_);
    const std::string left
        = rate > 0 ? clockTime(static_cast<double>(total_ - done) / rate) : std::string("-");
    terminal_.write('\r' + std::to_string(done) + '/' + std::to_string(total_) + " ensayos ["
                    + std::string(filled, '#') + std::string(barWidth - filled, '.') + "] "
                    + rateText + " ensayos/s, quedan " + left
                    + (trial_.empty() ? "" : " · " + trial_) + "\033[K");
    shown_ = true;
}

void Progress::showTrial(std::string text)
{
    trial_ = std::move(text);
    lastDrawn_.reset();
}

void Progress::clear()
{
    if (shown_) {
        terminal_.write("\r\033[K");
        shown_ = false;
    }
}

} // namespace batch
