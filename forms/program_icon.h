#pragma once

// The program icon.

#include <QIcon>

#include <array>

namespace forms {

// The sizes at which the icon is drawn from resources/vornesa.svg: those of a desktop's menus,
// task bars and window lists beyond the two pixel images, up to the 256 px of a large view.
inline constexpr std::array scalableIconSizes{22, 24, 48, 64, 96, 128, 256};

// The program icon, in its 32 x 32 and 16 x 16 images of 16 colours, and at scalableIconSizes
// from the scalable picture of the same arrow, so that the window's icon is sharp at every size.
QIcon programIcon();

} // namespace forms
