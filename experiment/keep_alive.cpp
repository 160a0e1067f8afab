// The machine's clock, and when the keep-alive's pump is due.

#include "keep_alive.h"

namespace experiment {
namespace {

class SteadyClock final : public Clock
{
public:
    time_point now() const override { return std::chrono::steady_clock::now(); }
};

} // namespace

const Clock &steadyClock()
{
    static const SteadyClock clock;
    return clock;
}

bool KeepAlive::pumpDue()
{
    const Clock::time_point now = clock_.now();
    if (lastPump_ && now - *lastPump_ < interval) {
        return false;
    }
    const bool due = lastPump_.has_value();
    lastPump_ = now;
    return due;
}

} // namespace experiment
