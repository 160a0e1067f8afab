// The number display and the reading of a whole number.

#include "number_display.h"

#include "errors.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>

namespace experiment {
namespace {

constexpr int significantDigits = 18;
constexpr int decimals = 4;

// The value's 18 significant digits, rounded to nearest, and the decimal exponent of the first.
struct DecimalDigits
{
    bool negative = false;
    std::string digits;
    int exponent = 0;
};

// Takes finite values only: formatReal filters out NaN and infinities first, as their printed form
// has no exponent mark to find. 1234.5 gives the digits 123450000000000000 and the exponent 3;
// zero gives eighteen zeros and the exponent 0.
DecimalDigits toDecimalDigits(long double value)
{
    // "%.17Le" prints exactly 18 significant digits as "-d.ddddddddddddddddde+XX".
    char text[64];
    std::snprintf(text, sizeof text, "%.*Le", significantDigits - 1, value);
    const std::string_view printed(text);

    DecimalDigits result;
    std::size_t pos = 0;
    result.negative = printed[pos] == '-';
    if (result.negative) {
        ++pos;
    }
    const std::size_t mark = printed.find('e', pos);
    for (; pos < mark; ++pos) {
        if (printed[pos] != '.') {
            result.digits.push_back(printed[pos]);
        }
    }
    std::size_t exponentStart = mark + 1;
    // from_chars accepts a minus sign but no plus, so the plus has to be skipped or the exponent
    // would stay 0.
    if (printed[exponentStart] == '+') {
        ++exponentStart;
    }
    std::from_chars(printed.data() + exponentStart, printed.data() + printed.size(),
                    result.exponent);
    return result;
}

// Adds one to a string of decimal digits.
void incrementDigits(std::string &digits)
{
    for (auto it = digits.rbegin(); it != digits.rend(); ++it) {
        if (*it != '9') {
            ++*it;
            return;
        }
        *it = '0';
    }
    // Reached only when every digit was 9: 999 has by now become 000 and ends as 1000, one digit
    // longer.
    digits.insert(digits.begin(), '1');
}

// |value| x 10^4, rounded half away from zero on the 18 digits, as decimal digits.
std::string scaledToDecimals(const DecimalDigits &decimal)
{
    // The number of leading digits that reach down to the fourth decimal: 1234.5 has exponent 3,
    // so 8 digits are kept, 12345000.
    const int kept = decimal.exponent + 1 + decimals;
    if (kept >= significantDigits) {
        return decimal.digits + std::string(kept - significantDigits, '0');
    }
    // With 0.00007 the exponent is -5 and kept is 0, so the first digit alone decides and 7 rounds
    // up to 1. A smaller exponent means less than half a unit of the fourth decimal, hence 0.
    if (kept <= 0) {
        return kept == 0 && decimal.digits[0] >= '5' ? "1" : "0";
    }
    std::string scaled = decimal.digits.substr(0, kept);
    if (decimal.digits[kept] >= '5') {
        incrementDigits(scaled);
    }
    return scaled;
}

} // namespace

std::string formatWhole(std::int32_t value)
{
    return std::to_string(value);
}

std::string formatReal(long double value, std::string_view decimalSeparator)
{
    if (std::isnan(value)) {
        return "NAN";
    }
    if (std::isinf(value)) {
        return value < 0 ? "-INF" : "INF";
    }
    const DecimalDigits decimal = toDecimalDigits(value);
    std::string scaled = scaledToDecimals(decimal);
    // Pads so that at least one integer digit stands before the four decimals, which keeps the
    // subtraction for integerDigits from wrapping: 0.05 arrives as 500 and becomes 00500, shown as
    // .0500.
    if (scaled.size() < decimals + 1) {
        scaled.insert(0, decimals + 1 - scaled.size(), '0');
    }
    const std::size_t firstNonZero = scaled.find_first_not_of('0');
    // Returns before the sign is added, so a value such as -0.00001 that rounds to zero shows no
    // minus.
    if (firstNonZero == std::string::npos) {
        return std::string(decimalSeparator) + "0000";
    }
    const std::size_t integerDigits = scaled.size() - decimals;
    std::string text = decimal.negative ? "-" : "";
    if (firstNonZero < integerDigits) {
        text += scaled.substr(firstNonZero, integerDigits - firstNonZero);
    }
    text += decimalSeparator;
    text += scaled.substr(integerDigits);
    return text;
}

std::string formatLabel(const LabelValue &value, std::string_view decimalSeparator)
{
    struct Formatter
    {
        std::string_view decimalSeparator;
        std::string operator()(EmptyText) const { return {}; }
        std::string operator()(std::int32_t whole) const { return formatWhole(whole); }
        std::string operator()(long double real) const
        {
            return formatReal(real, decimalSeparator);
        }
    };
    return std::visit(Formatter{decimalSeparator}, value);
}

std::int32_t readWholeNumber(std::string_view text)
{
    // Through unsigned char, bytes above 127 don't count as blank where char is signed and they
    // would be negative.
    const auto isBlank = [](char c) { return static_cast<unsigned char>(c) <= ' '; };
    while (!text.empty() && isBlank(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && isBlank(text.back())) {
        text.remove_suffix(1);
    }
    // Captures the text after trimming and before the sign and prefix are taken off, which happens
    // on the copy in rest, so the message quotes them too.
    const auto invalid = [text] {
        std::string message = "'";
        message.append(text).append("' is not a valid integer value");
        return ConvertError(message);
    };

    std::string_view rest = text;
    const bool negative = !rest.empty() && rest.front() == '-';
    if (!rest.empty() && (rest.front() == '-' || rest.front() == '+')) {
        rest.remove_prefix(1);
    }
    int base = 10;
    // The prefix is looked for after the sign, so -$10 reads as -16.
    if (rest.starts_with('$')) {
        base = 16;
        rest.remove_prefix(1);
    } else if (rest.starts_with("0x") || rest.starts_with("0X")) {
        base = 16;
        rest.remove_prefix(2);
    }

    // An unsigned parse takes no sign of its own, so "--1" or "+-1" fail here.
    std::uint64_t magnitude = 0;
    const auto [end, error]
        = std::from_chars(rest.data(), rest.data() + rest.size(), magnitude, base);
    // The negative side reaches one further: -2147483648 passes and 2147483648 is refused. The
    // limit holds for hexadecimal too, so $FFFFFFFF is refused rather than read as -1.
    const std::uint64_t limit = negative ? std::uint64_t{1} << 31 : (std::uint64_t{1} << 31) - 1;
    if (rest.empty() || error != std::errc{} || end != rest.data() + rest.size()
        || magnitude > limit) {
        throw invalid();
    }
    // Negated in 64 bits, because a magnitude of 2^31 doesn't fit a signed 32-bit integer until it
    // has its sign.
    const std::int64_t value
        = negative ? -static_cast<std::int64_t>(magnitude) : static_cast<std::int64_t>(magnitude);
    return static_cast<std::int32_t>(value);
}

} // namespace experiment
