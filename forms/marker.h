#pragma once

// The point marker: loaded from its file, drawn with its transparent colour.

#include "bitmap.h"

#include <QPoint>
#include <QRect>
#include <QString>

namespace forms {

// The point marker: an image drawn so that its pixels of the transparent colour leave the picture
// as it was. Empty, it draws nothing.
struct Marker
{
    Bitmap image;
    TColor transparentColour = outsideColour;

    // Calls plot(x, y, colour) for each pixel of the image, with its top-left corner at `at`, that
    // is not of the transparent colour and lands in `area`. Only those pixels are visited: a
    // marker that stands mostly outside the picture costs no more than what shows of it.
    template<typename Plot>
    void forEachVisiblePixel(QPoint at, QRect area, Plot &&plot) const
    {
        const QRect visible = area & QRect(at, QSize(image.width, image.height));
        for (int y = visible.top(); y <= visible.bottom(); ++y) {
            for (int x = visible.left(); x <= visible.right(); ++x) {
                const TColor colour = image.pixel(x - at.x(), y - at.y());
                if (colour != transparentColour) {
                    plot(x, y, colour);
                }
            }
        }
    }
};

// The largest marker file read, in bytes: four times the pixels of a bitmap of maxBitmapSide x
// maxBitmapSide at 32 bits a pixel, so that headers, colour profiles and gaps still fit.
inline constexpr qsizetype maxMarkerFileSize = 1 << 20;

// Loads the point marker from a BMP file. Its transparent colour is that of its pixel (1, 10).
// Throws std::runtime_error "Cannot open file <name>" when the name is no regular file (missing,
// a FIFO, a device, a folder) or can't be read, and BitmapError when the file is larger than
// maxMarkerFileSize or holds no valid bitmap. It never waits for a FIFO's writer.
Marker loadMarker(const QString &fileName);

} // namespace forms
