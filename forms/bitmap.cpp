// The BMP decoder.

#include "bitmap.h"

#include <bit>
#include <optional>

namespace forms {
namespace {

// Decodes a BMP image held in memory into rows of TColor, top row first. decodeBmp reads the
// header, checks it, reads the palette and then converts the pixels; the order matters, since each
// step relies on the limits the earlier ones have set. File bytes are fetched through Reader, so a
// truncated file ends in a BitmapError, as a malformed one does. Channel turns the masked bits of
// 16 and 32 bit pixels into 8 bit colour values.
constexpr std::size_t fileHeaderSize = 14;
constexpr std::size_t coreHeaderSize = 12;
constexpr std::size_t infoHeaderSize = 40;

enum Compression : std::uint32_t { uncompressed = 0, bitFields = 3 };

// Little-endian reads that fail, rather than read past the end.
class Reader
{
public:
    explicit Reader(std::span<const std::byte> bytes)
        : bytes_(bytes)
    {}

    std::size_t size() const { return bytes_.size(); }

    std::uint32_t unsignedAt(std::size_t offset, std::size_t width) const
    {
        require(offset, width);
        std::uint32_t value = 0;
        // Starts at the highest byte, which is stored last: the bytes 34 12 give 0x12 and then
        // 0x1234.
        for (std::size_t i = width; i-- > 0;) {
            value = value << 8 | std::to_integer<std::uint32_t>(bytes_[offset + i]);
        }
        return value;
    }
    std::uint16_t u16(std::size_t offset) const
    {
        return static_cast<std::uint16_t>(unsignedAt(offset, 2));
    }
    std::uint32_t u32(std::size_t offset) const { return unsignedAt(offset, 4); }
    std::int32_t i32(std::size_t offset) const { return static_cast<std::int32_t>(u32(offset)); }
    std::uint8_t u8(std::size_t offset) const
    {
        return static_cast<std::uint8_t>(unsignedAt(offset, 1));
    }

    void require(std::size_t offset, std::size_t length) const
    {
        // The subtraction cannot wrap once the first test has passed, whereas offset + length
        // could overflow and slip through.
        if (offset > bytes_.size() || length > bytes_.size() - offset) {
            throw BitmapError();
        }
    }

private:
    std::span<const std::byte> bytes_;
};

TColor rgb(std::uint32_t red, std::uint32_t green, std::uint32_t blue)
{
    // Red takes the lowest byte, so rgb(1, 2, 3) is 0x030201.
    return red | green << 8 | blue << 16;
}

// One colour channel of a bit-field pixel, scaled to 8 bits.
class Channel
{
public:
    // A zero mask gets shift 0, because countr_zero would return 32 and shifting a 32 bit value
    // that far is undefined.
    explicit Channel(std::uint32_t mask)
        : mask_(mask)
        , shift_(mask == 0 ? 0 : std::countr_zero(mask))
        , bits_(std::popcount(mask))
    {
        // The mask's bits must be contiguous.
        if (mask != 0 && ((mask >> shift_) & ((mask >> shift_) + 1)) != 0) {
            // Adding one to an unbroken run of ones clears it: 0x7C00 shifts down to 0x1F, and
            // 0x1F & 0x20 is 0. A mask with a gap, such as 0x5, leaves 0x5 & 0x6 = 4 and ends
            // here.
            throw BitmapError();
        }
    }

