#pragma once

// The errors that the experiment raises.

#include <stdexcept>

namespace experiment {

// A field whose text is not a whole number, or a number that the experiment can't take.
class ConvertError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// An invalid operation, a division by zero or an overflow of the extended arithmetic: the
// floating-point unit treats them as errors, never as silent results.
class FloatingPointError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

} // namespace experiment
