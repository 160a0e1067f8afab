#pragma once

// The application set up as the forms expect it, and what the program answers without a window.

#include <optional>
#include <span>
#include <string>

class QApplication;

namespace forms {

// Sets the application up as the forms expect it: hints appear after the mouse has rested 500 ms,
// and the desktop finds the window's menu entry and icon.
void prepareApplication(QApplication &application);

// The text that --help or --version among the program's arguments asks for, to print instead of
// opening the window; nothing when neither is there. It needs no display, nor Qt.
std::optional<std::string> requestedInformation(std::span<const char *const> arguments);

} // namespace forms
