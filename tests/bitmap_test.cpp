#include "forms/bitmap.h"

#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <string>
#include <vector>

using forms::Bitmap;
using forms::BitmapError;
using forms::decodeBmp;
using forms::TColor;

namespace {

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

struct Layout
{
    int width = 2;
    int height = 2; // negative: rows from the top
    int bitCount = 24;
    std::uint32_t compression = 0;
    std::uint32_t headerSize = 40;
    std::vector<TColor> palette;            // written as the file's colour table
    std::optional<std::uint32_t> colours;   // the header's count, when not the palette's size
    std::vector<std::uint32_t> masks;       // red, green, blue, for bit fields
    std::vector<std::uint32_t> rowsFromTop; // each pixel's raw value, row by row from the top
};

std::vector<std::byte> write(const Layout &layout)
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
    for (const TColor colour : layout.palette) {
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

constexpr TColor red = 0x0000FF;
constexpr TColor green = 0x00FF00;
constexpr TColor blue = 0xFF0000;
constexpr TColor grey = 0x808080;

struct ValidCase
{
    const char *name;
    Layout layout;
    std::vector<TColor> expected; // row by row from the top
};

std::vector<ValidCase> validCases()
{
    const std::vector<TColor> four = {red, green, blue, grey};
    // 24 and 32 bits: blue in the low byte of the raw value.
    const auto raw = [](TColor c) { return (c & 0xFF) << 16 | (c & 0xFF00) | (c >> 16 & 0xFF); };
    const std::vector<std::uint32_t> direct = {raw(red), raw(green), raw(blue), raw(grey)};
    return {
        {"24 bits, bottom up", {2, 2, 24, 0, 40, {}, {}, {}, direct}, four},
        {"24 bits, top down", {2, -2, 24, 0, 40, {}, {}, {}, direct}, four},
        {"24 bits, odd width padded",
         {3, 1, 24, 0, 40, {}, {}, {}, {raw(red), raw(green), raw(blue)}},
         {red, green, blue}},
        {"32 bits", {2, 2, 32, 0, 40, {}, {}, {}, direct}, four},
        {"32 bits, bit fields",
         {2, 2, 32, 3, 40, {}, {}, {0xFF, 0xFF00, 0xFF0000}, {0xFF, 0xFF00, 0xFF0000, 0x808080}},
         four},
        {"32 bits, version 5 header",
         {2, 2, 32, 3, 124, {}, {}, {0xFF0000, 0xFF00, 0xFF}, direct},
         four},
        {"16 bits, 5-5-5",
         {2, 2, 16, 0, 40, {}, {}, {}, {0x7C00, 0x03E0, 0x001F, 0x4210}},
         {red, green, blue, 0x848484}},
        {"16 bits, 5-6-5 bit fields",
         {2, 2, 16, 3, 40, {}, {}, {0xF800, 0x07E0, 0x001F}, {0xF800, 0x07E0, 0x001F, 0}},
         {red, green, blue, 0}},
        {"8 bits", {2, 2, 8, 0, 40, four, {}, {}, {3, 2, 1, 0}}, {grey, blue, green, red}},
        {"4 bits", {3, 1, 4, 0, 40, four, {}, {}, {1, 3, 2}}, {green, grey, blue}},
        {"1 bit",
         {9, 1, 1, 0, 40, {red, blue}, {}, {}, {1, 0, 0, 1, 1, 0, 1, 0, 1}},
         {blue, red, red, blue, blue, red, blue, red, blue}},
        {"8 bits, all 256 colours implied",
         {1, 1, 8, 0, 40, std::vector<TColor>(256, green), 0u, {}, {255}},
         {green}},
        {"core header, 24 bits", {2, 2, 24, 0, 12, {}, {}, {}, direct}, four},
        {"core header, 1 bit", {2, 1, 1, 0, 12, {red, blue}, {}, {}, {0, 1}}, {red, blue}},
    };
}

TEST(DecodeBmp, ReadsTheCommonVariants)
{
    for (const ValidCase &c : validCases()) {
        const Bitmap bitmap = decodeBmp(write(c.layout));
        const int rows = c.layout.height < 0 ? -c.layout.height : c.layout.height;
        EXPECT_EQ(bitmap.width, c.layout.width) << c.name;
        EXPECT_EQ(bitmap.height, rows) << c.name;
        EXPECT_EQ(bitmap.pixels, c.expected) << c.name;
    }
}

TEST(DecodeBmp, PixelsOutsideReadAsInvalid)
{
    const Bitmap bitmap = decodeBmp(write(validCases().front().layout));
    EXPECT_EQ(bitmap.pixel(0, 0), red);
    EXPECT_EQ(bitmap.pixel(2, 0), forms::outsideColour);
    EXPECT_EQ(bitmap.pixel(0, -1), forms::outsideColour);
}

// Every file that is short of what its headers promise is refused, wherever it ends.
TEST(DecodeBmp, RefusesEveryTruncation)
{
    for (const ValidCase &c : validCases()) {
        const std::vector<std::byte> whole = write(c.layout);
        for (std::size_t length = 0; length < whole.size(); ++length) {
            const std::span<const std::byte> part(whole.data(), length);
            EXPECT_THROW(decodeBmp(part), BitmapError) << c.name << ", " << length << " bytes";
        }
    }
}

struct BrokenCase
{
    const char *name;
    std::vector<std::byte> file;
};

std::vector<std::byte> text(const char *content)
{
    const auto *begin = reinterpret_cast<const std::byte *>(content);
    return {begin, begin + std::strlen(content)};
}

std::vector<BrokenCase> brokenCases()
{
    const Layout plain = validCases().front().layout;
    const auto with = [&](auto change) {
        Layout layout = plain;
        change(layout);
        return write(layout);
    };
    const auto patched = [&](std::size_t at, std::uint32_t value) {
        std::vector<std::byte> file = write(plain);
        BmpFile editor{file};
        editor.patch32(at, value);
        return editor.bytes;
    };
    std::vector<std::byte> png = text("\x89PNG\r\n\x1a\n0000000000000000000000000000000000000000");
    return {
        {"text", text("Esto no es un mapa de bits, sino un texto cualquiera.\n")},
        {"png", png},
        {"header size 0", patched(14, 0)},
        {"header size 13", patched(14, 13)},
        {"header size beyond the file", patched(14, 100000)},
        {"width 0", with([](Layout &l) {
             l.width = 0;
             l.rowsFromTop.clear();
         })},
        {"negative width", patched(18, static_cast<std::uint32_t>(-2))},
        {"height 0", with([](Layout &l) { l.height = 0; })},
        {"too wide", patched(18, 40000)},
        {"too many pixels",
         [&] {
             // A header that promises 32768 x 32768 pixels is refused before anything is read.
             BmpFile file{with([](Layout &l) {
                 l.width = 32768;
                 l.height = 1;
                 l.rowsFromTop.assign(32768, 0);
             })};
             file.patch32(22, 32768);
             return file.bytes;
         }()},
        {"two planes", patched(26, 2 << 16 | 1)},
        {"7 bits a pixel", patched(26, 7 << 16 | 1)},
        {"run-length compression", with([](Layout &l) { l.compression = 1; })},
        {"bit fields on 24 bits", with([](Layout &l) { l.compression = 3; })},
        {"gapped mask", with([](Layout &l) {
             l.bitCount = 32;
             l.compression = 3;
             l.masks = {0xF0F0, 0xFF0000, 0xFF};
         })},
        {"pixel data beyond the file", patched(10, 5000)},
        {"more colours than the depth holds", with([](Layout &l) {
             l.bitCount = 1;
             l.palette = {red, blue};
             l.colours = 3;
             l.rowsFromTop = {0, 1, 1, 0};
         })},
        {"index beyond the palette", with([](Layout &l) {
             l.bitCount = 8;
             l.palette = {red, blue};
             l.rowsFromTop = {0, 1, 2, 0};
         })},
    };
}

TEST(DecodeBmp, RefusesWhatIsNoValidBitmap)
{
    for (const BrokenCase &c : brokenCases()) {
        try {
            decodeBmp(c.file);
            ADD_FAILURE() << c.name << " was read";
        } catch (const BitmapError &error) {
            EXPECT_STREQ(error.what(), "Bitmap image is not valid") << c.name;
        }
    }
}

} // namespace
