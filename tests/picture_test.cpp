// The study's pictures as a reader sees them: ranges with room round every point and bar, ticks
// that read, a key clear of the axes that lists what is drawn, and one number style a picture.
#include "study/beta_fit.h"
#include "study/histogram.h"
#include "study/histogram_plot.h"
#include "study/picture_axes.h"
#include "study/plot.h"
#include "study/ratio_plot.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

using study::Extent;
using study::RatioPoint;

namespace {

// Steps of 1, 2 or 5 times a power of ten, the decimals their ticks need, the room round an
// extent and a picture's numbers, against values worked out by hand.
TEST(PictureAxes, RoundStepsMarginsAndNumbers)
{
    struct StepCase
    {
        Extent extent;
        int most;
        double least;
        double step;
        int decimals;
    };
    for (const StepCase &c : std::vector<StepCase>{{{0.6746, 0.8371}, 10, 0, 0.02, 2},
                                                   {{0, 0.2}, 10, 0, 0.02, 2},
                                                   {{42.5, 207.5}, 10, 1, 20, 0},
                                                   {{9, 13}, 10, 0, 0.5, 1},
                                                   {{0, 1.33}, 8, 1, 1, 0},
                                                   {{0, 4000}, 8, 1, 500, 0},
                                                   {{3, 3}, 8, 1, 1, 0}}) {
        SCOPED_TRACE(std::to_string(c.extent.low) + " to " + std::to_string(c.extent.high));
        EXPECT_DOUBLE_EQ(study::tickStep(c.extent, c.most, c.least), c.step);
        EXPECT_EQ(study::tickDecimals(c.step), c.decimals);
    }
    const Extent wide = study::withMargin({50, 200});
    EXPECT_DOUBLE_EQ(wide.low, 42.5);
    EXPECT_DOUBLE_EQ(wide.high, 207.5);
    const Extent lone = study::withMargin(Extent::of(8));
    EXPECT_LT(lone.low, 8);
    EXPECT_GT(lone.high, 8);
    EXPECT_LT(study::withMargin(Extent::of(0)).low, 0);

    struct NumberCase
    {
        long double value;
        const char *separator;
        const char *text;
    };
    for (const NumberCase &c : std::vector<NumberCase>{{0.7124L, ",", "0,7124"},
                                                       {0.71066L, ".", "0.7107"},
                                                       {-0.0012L, ",", "-0,0012"},
                                                       {0, ",", "0,0000"},
                                                       {10.94014L, ",", "10,9401"},
                                                       {0.5L, "\u066B", "0\u066B5000"}}) {
        EXPECT_EQ(study::pictureNumber(c.value, c.separator), c.text);
    }
    EXPECT_EQ(study::linearTicks("y", {0.6746, 0.8371}, 0.02),
              "set ytics 0.68, 0.02, 0.8371\nset format y '%.2f'\n");
    EXPECT_EQ(study::logTicks("x", {4, 1250}), "set xtics (5, 10, 20, 50, 100, 200, 500, 1000)\n");
    EXPECT_EQ(study::logTicks("x", {40, 81.25}), "set xtics (40, 50, 60, 70, 80)\n");
}

// The first number of the script's line that starts with `command`.
std::vector<double> numbersAfter(const std::string &script, const std::string &command)
{
    const std::size_t start = script.find("\n" + command);
    EXPECT_NE(start, std::string::npos) << command << " in\n" << script;
    if (start == std::string::npos) {
        return {};
    }
    const std::string line = script.substr(
        start + 1 + command.size(), script.find('\n', start + 1) - start - 1 - command.size());
    std::vector<double> numbers;
    const char *at = line.c_str();
    while (*at != '\0') {
        char *end = nullptr;
        const double value = std::strtod(at, &end);
        if (end != at) {
            numbers.push_back(value);
            at = end;
        } else {
            ++at;
        }
    }
    return numbers;
}

Extent rangeOf(const std::string &script, const std::string &axis)
{
    const std::vector<double> ends = numbersAfter(script, "set " + axis + "range [");
    return ends.size() == 2 ? Extent{ends[0], ends[1]} : Extent{};
}

// The rows of the script's data block: a count, a value and its error.
std::vector<std::vector<double>> dataOf(const std::string &script)
{
    std::vector<std::vector<double>> rows;
    const std::size_t start = script.find(" << EOD\n");
    std::istringstream data(script.substr(start + 8, script.find("EOD\n", start + 8) - start - 8));
    double n = 0;
    double value = 0;
    double error = 0;
    while (data >> n >> value >> error) {
        rows.push_back({n, value, error});
    }
    return rows;
}

// Whether the value lies inside the range, at least 2 % of its width from either end (on a
// logarithmic axis, of its logarithm's).
void expectInside(double value, Extent range, bool logarithmic, const std::string &what)
{
    const auto at = [&](double x) { return logarithmic ? std::log(x) : x; };
    const double room = 0.02 * (at(range.high) - at(range.low));
    EXPECT_GE(at(value) - at(range.low), room) << what << " " << value << " near the low end";
    EXPECT_GE(at(range.high) - at(value), room) << what << " " << value << " near the high end";
}

study::CountResult countOfMeans(std::int32_t points, double mean, double spread)
{
    study::CountResult count{points, {}, {0, 0}, {}};
    for (const double v : {mean - spread, mean + spread}) {
        experiment::TrialOutcome outcome;
        outcome.v = v;
        outcome.shortest = v;
        outcome.meanDistance = 1;
        count.statistics.add(outcome);
    }
    return count;
}

// The plot's range leaves room round every point with its error bar and round the law, and its
// ticks are the measured counts on a short axis, a round step on a long one.
TEST(Pictures, ThePlotLeavesRoomRoundEveryPoint)
{
    struct PlotCase
    {
        const char *name;
        std::vector<std::int32_t> points;
        const char *xTicks;
    };
    for (const PlotCase &c : std::vector<PlotCase>{
             {"5 to 12", {5, 6, 7, 8, 9, 10, 11, 12}, "set xtics (5, 6, 7, 8, 9, 10, 11, 12)\n"},
             {"four counts", {50, 100, 150, 200}, "set xtics (50, 100, 150, 200)\n"},
             {"one count", {30}, "set xtics (30)\n"},
             {"50 to 200", {}, "set xtics 60, 20, 207.5\nset format x '%.0f'\n"}}) {
        SCOPED_TRACE(c.name);
        std::vector<std::int32_t> points = c.points;
        if (points.empty()) {
            for (std::int32_t n = 50; n <= 200; ++n) {
                points.push_back(n);
            }
        }
        std::vector<study::CountResult> counts;
        for (const std::int32_t n : points) {
            // v grows as the square root of n, as the law does, with an error of 1 %.
            counts.push_back(countOfMeans(n, 1.4 * std::sqrt(n), 0.014 * std::sqrt(n)));
        }
        const std::string script = study::plotScript(counts, {{422, 464}, false}, "p.svg", ".");
        EXPECT_NE(script.find(c.xTicks), std::string::npos) << script;
        const Extent x = rangeOf(script, "x");
        const Extent y = rangeOf(script, "y");
        for (const std::vector<double> &row : dataOf(script)) {
            expectInside(row[0], x, false, "count");
            expectInside(row[1] - row[2], y, false, "lower bar");
            expectInside(row[1] + row[2], y, false, "upper bar");
        }
        const double law
            = 0.7124 * std::sqrt(422.0 * 464) / study::meanDistanceInRectangle(422, 464);
        // Drawn over the measured counts.
        expectInside(law * std::sqrt(points.front()), y, false, "law at the first count");
        expectInside(law * std::sqrt(points.back()), y, false, "law at the last count");
    }
}

const std::vector<RatioPoint> someRatios
    = {{20, 0.75, 0.004}, {50, 0.7, 0.003}, {100, 0.71, 0.002}, {200, 0.712, 0.001}};
const experiment::Geometry onTheTorus{{}, true};
const study::BetaFit someFit{
    onTheTorus, 3, 1, 0.5, {{"beta", 0.71875, 0.0078125}, {"a", -0.5, 0.25}}};

// The ratio plot's range holds every whisker, the fitted curve, beta's band and the published
// constant with room to spare; its ticks are the counts, or on a long logarithmic axis 1, 2 and
// 5 times the powers of ten.
TEST(Pictures, TheRatioPlotLeavesRoomRoundEveryWhisker)
{
    std::vector<RatioPoint> many;
    for (std::int32_t n = 10; n <= 1000; n += 30) {
        many.push_back({n, 0.7124L + 0.3L / n, 0.002L});
    }
    struct RatioCase
    {
        const char *name;
        std::vector<RatioPoint> ratios;
        std::optional<study::BetaFit> fit;
        const char *xTicks;
    };
    for (const RatioCase &c : std::vector<RatioCase>{
             {"a fit", someRatios, someFit, "set xtics (20, 50, 100, 200)\n"},
             {"no fit", someRatios, std::nullopt, "set xtics (20, 50, 100, 200)\n"},
             {"34 counts", many, someFit, "set xtics (10, 20, 50, 100, 200, 500, 1000)\n"}}) {
        SCOPED_TRACE(c.name);
        const std::string script
            = study::ratioPlotScript(c.ratios, c.fit, onTheTorus, "r.svg", ".");
        EXPECT_NE(script.find(c.xTicks), std::string::npos) << script;
        const Extent x = rangeOf(script, "x");
        const Extent y = rangeOf(script, "y");
        for (const std::vector<double> &row : dataOf(script)) {
            expectInside(row[0], x, true, "count");
            expectInside(row[1] - row[2], y, false, "lower whisker");
            expectInside(row[1] + row[2], y, false, "upper whisker");
        }
        expectInside(0.7124, y, false, "published constant");
        if (c.fit) {
            const study::FitParameter &beta = c.fit->parameters.front();
            expectInside(static_cast<double>(beta.value - beta.standardError), y, false, "band");
            expectInside(static_cast<double>(beta.value + beta.standardError), y, false, "band");
            for (const double n : {50.0, x.high}) {
                expectInside(static_cast<double>(study::fittedRatio(*c.fit, n)), y, false, "fit");
            }
        }
    }
}

// What gnuplot drew, kept.
class KeptPicture final : public study::FileSink
{
public:
    std::string content;

