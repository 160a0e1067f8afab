// The system's words for an error number.

#include "error_text.h"

#include <cstring>
#include <locale.h>

namespace platform {

std::string errorText(int errorNumber)
{
    // A locale object of its own: the process's locale stays the C locale.
    const locale_t messages = newlocale(LC_MESSAGES_MASK, "", static_cast<locale_t>(0));
    if (messages == static_cast<locale_t>(0)) {
        return std::strerror(errorNumber);
    }
    std::string text = strerror_l(errorNumber, messages);
    freelocale(messages);
    return text;
}

} // namespace platform
