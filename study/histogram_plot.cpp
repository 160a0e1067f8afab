// The picture of a point count's histogram of v, drawn by gnuplot.
#include "histogram_plot.h"

#include "csv.h"
#include "plot.h"

#include "experiment/number_display.h"
#include "platform/decimal_separator.h"

#include <algorithm>
#include <optional>

namespace study {
namespace {

const char *const boxColour = "#6f9bd8";
const char *const meanColour = "#b03030";
const char *const bandColour = "#f2b134";
// Narrower boxes would be mostly outline.
constexpr std::int64_t outlinedBins = 80;

// A bin width as it reads, in the user's decimal separator.
std::string widthText(double width, const std::string &decimalSeparator)
{
    return platform::withDecimalSeparator(roundTrip(width), decimalSeparator);
}

std::string title(const CountResult &count)
{
    const std::int64_t trials = count.statistics.count();
    const std::int64_t binned = count.histogram.binned;
    return "Distribución de v: " + std::to_string(count.points) + " puntos, "
           + (binned < trials ? "los primeros " + std::to_string(binned) + " de " : "")
           + std::to_string(trials) + (trials == 1 ? " ensayo" : " ensayos");
}

// The axes around the bins, the key and the boxes' style.
std::string frame(const CountResult &count)
{
    const Bins &bins = count.histogram.bins;
    const double low = bins.edge(0);
    const double high = bins.edge(bins.counts.size());
    const double margin = std::max(bins.width, (high - low) / 20);
    const bool meanOnTheRight = static_cast<double>(count.statistics.meanV()) > (low + high) / 2;
    return "set title " + quoted(title(count))
           + "\nset xlabel 'v'\n"
             "set ylabel 'ensayos'\n"
             "set xrange ["
           + roundTrip(low - margin) + ":" + roundTrip(high + margin)
           + "]\n"
             "set yrange [0:*]\n"
             // Room above the tallest box for the key, which keeps off the mean's line.
             "set offsets 0, 0, graph 0.25, 0\n"
             "set key inside top "
           + (meanOnTheRight ? "left" : "right")
           + " opaque\n"
             "set grid ytics\n"
             "set style fill solid 0.85 "
           + (std::ssize(bins.counts) <= outlinedBins ? "border rgb '#1f4e9c'" : "noborder") + "\n";
}

// The mean's line in front of the boxes, the band of its standard error behind them.
std::string meanMarks(const RunStatistics &statistics)
{
    const double mean = static_cast<double>(statistics.meanV());
    std::string marks;
    if (const std::optional<long double> standardError = statistics.standardError()) {
        const double se = static_cast<double>(*standardError);
        marks += "set object 1 rectangle from first " + roundTrip(mean - se) + ", graph 0 to first "
                 + roundTrip(mean + se) + ", graph 1 behind fillcolor rgb '" + bandColour
                 + "' fillstyle solid 0.5 noborder\n";
    }
    return marks + "set arrow 1 from first " + roundTrip(mean) + ", graph 0 to first "
           + roundTrip(mean) + ", graph 1 nohead front linewidth 2 linecolor rgb '" + meanColour
           + "'\n";
}

// Each bin's edges and trials.
std::string binData(const Bins &bins)
{
    std::string data = "$bins << EOD\n";
    for (std::size_t i = 0; i < bins.counts.size(); ++i) {
        data += roundTrip(bins.edge(i)) + ' ' + roundTrip(bins.edge(i + 1)) + ' '
                + std::to_string(bins.counts[i]) + '\n';
    }
    return data + "EOD\n";
}

// The boxes, and the key's entries of the marks.
std::string plotCommand(const CountResult &count, const std::string &decimalSeparator)
{
    const RunStatistics &statistics = count.statistics;
    std::string plot
        = "plot $bins using (($1 + $2) / 2):3:($2 - $1) with boxes linecolor rgb '"
          + std::string(boxColour) + "' title "
          + quoted("Ensayos por intervalo de "
                   + widthText(count.histogram.bins.width, decimalSeparator))
          + ", \\\n     keyentry with lines linewidth 2 linecolor rgb '" + meanColour + "' title "
          + quoted("Media de v: " + experiment::formatReal(statistics.meanV(), decimalSeparator));
    if (const std::optional<long double> standardError = statistics.standardError()) {
        plot += ", \\\n     keyentry with boxes fillcolor rgb '" + std::string(bandColour)
                + "' fillstyle solid 0.5 noborder title "
                + quoted("Error típico de la media: "
                         + experiment::formatReal(*standardError, decimalSeparator));
    }
    return plot + "\n";
}

} // namespace

std::string histogramScript(const CountResult &count, const std::string &fileName,
                            const std::string &decimalSeparator)
{
    return gnuplotPreamble(fileName, decimalSeparator) + frame(count) + meanMarks(count.statistics)
           + binData(count.histogram.bins) + plotCommand(count, decimalSeparator);
}

void drawHistogram(const CountResult &count, const std::string &fileName,
                   const std::string &decimalSeparator, FileSink &files, Gnuplots &gnuplots)
{
    if (count.histogram.binned == 0) {
        throw StudyFileError("vornesa-batch: no se dibuja " + fileName + ": no hay ningún ensayo");
    }
    gnuplots.draw(histogramScript(count, fileName, decimalSeparator), fileName, files);
}

} // namespace study
