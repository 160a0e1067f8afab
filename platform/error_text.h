#pragma once

// The system's words for an error number.

#include <string>

namespace platform {

// The system's description of an errno value, in the language of the user's LC_MESSAGES locale
// where the system has it (in English otherwise).
std::string errorText(int errorNumber);

} // namespace platform
