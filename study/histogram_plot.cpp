// The picture of a point count's histogram of v, drawn by gnuplot.
#include "histogram_plot.h"

#include "csv.h"
#include "picture_axes.h"
#include "plot.h"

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

std::string title(const CountResult &count, const StudySettings &settings)
{
    const std::int64_t trials = count.statistics.count();
    const std::int64_t binned = count.histogram.binned;
    return "Distribución de v: " + std::to_string(count.points) + " puntos "
           + (settings.geometry.torus ? "en el toro" : "en el plano") + ", "
           + (binned < trials ? "los primeros " + std::to_string(binned) + " de " : "")
           + std::to_string(trials) + (trials == 1 ? " ensayo" : " ensayos") + " ("
           + (settings.method == Method::exact ? "método exacto" : "búsqueda exhaustiva") + ")";
}

// The tallest box reaches this share of the height: the room above it holds the key.
constexpr double tallestBox = 0.75;

// The axes around the bins, the key and the boxes' style.
std::string frame(const CountResult &count, const StudySettings &settings)
{
    const Bins &bins = count.histogram.bins;
    const double low = bins.edge(0);
    const double high = bins.edge(bins.counts.size());
    const double margin = std::max(bins.width, (high - low) / 20);
    const bool meanOnTheRight = static_cast<double>(count.statistics.meanV()) > (low + high) / 2;
    const Extent v{low - margin, high + margin};
    const Extent trials{
        0, static_cast<double>(*std::max_element(bins.counts.begin(), bins.counts.end()))
               / tallestBox};
    return "set title " + quoted(title(count, settings))
           + "\nset xlabel 'v'\n"
             "set ylabel 'ensayos'\n"
           + axisRange("x", v) + linearTicks("x", v, tickStep(v, 10)) + axisRange("y", trials)
           + linearTicks("y", trials, tickStep(trials, 8, 1)) + "set key inside top "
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
          + quoted("Media de v: " + pictureNumber(statistics.meanV(), decimalSeparator));
    if (const std::optional<long double> standardError = statistics.standardError()) {
        plot += ", \\\n     keyentry with boxes fillcolor rgb '" + std::string(bandColour)
                + "' fillstyle solid 0.5 noborder title "
                + quoted("Error típico de la media: "
                         + pictureNumber(*standardError, decimalSeparator));
    }
    return plot + "\n";
}

} // namespace

std::string histogramScript(const CountResult &count, const std::string &fileName,
                            const StudySettings &settings)
{
    return gnuplotPreamble(fileName, settings.decimalSeparator) + frame(count, settings)
           + meanMarks(count.statistics) + binData(count.histogram.bins)
           + plotCommand(count, settings.decimalSeparator);
}

void drawHistogram(const CountResult &count, const std::string &fileName,
                   const StudySettings &settings, FileSink &files, Gnuplots &gnuplots)
{
    if (count.histogram.binned == 0) {
        throw StudyFileError("vornesa-batch: no se dibuja " + fileName + ": no hay ningún ensayo");
    }
    gnuplots.draw(histogramScript(count, fileName, settings), fileName, files);
}

} // namespace study