    void write(const std::string &, std::string_view picture) override { content = picture; }
};

struct PictureText
{
    double y = 0;
    std::string text;
};

// The texts of gnuplot's SVG picture, each with the height at which it is written.
std::vector<PictureText> textsOf(const std::string &svg)
{
    // gnuplot writes each as <g transform="translate(X,Y)" ...> <text><tspan ...>TEXT</tspan>.
    std::vector<PictureText> texts;
    for (std::size_t at = svg.find("translate("); at != std::string::npos;
         at = svg.find("translate(", at + 1)) {
        const std::size_t comma = svg.find(',', at);
        const std::size_t group = svg.find('>', at);
        const std::size_t text = svg.find_first_not_of(" \t\n", group + 1);
        if (comma == std::string::npos || group == std::string::npos
            || svg.compare(text, 12, "<text><tspan") != 0) {
            continue;
        }
        const std::size_t start = svg.find('>', text + 12) + 1;
        texts.push_back({std::strtod(svg.c_str() + comma + 1, nullptr),
                         svg.substr(start, svg.find('<', start) - start)});
    }
    return texts;
}

double heightOf(const std::vector<PictureText> &texts, const std::string &start)
{
    for (const PictureText &text : texts) {
        if (text.text.starts_with(start)) {
            return text.y;
        }
    }
    ADD_FAILURE() << "no text " << start;
    return 0;
}

std::string ratioPicture(const std::optional<study::BetaFit> &fit, const std::string &separator)
{
    KeptPicture picture;
    const std::atomic<int> noInterrupt = 0;
    study::Gnuplots gnuplots(noInterrupt);
    study::drawRatioPlot(someRatios, fit, onTheTorus, "r.svg", separator, picture, gnuplots);
    return picture.content;
}

// The ratio plot's key lists every element drawn, the band of beta's error among them, and
// lies under the x axis's label by two lines of text at least; every element drawn has a key
// entry of its own.
TEST(Pictures, TheRatioPlotsKeyListsTheBandClearOfTheAxis)
{
    const std::string script
        = study::ratioPlotScript(someRatios, someFit, onTheTorus, "r.svg", ".");
    EXPECT_EQ(script.find("notitle"), std::string::npos) << script;
    const std::string svg = ratioPicture(someFit, ".");
    for (const char *entry : {"Cociente medio", "β ajustada: ", "β ajustada ± su error típico",
                              "Ajuste: ", "β publicada"}) {
        EXPECT_NE(svg.find("<title>" + std::string(entry)), std::string::npos) << entry;
    }
    const std::vector<PictureText> texts = textsOf(svg);
    const double label = heightOf(texts, "Número de puntos");
    for (const char *entry : {"Cociente medio", "Ajuste: "}) {
        EXPECT_GE(heightOf(texts, entry) - label, 24) << entry << " under the x label";
    }
}

// Every number that a picture writes, its ticks, its key and its titles, has a leading zero and
// the decimal separator of the study, whatever the picture: the plot, the ratio plot with and
// without its fit, and the histogram.
TEST(Pictures, EveryNumberOfAPictureInOneStyle)
{
    std::vector<study::CountResult> counts;
    for (const std::int32_t n : {5, 8, 12}) {
        counts.push_back(countOfMeans(n, 1.4 * std::sqrt(n), 0.05));
    }
    study::VSample sample(6);
    for (const double v : {4.25, 4.5, 4.375, 4.625, 4.5, 4.75}) {
        experiment::TrialOutcome outcome;
        outcome.v = v;
        counts[0].statistics.add(outcome);
        sample.add(v);
    }
    counts[0].histogram = sample.histogram();
    const std::atomic<int> noInterrupt = 0;
    for (const std::string separator : {",", "."}) {
        SCOPED_TRACE(separator);
        study::StudySettings settings;
        settings.decimalSeparator = separator;
        KeptPicture plot;
        study::Gnuplots gnuplots(noInterrupt);
        study::drawPlot(counts, {{422, 464}, false}, "p.svg", separator, plot, gnuplots);
        KeptPicture histogram;
        study::drawHistogram(counts[0], "h.svg", settings, histogram, gnuplots);
        const std::string other = separator == "," ? "." : ",";
        const auto digit = [](const std::string &text, std::size_t i) {
            return i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])) != 0;
        };
        // A separator before a digit that no digit precedes, or the other one between digits.
        const auto bare = [&](const std::string &text) {
            for (std::size_t i = text.find(separator); i != std::string::npos;
                 i = text.find(separator, i + 1)) {
                if (digit(text, i + 1) && (i == 0 || !digit(text, i - 1))) {
                    return true;
                }
            }
            return false;
        };
        const auto foreign = [&](const std::string &text) {
            for (std::size_t i = text.find(other); i != std::string::npos;
                 i = text.find(other, i + 1)) {
                if (i > 0 && digit(text, i - 1) && digit(text, i + 1)) {
                    return true;
                }
            }
            return false;
        };
        for (const std::string &svg :
             {plot.content, histogram.content, ratioPicture(someFit, separator),
              ratioPicture(std::nullopt, separator)}) {
            std::size_t decimals = 0;
            for (const PictureText &text : textsOf(svg)) {
                EXPECT_FALSE(bare(text.text)) << text.text;
                EXPECT_FALSE(foreign(text.text)) << text.text;
                decimals += text.text.find(separator) != std::string::npos;
            }
            EXPECT_GE(decimals, 3u) << "too few numbers with decimals to tell";
        }
    }
}

} // namespace
