#pragma once

// The application set up as the forms expect it.

class QApplication;

namespace forms {

// Sets the application up as the forms expect it: hints appear after the mouse has rested 500 ms.
void prepareApplication(QApplication &application);

} // namespace forms
