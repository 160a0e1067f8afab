// The BMP decoder: the variants it reads, and everything it refuses.

#include "bmp_writer.h"

#include "forms/bitmap.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

using forms::Bitmap;
using forms::BitmapError;
using forms::decodeBmp;
using forms::TColor;

namespace {

// A TColor holds red in its low byte and blue in its third, so red is 0x0000FF. The four colours
// tell the channels apart: a decoder that swapped red and blue would return the wrong constant.
constexpr TColor red = 0x0000FF;
constexpr TColor green = 0x00FF00;
constexpr TColor blue = 0xFF0000;
constexpr TColor grey = 0x808080;

struct ValidCase
{
    const char *name;
    // Initialised by position below: width, height (negative for top down), bits per pixel,
    // compression, header size, palette, colour count, masks, then the raw pixel values from the
    // top row down.
    BmpLayout layout;
    std::vector<TColor> expected; // row by row from the top
};

std::vector<ValidCase> validCases()
{
    // Serves both as the expected picture of the direct-colour cases and as the palette of the
    // indexed ones. With 8 bits the indices 3, 2, 1, 0 therefore read back as grey, blue, green,
    // red.
    const std::vector<TColor> four = {red, green, blue, grey};
    // 24 and 32 bits: blue in the low byte of the raw value.
    const auto raw = [](TColor c) { return (c & 0xFF) << 16 | (c & 0xFF00) | (c >> 16 & 0xFF); };
    const std::vector<std::uint32_t> direct = {raw(red), raw(green), raw(blue), raw(grey)};
    // Narrow channels are stretched to eight bits: 0x4210 holds 16 in each of its 5-bit fields,
    // and 16 of 31 becomes 0x84 of 0xFF. The 1-bit row is nine pixels wide so that its last pixel
    // falls in a second byte.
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
        {"as wide as the ceiling", oneColourBmp(forms::maxBitmapSide, 1, green),
         std::vector<TColor>(forms::maxBitmapSide, green)},
        {"as high as the ceiling, top down", oneColourBmp(1, -forms::maxBitmapSide, green),
         std::vector<TColor>(forms::maxBitmapSide, green)},
    };
}

TEST(DecodeBmp, ReadsTheCommonVariants)
{
    for (const ValidCase &c : validCases()) {
        const Bitmap bitmap = decodeBmp(writeBmp(c.layout));
        // The sign of the height only gives the order of the rows in the file; the decoded height
        // is positive, -2 becoming 2, and the pixels start at the top row either way.
        const int rows = c.layout.height < 0 ? -c.layout.height : c.layout.height;
        EXPECT_EQ(bitmap.width, c.layout.width) << c.name;
        EXPECT_EQ(bitmap.height, rows) << c.name;
        EXPECT_EQ(bitmap.pixels, c.expected) << c.name;
    }
}

TEST(DecodeBmp, PixelsOutsideReadAsInvalid)
{
    const Bitmap bitmap = decodeBmp(writeBmp(validCases().front().layout));
    EXPECT_EQ(bitmap.pixel(0, 0), red);
    // Column 2 is the first one past the right edge. Each coordinate has to be checked by itself:
    // row by row, position 0 * 2 + 2 is still inside the four pixels and holds the blue of the
    // next row.
    EXPECT_EQ(bitmap.pixel(2, 0), forms::outsideColour);
    EXPECT_EQ(bitmap.pixel(0, -1), forms::outsideColour);
}

// Every file that is short of what its headers promise is refused, wherever it ends.
TEST(DecodeBmp, RefusesEveryTruncation)
{
    for (const ValidCase &c : validCases()) {
        const std::vector<std::byte> whole = writeBmp(c.layout);
        // Stops one byte short of the whole file, which is valid. Length 0 covers the empty input.
        for (std::size_t length = 0; length < whole.size(); ++length) {
            // A view of the first bytes of the file, so only the length tells the decoder where it
            // ends; the whole must outlive it.
            const std::span<const std::byte> part(whole.data(), length);
            EXPECT_THROW(decodeBmp(part), BitmapError) << c.name << ", " << length << " bytes";
        }
    }
}

// The pixels may lie anywhere in the file, even in the unread tail of a longer header, so that
// the palette ends the file: it is read to its last entry and not one further.
TEST(DecodeBmp, ReadsAPaletteThatEndsTheFile)
{
    constexpr std::size_t headerEnd = 14 + 40; // where the 44-byte header's tail starts
    for (const std::vector<TColor> &palette :
         {std::vector<TColor>{red, blue}, std::vector<TColor>{green, red, blue}}) {
        // One pixel of 4 bits, padded to a row of four bytes, exactly fills the four bytes by
        // which this header exceeds 40. Its index 1 is the last entry of the two-colour palette.
        BmpLayout layout{1, 1, 4, 0, 44, palette, {}, {}, {1}};
        BmpFile file{writeBmp(layout)};
        // The pixel row, four bytes at the end, moves into the header's tail.
        const std::size_t rowAt = file.bytes.size() - 4;
        // The row is copied before the resize cuts it off. With two colours the file shrinks from
        // 70 bytes to 14 + 44 + 2 * 4 = 66, and the palette's last entry ends it.
        std::copy_n(file.bytes.begin() + static_cast<std::ptrdiff_t>(rowAt), 4,
                    file.bytes.begin() + headerEnd);
        file.bytes.resize(rowAt);
        // Offset 10 holds where the pixels start and offset 2 the file's size; both must follow
        // the move.
        file.patch32(10, headerEnd);
        file.patch32(2, static_cast<std::uint32_t>(file.bytes.size()));
        const Bitmap bitmap = decodeBmp(file.bytes);
        EXPECT_EQ(bitmap.pixel(0, 0), palette[1]) << palette.size() << " colours";
    }
}

