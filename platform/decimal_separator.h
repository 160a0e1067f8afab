#pragma once

// The user's decimal separator, as the system gives it.

#include <string>
#include <string_view>

namespace platform {

// The user's decimal separator for the real display: the first character of the decimal point of
// the LC_NUMERIC locale that the environment names now, in UTF-8, whatever its length in bytes;
// "." when it can't be read. Each call reads the environment anew, so a front end calls it at
// start and again when the settings change.
std::string userDecimalSeparator();

// A number that printf wrote in the C locale ("2.5"), with `separator` in place of its point.
std::string withDecimalSeparator(std::string number, std::string_view separator);

} // namespace platform
