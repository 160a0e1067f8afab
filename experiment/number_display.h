#pragma once

// How numbers are shown and how a field's text is read as one.

#include "label_value.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace experiment {

// Plain decimal digits with a leading "-" for a negative value.
std::string formatWhole(std::int32_t value);

// The pattern "#.0000": the value is first rounded to nearest at 18 significant digits, these
// digits are then rounded half away from zero to four decimals. No integer part when it is 0,
// no thousands separator, and a "-" only when a non-zero digit survives.
std::string formatReal(long double value, std::string_view decimalSeparator);

// A label's value as its text.
std::string formatLabel(const LabelValue &value, std::string_view decimalSeparator);

// Reads a field as a whole number: characters up to code 32 are trimmed from both ends, the rest
// is an optional sign and decimal digits (or hexadecimal ones after "$" or "0x"), within the
// signed 32-bit range. Throws ConvertError "'<trimmed text>' is not a valid integer value".
std::int32_t readWholeNumber(std::string_view text);

} // namespace experiment
