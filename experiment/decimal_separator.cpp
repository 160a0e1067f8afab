#include "decimal_separator.h"

#include <langinfo.h>
#include <locale.h>

namespace experiment {

char userDecimalSeparator()
{
    // A locale object of its own, so that the process's C locale (and with it every other
    // conversion of numbers) stays as it is.
    const locale_t numeric = newlocale(LC_NUMERIC_MASK, "", static_cast<locale_t>(0));
    if (numeric == static_cast<locale_t>(0)) {
        return '.';
    }
    const char *point = nl_langinfo_l(RADIXCHAR, numeric);
    const char separator = point != nullptr && point[0] != '\0' ? point[0] : '.';
    freelocale(numeric);
    return separator;
}

} // namespace experiment
