// The estimate of beta: the torus's mean distance, the fit on data of known beta, its closing
// line, its table, the summary's ratio columns and the ratio plot.
#include "console_run.h"

#include "study/beta_estimate.h"
#include "study/beta_fit.h"
#include "study/csv.h"
#include "study/plot.h"
#include "study/ratio_plot.h"
#include "study/torus_distance.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

using study::BetaFit;
using study::RatioPoint;

namespace {

// The plane or the torus, of no area: the fit, the closing line and the ratio plot read no more.
experiment::Geometry surface(bool torus)
{
    return {.area = {}, .torus = torus};
}

// The mean distance between two random points of a torus, against a numerical integration over
// the density of the differences of two uniform coordinates, (2 (W - x) / W^2) (2 (H - y) / H^2),
// each difference taken the shorter way round, by the midpoint rule.
TEST(TorusLaw, TheMeanDistanceOfATorusIsItsIntegral)
{
    // A circle: the shorter way round is uniform over half of it.
    EXPECT_NEAR(study::meanDistanceOnTorus(1000, 0), 250.0, 1e-12);
    for (const auto &[w, h] : {std::pair{10000.0, 10000.0}, std::pair{422.0, 464.0},
                               std::pair{3.0, 500.0}, std::pair{30.0, 2.0}}) {
        constexpr int steps = 2000;
        const auto around = [](double d, double side) { return std::min(d, side - d); };
        long double sum = 0;
        for (int i = 0; i < steps; ++i) {
            const double x = w * (i + 0.5) / steps;
            for (int j = 0; j < steps; ++j) {
                const double y = h * (j + 0.5) / steps;
                sum += std::hypot(around(x, w), around(y, h)) * (2 * (w - x) / (w * w))
                       * (2 * (h - y) / (h * h));
            }
        }
        const double integral = static_cast<double>(sum * (w / steps) * (h / steps));
        EXPECT_NEAR(study::meanDistanceOnTorus(w, h), integral, 1e-5 * integral) << w << " x " << h;
        // No two points are farther apart on the torus than on the rectangle.
        EXPECT_LT(study::meanDistanceOnTorus(w, h), study::meanDistanceInRectangle(w, h));
    }
}

// The plot's law on the torus divides by the torus's mean distance, and says so.
TEST(TorusLaw, ThePlotsLawIsTheTorussOnTheTorus)
{
    study::CountResult count{50, {}, {10, 10}};
    experiment::TrialOutcome outcome;
    outcome.shortest = 7000;
    outcome.meanDistance = 400;
    outcome.v = 17.5;
    count.statistics.add(outcome);
    const std::vector<study::CountResult> counts = {count};
    const std::string torus = study::plotScript(counts, {{1000, 700}, true}, "p.svg", ".");
    const std::string plane = study::plotScript(counts, {{1000, 700}, false}, "p.svg", ".");
    EXPECT_NE(torus.find("/ " + study::roundTrip(study::meanDistanceOnTorus(1000, 700)) + "\n"),
              std::string::npos)
        << torus;
    EXPECT_NE(torus.find("distancia media del toro"), std::string::npos);
    EXPECT_NE(torus.find("toro de 1000 × 700"), std::string::npos);
    EXPECT_NE(plane.find("/ " + study::roundTrip(study::meanDistanceInRectangle(1000, 700)) + "\n"),
              std::string::npos)
        << plane;
    EXPECT_NE(plane.find("distancia media del área"), std::string::npos);
}

struct Model
{
    const char *what;
    bool torus;
    double beta;
    double b; // the torus's a, or the plane's b
    double c; // the plane's c
};

double modelAt(const Model &model, std::int32_t n)
{
    return model.torus ? model.beta * (1 + model.b / n)
                       : model.beta + model.b / std::sqrt(n) + model.c / n;
}

double spread(const std::vector<double> &values)
{
    double mean = 0;
    for (const double value : values) {
        mean += value / static_cast<double>(values.size());
    }
    double squares = 0;
    for (const double value : values) {
        squares += (value - mean) * (value - mean);
    }
    return std::sqrt(squares / static_cast<double>(values.size() - 1));
}

// On data drawn from a model of known beta with normal errors of known size, the fit finds the
// model exactly without the errors; with them, beta lies within one standard error about two
// times in three and within two nineteen times in twenty, the standard errors (also the torus's
// propagated one of a) are the spread of the estimates, and chi^2 per degree of freedom is 1 on
// the average.
TEST(BetaFit, RecoversAKnownBetaWithinItsStandardError)
{
    // Corrections as large as beta itself at 150 points put the propagated error of a to the test.
    const Model models[] = {{"torus", true, 0.7124, -0.33, 0},
                            {"torus, large corrections", true, 0.7124, 150, 0},
                            {"plane", false, 0.7124, 0.55, -0.8}};
    const std::vector<std::int32_t> counts = {50, 70, 100, 150, 200, 300, 500, 1000};
    for (const Model &model : models) {
        SCOPED_TRACE(model.what);
        std::vector<RatioPoint> exact;
        for (const std::int32_t n : counts) {
            exact.push_back({n, modelAt(model, n), 0.002 * std::sqrt(n / 50.0)});
        }
        const std::optional<BetaFit> noiseless = study::fitBeta(exact, surface(model.torus));
        ASSERT_TRUE(noiseless.has_value());
        EXPECT_EQ(noiseless->counts, 8);
        EXPECT_EQ(noiseless->degreesOfFreedom, model.torus ? 6 : 5);
        EXPECT_NEAR(static_cast<double>(noiseless->parameters[0].value), model.beta, 1e-12);
        EXPECT_NEAR(static_cast<double>(noiseless->parameters[1].value), model.b, 1e-9);
        EXPECT_NEAR(static_cast<double>(*noiseless->chiSquarePerDegree), 0, 1e-12);

        std::mt19937_64 random(7);
        constexpr int repeats = 2000;
        int withinOne = 0;
        int withinTwo = 0;
        double chiSquares = 0;
        std::vector<double> betas;
        std::vector<double> seconds;
        for (int r = 0; r < repeats; ++r) {
            std::vector<RatioPoint> noisy = exact;
            for (RatioPoint &point : noisy) {
                point.ratio += std::normal_distribution<double>(
                    0, static_cast<double>(*point.standardError))(random);
            }
            const BetaFit fit = study::fitBeta(noisy, surface(model.torus)).value();
            const long double off = std::fabs(fit.parameters[0].value - model.beta);
            withinOne += off <= fit.parameters[0].standardError ? 1 : 0;
            withinTwo += off <= 2 * fit.parameters[0].standardError ? 1 : 0;
            chiSquares += static_cast<double>(*fit.chiSquarePerDegree) / repeats;
            betas.push_back(static_cast<double>(fit.parameters[0].value));
            seconds.push_back(static_cast<double>(fit.parameters[1].value));
        }
        EXPECT_NEAR(withinOne / double{repeats}, 0.683, 0.04);
        EXPECT_NEAR(withinTwo / double{repeats}, 0.954, 0.02);
        EXPECT_NEAR(chiSquares, 1.0, 0.05);
        const double betaError = static_cast<double>(noiseless->parameters[0].standardError);
        EXPECT_NEAR(spread(betas), betaError, 0.06 * betaError);
        const double secondError = static_cast<double>(noiseless->parameters[1].standardError);
        EXPECT_NEAR(spread(seconds), secondError, 0.06 * secondError);
    }
}

struct CountsCase
{
    const char *what;
    bool torus;
    std::vector<RatioPoint> ratios;
    int counts; // that enter the fit; 0 for no estimate
};

// Only counts of 50 points or more with a standard error enter the fit, and three of them are
// needed; with three on the plane the fit is exactly determined and has no chi^2.
TEST(BetaFit, NeedsThreeCountsOfFiftyPointsOrMore)
{
    const CountsCase cases[] = {
        {"49 is too few points", true, {{49, 0.71, 0.01}, {60, 0.71, 0.01}, {70, 0.71, 0.01}}, 0},
        {"three counts on the torus",
         true,
         {{50, 0.71, 0.01}, {60, 0.72, 0.01}, {70, 0.71, 0.01}},
         3},
        {"three counts on the plane",
         false,
         {{50, 0.81, 0.01}, {60, 0.80, 0.01}, {70, 0.79, 0.01}},
         3},
        {"a count without its error",
         true,
         {{50, 0.71, 0.01}, {60, 0.71, std::nullopt}, {70, 0.71, 0.01}},
         0},
        {"small counts left out",
         true,
         {{5, 0.9, 0.01}, {20, 0.8, 0.01}, {50, 0.71, 0.01}, {60, 0.71, 0.01}, {80, 0.71, 0.01}},
         3},
        {"two counts", false, {{50, 0.71, 0.01}, {60, 0.71, 0.01}}, 0},
    };
    for (const CountsCase &c : cases) {
        SCOPED_TRACE(c.what);
        const std::optional<BetaFit> fit = study::fitBeta(c.ratios, surface(c.torus));
        ASSERT_EQ(fit.has_value(), c.counts > 0);
        if (fit) {
            EXPECT_EQ(fit->counts, c.counts);
            EXPECT_EQ(fit->degreesOfFreedom, c.counts - (c.torus ? 2 : 3));
            EXPECT_EQ(fit->chiSquarePerDegree.has_value(), fit->degreesOfFreedom > 0);
            EXPECT_EQ(fit->parameters.size(), c.torus ? 2u : 3u);
        }
    }
    // Counts left out are left out: the fit is that of the others alone.
    const std::vector<RatioPoint> large = {{50, 0.71, 0.01}, {60, 0.71, 0.01}, {80, 0.71, 0.01}};
    EXPECT_EQ(study::fitBeta(cases[4].ratios, surface(true))->parameters[0].value,
              study::fitBeta(large, surface(true))->parameters[0].value);
}

// The closing line shows beta as the figures show numbers, in the user's separator; the table
// has a row a parameter; the fit's file lies beside the summary.
TEST(BetaFit, TheClosingLineTheTableAndItsFile)
{
    BetaFit fit;
    fit.geometry.torus = true;
    fit.counts = 4;
    fit.degreesOfFreedom = 2;
    fit.chiSquarePerDegree = 0.8;
    fit.parameters = {{"beta", 0.71214, 0.00087}, {"a", -0.25, 0.125}};
    EXPECT_EQ(study::estimateLine(fit, surface(true), ","),
              "β estimada : ,7121 ± ,0009 (toro, 4 números de puntos, χ²/gl ,8000)\n");
    fit.geometry.torus = false;
    fit.degreesOfFreedom = 0;
    fit.chiSquarePerDegree.reset();
    fit.parameters.push_back({"c", 1.5, 0.5});
    EXPECT_EQ(study::estimateLine(fit, surface(false), "."),
              "β estimada : .7121 ± .0009 (plano, 4 números de puntos, χ²/gl -)\n");
    EXPECT_EQ(study::estimateLine(std::nullopt, surface(true), "."),
              "β estimada : - (hacen falta 3 números de puntos de 50 o más, con dos ensayos o más "
              "cada uno, en el toro)\n");
    EXPECT_EQ(study::fitTable(fit),
              "geometry,counts,degrees_of_freedom,chi2_per_dof,parameter,value,standard_error\n"
              "plane,4,0,,beta,0.71214,0.00087\n"
              "plane,4,0,,a,-0.25,0.125\n"
              "plane,4,0,,c,1.5,0.5\n");
    EXPECT_EQ(study::fitTable(std::nullopt),
              "geometry,counts,degrees_of_freedom,chi2_per_dof,parameter,value,standard_error\n");
    EXPECT_EQ(study::fitFileFor("out/summary.csv"), "out/summary-beta.csv");
    EXPECT_EQ(study::fitFileFor("summary"), "summary-beta.csv");
    EXPECT_EQ(study::fitFileFor(".csv"), ".csv-beta.csv");
}

// The summary ends with the ratio of each count's mean shortest length to sqrt(n W H) and its
// standard error, taken from the rows, in round-trip precision; its fit, in the file beside it,
// and in the line after the figures, is the fit of those ratios as they read back.
TEST(BetaStudy, TheSummarysRatiosAndTheFitOfThem)
{
    const std::string summary = testing::TempDir() + "/torus-summary.csv";
    const std::string fitFile = study::fitFileFor(summary);
    for (const bool torus : {true, false}) {
        SCOPED_TRACE(torus ? "torus" : "plane");
        std::vector<const char *> arguments = {"--method", "exact", "--points",  "10,50,55,60,65",
                                               "--trials", "12",    "--width",   "1000",
                                               "--height", "700",   "--summary", summary.c_str()};
        if (torus) {
            arguments.push_back("--torus");
        }
        const ConsoleOutput study = run(arguments);
        ASSERT_EQ(study.status, 0) << study.err;
        const auto table = csvTable(readFile(summary));
        ASSERT_EQ(table.size(), 6u);
        EXPECT_EQ(table[0].at(10), "ratio");
        EXPECT_EQ(table[0].at(11), "ratio_standard_error");
        const auto rows = csvTable(study.out);
        std::vector<RatioPoint> ratios;
        for (std::size_t k = 1; k < table.size(); ++k) {
            const std::vector<std::string> &line = table[k];
            ASSERT_EQ(line.size(), 12u);
            std::vector<long double> shortest;
            for (const auto &row : rows) {
                if (row[0] == line[0]) {
                    shortest.push_back(std::stold(row[4]));
                }
            }
            ASSERT_EQ(shortest.size(), 12u);
            long double mean = 0;
            for (const long double value : shortest) {
                mean += value / 12;
            }
            long double squares = 0;
            for (const long double value : shortest) {
                squares += (value - mean) * (value - mean);
            }
            const long double scale = std::sqrt(std::stold(line[0]) * 1000 * 700);
            const double ratio = std::stod(line[10]);
            const double error = std::stod(line[11]);
            EXPECT_NEAR(ratio, static_cast<double>(mean / scale), 1e-13);
            EXPECT_NEAR(error, static_cast<double>(std::sqrt(squares / 11 / 12) / scale), 1e-13);
            EXPECT_EQ(study::roundTrip(ratio), line[10]);
            EXPECT_EQ(study::roundTrip(error), line[11]);
            ratios.push_back({std::stoi(line[0]), ratio, error});
        }
        const std::optional<BetaFit> fit = study::fitBeta(ratios, surface(torus));
        ASSERT_TRUE(fit.has_value());
        EXPECT_EQ(fit->counts, 4);
        EXPECT_EQ(readFile(fitFile), study::fitTable(fit));
        EXPECT_TRUE(study.err.ends_with(study::estimateLine(fit, surface(torus), ".")));
    }
    // Two counts of 50 points or more give no estimate, and say so.
    const ConsoleOutput few = runConsole(batch::parseOptions(
        std::vector<const char *>{"--method", "exact", "--points", "10,50,60", "--trials", "4",
                                  "--summary", summary.c_str()},
        3));
    EXPECT_TRUE(few.err.ends_with(study::estimateLine(std::nullopt, surface(false), ".")))
        << few.err;
    EXPECT_EQ(readFile(fitFile), study::fitTable(std::nullopt));
    std::filesystem::remove(summary);
    std::filesystem::remove(fitFile);
}

// The ratio plot draws each count's ratio and error, on a logarithmic axis, the fitted model
// over the counts it was fitted to, beta's band and line, and the published constant dashed;
// without a fit, only the ratios and the constant. gnuplot draws it.
TEST(RatioPlot, DrawsTheRatiosTheFitAndThePublishedConstant)
{
    const std::vector<RatioPoint> ratios
        = {{20, 0.75, 0.004}, {50, 0.7, 0.003}, {100, 0.71, 0.002}, {200, 0.712, 0.001}};
    const BetaFit fit{surface(true), 3, 1, 0.5, {{"beta", 0.71875, 0.0078125}, {"a", -0.5, 0.25}}};
    const std::string script = study::ratioPlotScript(ratios, fit, surface(true), "r.svg", ",");
    for (const char *part :
         {"set terminal svg", "set decimalsign ','", "set logscale x", "\n20 0.75 0.004\n",
          "\n200 0.712 0.001\n", "fitted(x) = x >= 50 ? 0.71875 * (1 + -0.5 / x) : 1/0",
          "'+' using 1:(0.7109375):(0.7265625) with filledcurves", "0.71875 with lines",
          "'β ajustada: 0,7188 ± 0,0078'", "fitted(x) with lines", "0.7124 with lines dashtype 2",
          " 0,7124'", "en el toro", "set xtics (20, 50, 100, 200)"}) {
        EXPECT_NE(script.find(part), std::string::npos) << part << "\n" << script;
    }
    const std::string bare
        = study::ratioPlotScript(ratios, std::nullopt, surface(false), "r.png", ".");
    EXPECT_NE(bare.find("pngcairo"), std::string::npos);
    EXPECT_NE(bare.find("en el plano"), std::string::npos);
    EXPECT_EQ(bare.find("fitted"), std::string::npos);
    EXPECT_NE(bare.find("0.7124 with lines dashtype 2"), std::string::npos);
}

// The console draws the ratio plot with gnuplot; one without a fit says why, on the picture and
// after the figures; without a ratio there is nothing to draw, and it says so.
TEST(RatioPlot, IsDrawnByTheConsole)
{
    const std::string picture = testing::TempDir() + "/ratio-plot.svg";
    const ConsoleOutput drawn = runConsole(
        batch::parseOptions(std::vector<const char *>{"--torus", "--points", "4,5", "--trials", "6",
                                                      "--ratio-plot", picture.c_str()},
                            3));
    EXPECT_EQ(drawn.status, 0) << drawn.err;
    EXPECT_NE(readFile(picture).find("<svg"), std::string::npos);
    EXPECT_NE(readFile(picture).find("Sin ajuste de β: " + study::whyNoEstimate(surface(true))),
              std::string::npos);
    EXPECT_TRUE(drawn.err.ends_with(study::estimateLine(std::nullopt, surface(true), ".")))
        << drawn.err;
    std::filesystem::remove(picture);
    const ConsoleOutput none = runConsole(
        batch::parseOptions(std::vector<const char *>{"--points", "4,5", "--trials", "6", "--width",
                                                      "0", "--ratio-plot", picture.c_str()},
                            3));
    EXPECT_EQ(none.status, 1);
    EXPECT_NE(none.err.find("ningún número de puntos tiene cociente"), std::string::npos)
        << none.err;
    EXPECT_FALSE(std::filesystem::exists(picture));
}

} // namespace
