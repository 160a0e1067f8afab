#pragma once

namespace batch {

// The first character of the decimal point of the environment's LC_NUMERIC locale, "." when it
// can't be read.
char localeDecimalSeparator();

} // namespace batch
