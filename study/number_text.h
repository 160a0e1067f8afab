#pragma once

// Numbers read from text in the C locale's form, as the options and the study's files give them.

#include <charconv>
#include <optional>
#include <string_view>

namespace study {

// The number that the whole text spells, in the C locale's form whatever the user's: nothing for
// an empty text, trailing characters or a value out of the type's range.
template<typename Number>
std::optional<Number> numberIn(std::string_view text)
{
    Number value{};
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc{} || end != text.data() + text.size()) {
        return std::nullopt;
    }
    return value;
}

} // namespace study
