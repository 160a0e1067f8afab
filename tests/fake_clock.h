#pragma once

// A clock that the tests move on, for the keep-alive.

#include "experiment/keep_alive.h"

#include <chrono>

// A clock that moves on by `step` at every reading, and counts its readings.
class FakeClock : public experiment::Clock
{
public:
    explicit FakeClock(std::chrono::milliseconds step)
        : step_(step)
    {}

    time_point now() const override
    {
        ++readings;
        time_ += step_;
        return time_;
    }

    mutable int readings = 0;

private:
    std::chrono::milliseconds step_;
    mutable time_point time_;
};
