#pragma once

// Colours, bitmaps in memory and the BMP decoder.

#include <cstddef>
#include <cstdint>
#include <span>
#include <stdexcept>
#include <vector>

namespace forms {

// A colour as the drawing operations take and give it: red in the low byte.
using TColor = std::uint32_t;
inline constexpr TColor clBlack = 0x000000;
inline constexpr TColor clWhite = 0xFFFFFF;
inline constexpr TColor outsideColour = 0xFFFFFFFF; // what a pixel outside a bitmap reads as

// An image in memory, rows from the top.
struct Bitmap
{
    int width = 0;
    int height = 0;
    std::vector<TColor> pixels; // width * height, row by row

    bool contains(int x, int y) const { return x >= 0 && y >= 0 && x < width && y < height; }
    TColor pixel(int x, int y) const
    {
        return contains(x, y) ? pixels[std::size_t(y) * std::size_t(width) + std::size_t(x)]
                              : outsideColour;
    }
};

// The widest and highest bitmap read: it is the point marker, drawn at every point of every
// improvement, and a larger one is no sensible marker.
inline constexpr int maxBitmapSide = 256;

class BitmapError : public std::runtime_error
{
public:
    BitmapError();
};

// Decodes a Windows BMP file: the core (12-byte) and the info headers up to version 5, 1, 4, 8,
// 16, 24 and 32 bits a pixel, uncompressed or with bit fields, at most maxBitmapSide pixels wide
// and high. Anything else, and any file that is short of what its headers promise, throws
// BitmapError ("Bitmap image is not valid"), a bitmap too large before any pixel is read.
Bitmap decodeBmp(std::span<const std::byte> file);

} // namespace forms
