// The LP solved by COIN-OR Clp.
#pragma once

#include "linear_program.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <vector>

class ClpEventHandler;
class ClpSimplex;
class CoinMessageHandler;

namespace exact {

// The LP as Clp solves it. Clp prints nothing.
class Relaxation final : public LinearProgram
{
public:
    // `interrupted` is asked after every pivot.
    Relaxation(std::int32_t places, const std::function<bool()> &interrupted);
    ~Relaxation() override;
    Relaxation(const Relaxation &) = delete;
    Relaxation &operator=(const Relaxation &) = delete;

    std::int32_t columns() const override;
    std::int32_t cuts() const override;
    void addColumns(std::span<const NewColumn> columns) override;
    void addCuts(std::span<const NewCut> cuts) override;
    void removeCuts(std::span<const std::int32_t> cuts) override;
    void setBounds(std::int32_t column, double lower, double upper) override;
    Outcome solve() override;
    Outcome solveAfresh() override;
    std::vector<Rise> probe(std::span<const std::int32_t> columns,
                            const ProbeSettings &settings) override;
    std::span<const double> x() const override;
    std::span<const double> degreeDuals() const override;
    std::span<const double> cutDuals() const override;
    std::span<const double> cutActivities() const override;
    std::vector<double> infeasibilityRay() const override;
    SavedBasis basis() const override;
    void setBasis(const SavedBasis &saved, std::span<const std::int32_t> savedColumnOf,
                  std::span<const std::int32_t> savedCutOf) override;

private:
    std::vector<Rise> probeWhole(std::span<const std::int32_t> columns, std::int32_t pivots);
    std::vector<Rise> probeTight(std::span<const std::int32_t> columns, std::int32_t pivots);

    std::int32_t places_;
    std::unique_ptr<CoinMessageHandler> silence_;
    std::unique_ptr<ClpEventHandler> interruption_;
    std::unique_ptr<ClpSimplex> model_;
    bool basisReplaced_ = true;
};

} // namespace exact
