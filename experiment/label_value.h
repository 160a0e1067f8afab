#pragma once

// What a result label is given, before the window makes text of it.

#include <cstdint>
#include <variant>

namespace experiment {

// What a label is given: the empty text, a whole number or a real. The window turns it into text
// with the number display, so the experiment itself never needs the user's decimal separator.
struct EmptyText
{
    bool operator==(const EmptyText &) const = default;
};
using LabelValue = std::variant<EmptyText, std::int32_t, long double>;

} // namespace experiment