struct BrokenCase
{
    const char *name;
    // Finished bytes rather than a layout, since some cases are no bitmap at all or have headers
    // that contradict their contents.
    std::vector<std::byte> file;
};

// The terminating zero is left out, and content must hold no zero byte, where strlen would stop.
std::vector<std::byte> text(const char *content)
{
    const auto *begin = reinterpret_cast<const std::byte *>(content);
    return {begin, begin + std::strlen(content)};
}

std::vector<BrokenCase> brokenCases()
{
    // The first valid case, 2 x 2 at 24 bits with a 40-byte header. The offsets patched below
    // count on that header, so another case put first in validCases() would change what they test.
    const BmpLayout plain = validCases().front().layout;
    // Changes a copy of the layout before it is written, so each case departs from the valid file
    // only by its own change.
    const auto with = [&](auto change) {
        BmpLayout layout = plain;
        change(layout);
        return writeBmp(layout);
    };
    // Overwrites four bytes of the finished file, leaving the rest as it was. Offset 10 set to
    // 5000, for instance, points the pixels far past the end of a 70-byte file.
    const auto patched = [&](std::size_t at, std::uint32_t value) {
        std::vector<std::byte> file = writeBmp(plain);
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
        {"width 0", with([](BmpLayout &l) {
             l.width = 0;
             l.rowsFromTop.clear();
         })},
        {"negative width", patched(18, static_cast<std::uint32_t>(-2))},
        {"height 0", with([](BmpLayout &l) { l.height = 0; })},
        {"a pixel wider than the ceiling",
         writeBmp(oneColourBmp(forms::maxBitmapSide + 1, 1, red))},
        {"a pixel higher than the ceiling",
         writeBmp(oneColourBmp(1, forms::maxBitmapSide + 1, red))},
        {"a pixel higher than the ceiling, top down",
         writeBmp(oneColourBmp(1, -(forms::maxBitmapSide + 1), red))},
        {"too wide", patched(18, 40000)},
        {"too many pixels",
         [&] {
             // A header that promises 32768 x 32768 pixels is refused before anything is read.
             BmpFile file{with([](BmpLayout &l) {
                 l.width = 32768;
                 l.height = 1;
                 // One value for each pixel of the single row that is really written; the height
                 // is raised only afterwards, at offset 22, so the test never has to build 2^30
                 // pixels.
                 l.rowsFromTop.assign(32768, 0);
             })};
             file.patch32(22, 32768);
             return file.bytes;
         }()},
        {"two planes", patched(26, 2 << 16 | 1)},
        {"7 bits a pixel", patched(26, 7 << 16 | 1)},
        {"run-length compression", with([](BmpLayout &l) { l.compression = 1; })},
        {"bit fields on 24 bits", with([](BmpLayout &l) { l.compression = 3; })},
        {"gapped mask", with([](BmpLayout &l) {
             l.bitCount = 32;
             l.compression = 3;
             // 0xF0F0 has bits 4 to 7 and 12 to 15 set with a hole between them; the other two
             // masks are unbroken.
             l.masks = {0xF0F0, 0xFF0000, 0xFF};
         })},
        {"pixel data beyond the file", patched(10, 5000)},
        {"more colours than the depth holds", with([](BmpLayout &l) {
             l.bitCount = 1;
             l.palette = {red, blue};
             // One bit can index only two colours. The pixels use just 0 and 1, so the declared
             // count is what is wrong.
             l.colours = 3;
             l.rowsFromTop = {0, 1, 1, 0};
         })},
        {"index beyond the palette", with([](BmpLayout &l) {
             l.bitCount = 8;
             l.palette = {red, blue};
             // Index 2 is the first one past a palette of two, though 8 bits can hold it.
             l.rowsFromTop = {0, 1, 2, 0};
         })},
    };
}

TEST(DecodeBmp, RefusesWhatIsNoValidBitmap)
{
    for (const BrokenCase &c : brokenCases()) {
        // Caught by hand because the message is checked too: every refusal must carry the same
        // text, whatever its cause. An exception of another type is not caught here and fails the
        // test.
        try {
            decodeBmp(c.file);
            ADD_FAILURE() << c.name << " was read";
        } catch (const BitmapError &error) {
            EXPECT_STREQ(error.what(), "Bitmap image is not valid") << c.name;
        }
    }
}

} // namespace
