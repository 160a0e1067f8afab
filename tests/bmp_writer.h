#pragma once

// BMP files written field by field, for the decoder's and the marker's tests.

#include "forms/bitmap.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

// Writes BMP files field by field, so that each test states the variant it means.
struct BmpFile
{
    std::vector<std::byte> bytes;

    void u8(unsigned value) { bytes.push_back(std::byte(value & 0xFF)); }
    void u16(unsigned value)
    {
        u8(value);
        u8(value >> 8);
    }
    void u32(std::uint32_t value)
    {
        u16(value & 0xFFFF);
        u16(value >> 16);
    }
    void patch32(std::size_t at, std::uint32_t value)
    {
        for (int i = 0; i < 4; ++i) {
            bytes[at + i] = std::byte((value >> (8 * i)) & 0xFF);
        }
    }
};

struct BmpLayout
{
    int width = 2;
    int height = 2; // negative: rows from the top
    int bitCount = 24;
    std::uint32_t compression = 0;
    std::uint32_t headerSize = 40;
    std::vector<forms::TColor> palette;     // written as the file's colour table
    std::optional<std::uint32_t> colours;   // the header's count, when not the palette's size
    std::vector<std::uint32_t> masks;       // red, green, blue, for bit fields
    std::vector<std::uint32_t> rowsFromTop; // each pixel's raw value, row by row from the top
};

inline std::vector<std::byte> writeBmp(const BmpLayout &layout)
{
    BmpFile file;
    const bool core = layout.headerSize == 12;
    const int rows = layout.height < 0 ? -layout.height : layout.height;
    const std::size_t stride = (std::size_t(layout.width) * layout.bitCount + 31) / 32 * 4;
    file.u8('B');
    file.u8('M');
    file.u32(0); // file size, patched below
    file.u32(0);
    file.u32(0); // pixel data offset, patched below
    file.u32(layout.headerSize);
    if (core) {
        file.u16(layout.width);
        file.u16(layout.height);
        file.u16(1);
        file.u16(layout.bitCount);
    } else {
        file.u32(layout.width);
        file.u32(layout.height);
        file.u16(1);
        file.u16(layout.bitCount);
        file.u32(layout.compression);
        file.u32(stride * rows);
        file.u32(2835);
        file.u32(2835);
        file.u32(layout.colours.value_or(layout.palette.size()));
        file.u32(0);
        for (std::uint32_t i = 40; i < layout.headerSize; i += 4) {
            const std::size_t mask = (i - 40) / 4;
            file.u32(mask < layout.masks.size() ? layout.masks[mask] : 0);
        }
        if (layout.headerSize == 40) {
            for (const std::uint32_t mask : layout.masks) {
                file.u32(mask);
            }
        }
    }
    for (const forms::TColor colour : layout.palette) {
        file.u8(colour >> 16); // blue, green, red
        file.u8(colour >> 8);
        file.u8(colour);
        if (!core) {
            file.u8(0);
        }
    }
    file.patch32(10, static_cast<std::uint32_t>(file.bytes.size()));
    for (int fileRow = 0; fileRow < rows; ++fileRow) {
        const int row = layout.height < 0 ? fileRow : rows - 1 - fileRow;
        std::vector<std::uint8_t> line(stride, 0);
        for (int x = 0; x < layout.width; ++x) {
            const std::uint32_t value = layout.rowsFromTop[std::size_t(row) * layout.width + x];
            const std::size_t bit = std::size_t(x) * layout.bitCount;
            if (layout.bitCount < 8) {
                line[bit / 8] |= value << (8 - layout.bitCount - bit % 8);
            } else {
                for (int byte = 0; byte < layout.bitCount / 8; ++byte) {
                    line[bit / 8 + byte] = (value >> (8 * byte)) & 0xFF;
                }
            }
        }
        for (const std::uint8_t b : line) {
            file.u8(b);
        }
    }
    file.patch32(2, static_cast<std::uint32_t>(file.bytes.size()));
    return file.bytes;
}

// A 1-bit bitmap of one colour, with black as its other palette entry.
inline BmpLayout oneColourBmp(int width, int height, forms::TColor colour)
{
    const std::size_t pixels = std::size_t(width) * std::size_t(height < 0 ? -height : height);
    return {width, height, 1,
            0,     40,     {colour, forms::clBlack},
            {},    {},     std::vector<std::uint32_t>(pixels, 0)};
}
