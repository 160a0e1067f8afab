#pragma once

// The application set up as the forms expect it, and what the program answers without a window.

#include <memory>
#include <optional>
#include <span>
#include <string>

class QApplication;

namespace forms {

// Sets the application up as the forms expect it: hints appear after the mouse has rested 500 ms,
// and the desktop finds the window's menu entry and icon.
void prepareApplication(QApplication &application);

// What the program's arguments ask for, read before Qt starts (which needs a display): the
// window, the text of --help or --version, or nothing for arguments that are wrong, and why.
// Qt's own options (-platform offscreen, -display :1, ..., with one dash or two, as Qt reads
// them) are left for Qt.
struct ProgramRequest
{
    enum Kind { openWindow, showText, wrongUsage } kind = openWindow;
    std::string text; // the help or the version; for wrong usage, the message
};
ProgramRequest readArguments(std::span<const char *const> arguments);

// The application on the display, or, where Qt finds none (no DISPLAY nor WAYLAND_DISPLAY, or
// one it can't open), the program ends with status 1 and says so in Spanish, where Qt would
// abort. What Qt says meanwhile is passed on once it has started.
std::unique_ptr<QApplication> startApplication(int &argc, char **argv);

} // namespace forms