    std::uint32_t operator()(std::uint32_t pixel) const
    {
        // A channel without bits reads as 0; going on would divide by a largest value of 0.
        if (bits_ == 0) {
            return 0;
        }
        const std::uint32_t value = (pixel & mask_) >> shift_;
        const std::uint32_t largest = (bits_ >= 32) ? 0xFFFFFFFFu : (1u << bits_) - 1;
        // Adding half the divisor rounds to nearest: with 5 bits, 16 gives (4080 + 15) / 31 = 132
        // and 31 gives 255. The product needs 64 bits when a mask is wide.
        return static_cast<std::uint32_t>((std::uint64_t{value} * 255 + largest / 2) / largest);
    }

private:
    std::uint32_t mask_;
    int shift_;
    int bits_;
};

struct Header
{
    // Sizes are held in 64 bits so that even the most negative 32 bit height can be negated.
    std::int64_t width = 0;
    std::int64_t height = 0; // negative: rows from the top
    int bitCount = 0;
    std::uint32_t compression = uncompressed;
    std::uint32_t colourCount = 0; // palette entries named by the header, 0 for all
    std::size_t paletteOffset = 0;
    std::size_t paletteEntrySize = 4;
    // Filled only when compression is bitFields, the same condition under which decodeBmp
    // dereferences them.
    std::optional<std::uint32_t> masks[3];
};

Header readHeader(const Reader &file)
{
    if (file.u8(0) != 'B' || file.u8(1) != 'M') {
        throw BitmapError();
    }
    const std::uint32_t headerSize = file.u32(fileHeaderSize);
    Header header;
    // This short form has unsigned 16 bit sizes, so its rows always run from the bottom, and its
    // palette entries take 3 bytes instead of 4. Compression and colour count keep their defaults.
    if (headerSize == coreHeaderSize) {
        header.width = file.u16(fileHeaderSize + 4);
        header.height = file.u16(fileHeaderSize + 6);
        if (file.u16(fileHeaderSize + 8) != 1) {
            throw BitmapError();
        }
        header.bitCount = file.u16(fileHeaderSize + 10);
        header.paletteOffset = fileHeaderSize + coreHeaderSize;
        header.paletteEntrySize = 3;
        return header;
    }
    if (headerSize < infoHeaderSize || headerSize > 4096) {
        throw BitmapError();
    }
    header.width = file.i32(fileHeaderSize + 4);
    header.height = file.i32(fileHeaderSize + 8);
    if (file.u16(fileHeaderSize + 12) != 1) {
        throw BitmapError();
    }
    header.bitCount = file.u16(fileHeaderSize + 14);
    header.compression = file.u32(fileHeaderSize + 16);
    header.colourCount = file.u32(fileHeaderSize + 32);
    header.paletteOffset = fileHeaderSize + headerSize;
    if (header.compression == bitFields) {
        // Version 2 and later headers hold the masks; a plain info header is followed by them.
        std::size_t masksAt = fileHeaderSize + infoHeaderSize;
        if (headerSize == infoHeaderSize) {
            // The three 4 byte masks lie between the header and the palette.
            header.paletteOffset += 12;
        }
        for (auto &mask : header.masks) {
            mask = file.u32(masksAt);
            masksAt += 4;
        }
    }
    return header;
}

void checkHeader(const Header &header)
{
    const int bits = header.bitCount;
    if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32) {
        throw BitmapError();
    }
    if (header.compression != uncompressed
        && !(header.compression == bitFields && (bits == 16 || bits == 32))) {
        throw BitmapError();
    }
    const std::int64_t rows = header.height < 0 ? -header.height : header.height;
    // Must pass before decodeBmp multiplies the sides and allocates the pixels.
    if (header.width <= 0 || rows == 0 || header.width > maxBitmapSide || rows > maxBitmapSide) {
        throw BitmapError();
    }
}

std::vector<TColor> readPalette(const Reader &file, const Header &header)
{
    // Deeper pixels carry their colour themselves, so a colour count in the header is ignored.
    if (header.bitCount > 8) {
        return {};
    }
    const std::uint32_t full = 1u << header.bitCount;
    const std::uint32_t count = header.colourCount == 0 ? full : header.colourCount;
    // An index of bitCount bits cannot reach further: 4 bits allow at most 16 entries.
    if (count > full) {
        throw BitmapError();
    }
    std::vector<TColor> palette(count);
    for (std::uint32_t i = 0; i < count; ++i) {
        // Entries are stored blue, green, red; the fourth byte of the longer form is skipped.
        const std::size_t entry = header.paletteOffset + i * header.paletteEntrySize;
        palette[i] = rgb(file.u8(entry + 2), file.u8(entry + 1), file.u8(entry));
    }
    return palette;
}

} // namespace

