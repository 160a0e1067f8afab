// The user's decimal separator, from the locale.

#include "decimal_separator.h"

#include <langinfo.h>
#include <locale.h>

#include <string_view>

namespace platform {
namespace {

// The first character of UTF-8 text, all its bytes; nothing when the text does not start with a
// whole, valid UTF-8 sequence. Locales of a single-byte codeset write their decimal point in
// ASCII, which is UTF-8 too.
std::string firstCharacter(std::string_view text)
{
    if (text.empty()) {
        return {};
    }
    const auto lead = static_cast<unsigned char>(text[0]);
    const std::size_t length = lead < 0x80             ? 1
                               : (lead & 0xE0) == 0xC0 ? 2
                               : (lead & 0xF0) == 0xE0 ? 3
                               : (lead & 0xF8) == 0xF0 ? 4
                                                       : 0;
    if (length == 0 || text.size() < length) {
        return {};
    }
    for (std::size_t i = 1; i < length; ++i) {
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) {
            return {};
        }
    }
    return std::string(text.substr(0, length));
}

} // namespace

std::string userDecimalSeparator()
{
    // A locale object of its own, so that the process's C locale (and with it every other
    // conversion of numbers) stays as it is.
    const locale_t numeric = newlocale(LC_NUMERIC_MASK, "", static_cast<locale_t>(0));
    if (numeric == static_cast<locale_t>(0)) {
        return ".";
    }
    const char *point = nl_langinfo_l(RADIXCHAR, numeric);
    std::string separator = point != nullptr ? firstCharacter(point) : std::string();
    freelocale(numeric);
    return separator.empty() ? "." : separator;
}

std::string withDecimalSeparator(std::string number, std::string_view separator)
{
    if (const std::size_t point = number.find('.'); point != std::string::npos) {
        number.replace(point, 1, separator);
    }
    return number;
}

} // namespace platform
