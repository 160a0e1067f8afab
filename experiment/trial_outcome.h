#pragma once

// What the run tells of its trials as they go: improvements, progress, outcomes.

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace experiment {

// An improvement as the search finds it: a closed path strictly shorter than the bound.
struct Improvement
{
    double length = 0.0;
    std::int32_t calls = 0;             // Iteracions as the window shows it at that moment
    std::span<const std::int32_t> path; // Cami[1 .. NumPunts]; valid only during the call
};

// How far a long solve has come, for a front end to show while it works: told about once a
// second by a method that proves its answer (the exhaustive search tells nothing of the kind).
struct SolveProgress
{
    double best = 0.0;          // the shortest closed path found so far
    double lowerBound = 0.0;    // no closed path is shorter than this
    std::int64_t openParts = 0; // parts of the search space not yet decided
    double seconds = 0.0;       // since the solve began
};

// Told of every improvement as soon as it is found, before the window shows it.
class ImprovementObserver
{
public:
    virtual ~ImprovementObserver() = default;
    virtual void improvementFound(const Improvement &improvement) = 0;
    virtual void progressMade(const SolveProgress &) {}

protected:
    ImprovementObserver() = default;
    ImprovementObserver(const ImprovementObserver &) = default;
    ImprovementObserver &operator=(const ImprovementObserver &) = default;
};

// A finished trial, as exactly as the run computed it.
struct TrialOutcome
{
    std::int32_t trial = 0;         // its number in the run, from 1 ("Ensayo actual :")
    double pairSum = 0.0;           // MidaAux
    long double meanDistance = 0.0; // MidaAux / NumParelles
    double shortest = 0.0;          // the shortest closed path found, or the pair sum
    long double v = 0.0;
    // The search's calls (as shown) and improvements; none when the path was found otherwise.
    std::optional<std::int32_t> calls;
    std::optional<std::int32_t> improvements;
    std::int32_t chartColumn = 0;
    std::vector<std::int32_t> path; // empty when no closed path was shorter than the pair sum
    // False when the path was found by a method that could not make sure it is the search's: a
    // tied path that the search prefers, or, where the method left part of its work undecided,
    // even a shorter one may exist.
    bool certain = true;
};

// What a run tells about its trials, beyond the window's labels.
class TrialObserver
{
public:
    virtual ~TrialObserver() = default;
    virtual void improvementFound(std::int32_t trial, const Improvement &improvement);
    virtual void progressMade(std::int32_t, const SolveProgress &) {}
    virtual void trialFinished(const TrialOutcome &outcome) = 0;

protected:
    TrialObserver() = default;
    TrialObserver(const TrialObserver &) = default;
    TrialObserver &operator=(const TrialObserver &) = default;
};

inline void TrialObserver::improvementFound(std::int32_t, const Improvement &) {}

} // namespace experiment
