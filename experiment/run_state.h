#pragma once

// The run state that the trial run, the search and the window share, and the point-count limits.
//
// The program's own names, in Catalan and Spanish, and what they mean in this code:
//   Punts       the trial's points (punt: point), numbered from 1
//   TPunt       one point; its Visitat (visited) marks it as on the path under construction
//   NumPunts    how many points the trial has
//   MaxPunts    the most points that the window's field and the exhaustive search take
//   Cami        the path (camí) under construction, as point numbers from point 1; at an
//               improvement, the closed path that improved
//   BuscaCami   the search (busca: searches for) of the shortest closed path
//   Mida        a length (mida: size), whose meaning changes during a trial: the running pair sum
//               while the pair sum is formed, then the search's bound, the best closed path found
//               so far, which starts as the pair sum; the trial run takes the trial's answer from
//               what its finder returns, not from here
//   MidaAux     the trial's pair sum, kept aside once it is formed
//   NumParelles the number of ordered pairs (parelles) that the pair sum counts, n(n - 1)
//   Iteracions  the calls of the search in the trial
//   MinV, MaxV  the smallest and largest v since the program started
//   Processant  a run is in progress (processing)
//   Aturar      a stop is requested (aturar: to stop)

#include "geometry.h"
#include "random_source.h"

#include <array>
#include <cstdint>

namespace experiment {
class SpareThreads;
}

namespace experiment {

// The most points the window's field and the exhaustive search take.
inline constexpr std::int32_t MaxPunts = 100;

// The fewest points a trial has a mean distance for: the window lets fewer through to the
// arithmetic error, the console and the files refuse them.
inline constexpr std::int32_t fewestPoints = 2;

// The most points a trial can have at all: the capacity of the point and path arrays, which are
// indexed from 1, so slot 0 is never used. Only the exact method goes past MaxPunts.
inline constexpr std::int32_t largestTrial = 1000;

// One point of a trial, in pixels of the drawing area.
struct TPunt
{
    std::int32_t X = 0;
    std::int32_t Y = 0;
    bool Visitat = false; // already lies on the path under construction
};

// The whole state of the experiment: the program keeps one instance for its lifetime, and the
// trial run, the search and the window read and write its fields directly. Everything starts at
// zero; start-up sets the extremes of v.
struct RunState
{
    std::array<TPunt, largestTrial + 1> Punts{};       // the trial's points, 1 .. NumPunts
    std::array<std::int32_t, largestTrial + 1> Cami{}; // point numbers in path order; Cami[1] == 1
    std::int32_t NumPunts = 0;
    // While the pair sum is formed, the running sum; from the start of the search, the bound: the
    // best closed path found so far in the trial.
    double Mida = 0.0;
    double MidaAux = 0.0; // the trial's pair sum
    // Calls of the search in the trial. Shown as a signed 32-bit number; kept unsigned so that
    // it wraps modulo 2^32 without undefined behaviour.
    std::uint32_t Iteracions = 0;
    double MinV = 0.0;
    double MaxV = 0.0;
    bool Processant = false; // a run is in progress
    bool Aturar = false;     // a stop has been requested for the run in progress
    RandomSource random;     // only the point sets draw from it
    Geometry geometry;       // what every distance of the trial is measured on
    // Threads of a run lent to its trials' solves (none in the window), where a solve that can
    // share its work offers it, ranked by the trial's place in the run: the earliest is joined
    // first.
    SpareThreads *spareThreads = nullptr;
    std::int64_t shareRank = 0;
};

// The extremes of v as start-up sets them: any first ratio replaces both.
inline constexpr double startMinV = 1000.0;
inline constexpr double startMaxV = 0.0;

// The run state as the program's start leaves it: no run in progress, the extremes at their
// start values. The random source is not touched: it starts at seed 0 and is never reseeded.
inline void startUp(RunState &state)
{
    state.Aturar = false;
    state.Processant = false;
    state.MinV = startMinV;
    state.MaxV = startMaxV;
}

// Folds a trial's ratio into the extremes: strict comparisons, the values kept as doubles.
inline void foldIntoExtremes(double &minV, double &maxV, long double v)
{
    if (v < minV) {
        minV = static_cast<double>(v);
    }
    if (v > maxV) {
        maxV = static_cast<double>(v);
    }
}

// Iteracions as the window shows it: the same 32 bits read as a signed number.
inline std::int32_t shownIteracions(const RunState &state)
{
    return static_cast<std::int32_t>(state.Iteracions);
}

} // namespace experiment
