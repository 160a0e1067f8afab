#pragma once

#include "bitmap.h"

#include <QString>

namespace forms {

// The point marker: an image drawn so that its pixels of the transparent colour leave the picture
// as it was. Empty, it draws nothing.
struct Marker
{
    Bitmap image;
    TColor transparentColour = outsideColour;
};

// Loads the point marker from a BMP file. Its transparent colour is that of its pixel (1, 10).
// Throws std::runtime_error "Cannot open file <name>" when the file can't be read, and
// BitmapError when it holds no valid bitmap.
Marker loadMarker(const QString &fileName);

} // namespace forms
