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

// The largest marker file read, in bytes: far more than any sensible marker takes.
inline constexpr qsizetype maxMarkerFileSize = 1 << 20;

// Loads the point marker from a BMP file. Its transparent colour is that of its pixel (1, 10).
// Throws std::runtime_error "Cannot open file <name>" when the name is no regular file (missing,
// a FIFO, a device, a folder) or can't be read, and BitmapError when the file is larger than
// maxMarkerFileSize or holds no valid bitmap. It never waits for a FIFO's writer.
Marker loadMarker(const QString &fileName);

} // namespace forms
