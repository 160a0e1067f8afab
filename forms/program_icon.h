#pragma once

// The program icon.

#include <QIcon>

namespace forms {

// The program icon, in its 32 x 32 and 16 x 16 images of 16 colours.
QIcon programIcon();

} // namespace forms