BitmapError::BitmapError()
    : std::runtime_error("Bitmap image is not valid")
{}

Bitmap decodeBmp(std::span<const std::byte> bytes)
{
    const Reader file(bytes);
    const Header header = readHeader(file);
    checkHeader(header);
    const std::vector<TColor> palette = readPalette(file, header);

    const bool topDown = header.height < 0;
    Bitmap bitmap;
    bitmap.width = static_cast<int>(header.width);
    // Rows are padded to a multiple of 4 bytes: 3 pixels of 24 bits make 72 bits, and (72 + 31) /
    // 32 * 4 = 12 bytes.
    bitmap.height = static_cast<int>(topDown ? -header.height : header.height);
    const std::size_t stride
        = (std::size_t(bitmap.width) * std::size_t(header.bitCount) + 31) / 32 * 4;
    const std::size_t dataOffset = file.u32(10);
    // Done before the pixels are allocated, so a small file that claims a large picture fails
    // early.
    file.require(dataOffset, stride * std::size_t(bitmap.height));

    const bool fields = header.compression == bitFields;
    const std::uint32_t defaultMasks16[3] = {0x7C00, 0x03E0, 0x001F};
    const std::uint32_t defaultMasks32[3] = {0xFF0000, 0x00FF00, 0x0000FF};
    // Depths other than 16 and 32 get the second set too, but their pixels never pass through the
    // channels.
    const std::uint32_t *defaults = header.bitCount == 16 ? defaultMasks16 : defaultMasks32;
    const Channel red(fields ? *header.masks[0] : defaults[0]);
    const Channel green(fields ? *header.masks[1] : defaults[1]);
    const Channel blue(fields ? *header.masks[2] : defaults[2]);

    bitmap.pixels.resize(std::size_t(bitmap.width) * std::size_t(bitmap.height));
    for (int row = 0; row < bitmap.height; ++row) {
        // A positive height means the bottom row comes first: with 3 rows, row 0 is read from file
        // row 2.
        const int fileRow = topDown ? row : bitmap.height - 1 - row;
        const std::size_t rowStart = dataOffset + std::size_t(fileRow) * stride;
        TColor *out = &bitmap.pixels[std::size_t(row) * std::size_t(bitmap.width)];
        for (int x = 0; x < bitmap.width; ++x) {
            switch (header.bitCount) {
            case 1:
            case 4:
            case 8: {
                const std::size_t bit = std::size_t(x) * std::size_t(header.bitCount);
                const std::uint8_t byte = file.u8(rowStart + bit / 8);
                // The leftmost pixel sits in the highest bits. At 4 bits, x = 1 starts at bit 4 of
                // its byte and needs shift 8 - 4 - 4 = 0, the low half.
                const unsigned shift = 8 - header.bitCount - bit % 8;
                const std::uint32_t index = (byte >> shift) & ((1u << header.bitCount) - 1);
                // The palette may be shorter than the index range, when the header names fewer
                // colours.
                if (index >= palette.size()) {
                    throw BitmapError();
                }
                out[x] = palette[index];
                break;
            }
            case 16: {
                const std::uint32_t value = file.u16(rowStart + std::size_t(x) * 2);
                out[x] = rgb(red(value), green(value), blue(value));
                break;
            }
            case 24: {
                const std::size_t at = rowStart + std::size_t(x) * 3;
                out[x] = rgb(file.u8(at + 2), file.u8(at + 1), file.u8(at));
                break;
            }
            default: {
                // With the default masks the top byte belongs to no channel and is dropped.
                const std::uint32_t value = file.u32(rowStart + std::size_t(x) * 4);
                out[x] = rgb(red(value), green(value), blue(value));
                break;
            }
            }
        }
    }
    return bitmap;
}

} // namespace forms
