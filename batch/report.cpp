#include "report.h"

#include "csv.h"

#include "experiment/number_display.h"
#include "platform/decimal_separator.h"

#include <cmath>

namespace batch {

Report::Report(std::ostream &out, std::ostream &err, const Options &options, std::int64_t trials,
               bool progressBar)
    : out_(out)
    , err_(err)
    , trace_(options.trace)
    , decimalSeparator_(platform::userDecimalSeparator())
    , progress_(err, trials, progressBar && !options.trace, decimalSeparator_)
{
    writeCsvHeader(out_);
}

void Report::add(const TrialRecord &record)
{
    if (trace_) {
        writeTrace(record);
    }
    writeCsvRow(out_, record);
    ++count_;
    const long double deviation = record.v - mean_;
    mean_ += deviation / count_;
    squares_ += deviation * (record.v - mean_);
    progress_.update(count_);
}

// Each improvement as the window shows it, with the captions of its labels.
void Report::writeTrace(const TrialRecord &record)
{
    for (std::size_t i = 0; i < record.trace.size(); ++i) {
        const Improvement &improvement = record.trace[i];
        err_ << "Ensayo actual : " << record.trial << "; mejora " << i + 1
             << "; Mida: " << experiment::formatReal(improvement.length, decimalSeparator_)
             << "; Iteracions : " << improvement.calls << "; Mejor camino :";
        for (const std::int32_t point : improvement.path) {
            err_ << " - " << point;
        }
        err_ << '\n';
    }
}

void Report::finish(double minV, double maxV)
{
    out_.flush();
    progress_.clear();
    const auto shown = [&](bool known, long double value) {
        return known ? experiment::formatReal(value, decimalSeparator_) : std::string("-");
    };
    const bool any = count_ > 0;
    const long double standardError
        = count_ > 1 ? std::sqrt(squares_ / (count_ - 1) / count_) : 0.0L;
    err_ << "Min v : " << shown(any, minV) << '\n'
         << "Max v : " << shown(any, maxV) << '\n'
         << "Media de v : " << shown(any, mean_) << '\n'
         << "Error típico de la media : " << shown(count_ > 1, standardError) << '\n';
}

void Report::failure(std::string_view message)
{
    out_.flush();
    progress_.clear();
    err_ << message << '\n';
}

} // namespace batch
