// The BMP reader on every variant paint programs write, and on files that lie or break off.
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "formats/bmp.hpp"

namespace {

using formats::Image;

// A BMP file described field by field, so a case can write any header version and any lie.
struct Bmp {
    // build lays the file out from this size: 12 gives 16-bit width and height, and larger sizes
    // gain fields only as far as they reach.
    std::uint32_t header_size = 40;
    std::int32_t width = 0;
    // Negative means the rows are stored top first, so such a case must also pack its pixels with
    // top_down set.
    std::int32_t height = 0;
    std::uint16_t bits = 24;
    std::uint32_t compression = 0;
    // Reaches the file only when the header is 36 bytes or longer; in shorter ones the palette
    // length has to follow from the pixel offset.
    std::uint32_t colours_used = 0;
    std::vector<std::uint32_t> palette;  // &h00RRGGBB
    bool core_palette = false;           // 3-byte entries
    std::vector<std::uint32_t> masks;    // inside a 52+ byte header, or after a 40-byte one
    std::vector<std::uint8_t> pixels;    // as stored
    std::uint32_t gap = 0;               // bytes between the palette and the pixels
    std::int64_t offset_shift = 0;       // moves the stated pixel offset
    // Cut after the size field is written, so the file still states its full length.
    std::size_t truncate = 0;            // bytes cut off the end
};

// Palette, masks and pixels stay empty for the caller to fill. Mind the order of the last two
// arguments: the colour count comes before the header size.
Bmp bmp(std::int32_t width, std::int32_t height, std::uint16_t bits, std::uint32_t compression = 0,
        std::uint32_t colours_used = 0, std::uint32_t header_size = 40) {
    Bmp b;
    b.header_size = header_size;
    b.width = width;
    b.height = height;
    b.bits = bits;
    b.compression = compression;
    b.colours_used = colours_used;
    return b;
}

// Writes the lowest byte first, as BMP stores numbers: 0x102030 in 3 bytes becomes 30 20 10, which
// is blue, green, red. The vector must already reach at + bytes, because nothing here grows it.
void put(std::vector<std::uint8_t>& out, std::size_t at, std::uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) out[at + std::size_t(i)] = std::uint8_t(v >> (8 * i));
}

// Appends the parts in file order, so each part's position follows from the sizes before it. The
// header must be 12 bytes or at least 16, as the fields up to the bit count are written without a
// length check.
std::vector<std::uint8_t> build(const Bmp& b) {
    // 14 bytes of file header come before the sized header. Fields that are not written below stay
    // zero.
    std::vector<std::uint8_t> out(14 + b.header_size, 0);
    out[0] = 'B';
    out[1] = 'M';
    put(out, 14, b.header_size, 4);
    if (b.header_size == 12) {
        put(out, 18, std::uint32_t(b.width), 2);
        put(out, 20, std::uint32_t(b.height), 2);
        put(out, 22, 1, 2);
        put(out, 24, b.bits, 2);
    } else {
        put(out, 18, std::uint32_t(b.width), 4);
        put(out, 22, std::uint32_t(b.height), 4);
        put(out, 26, 1, 2);
        put(out, 28, b.bits, 2);
        // The field takes file bytes 30 to 33, so the header must be at least 34 - 14 = 20 bytes
        // long. A 16-byte header ends just before it. The colour count ends at byte 50 and so
        // needs 36.
        if (b.header_size >= 20) put(out, 30, b.compression, 4);
        if (b.header_size >= 36) put(out, 46, b.colours_used, 4);
        if (b.header_size >= 52) {
            // Stops at the end of the header: 52 bytes end at file byte 66 and hold three masks,
            // while 56 bytes have room for the fourth, alpha.
            for (std::size_t i = 0; i < b.masks.size() && 54 + 4 * i + 4 <= out.size(); ++i) {
                put(out, 54 + 4 * i, b.masks[i], 4);
            }
        }
    }
    // Here the masks also begin at byte 54, but they lie behind the header and lengthen the file,
    // so they must be added before the palette.
    if (b.header_size == 40) {
        for (std::uint32_t mask : b.masks) {
            out.resize(out.size() + 4);
            put(out, out.size() - 4, mask, 4);
        }
    }
    for (std::uint32_t colour : b.palette) {
        const int entry = b.core_palette ? 3 : 4;
        out.resize(out.size() + std::size_t(entry));
        put(out, out.size() - std::size_t(entry), colour, entry);
    }
    out.resize(out.size() + b.gap, 0xEE);
    // At this moment the size of out is where the pixels will start, so this has to run before
    // they are appended. The sum is done in 64 bits so that a negative shift works.
    put(out, 10, std::uint32_t(std::int64_t(out.size()) + b.offset_shift), 4);
    out.insert(out.end(), b.pixels.begin(), b.pixels.end());
    put(out, 2, std::uint32_t(out.size()), 4);
    // The min keeps the subtraction from wrapping when a case cuts more than there is.
    out.resize(out.size() - std::min(b.truncate, out.size()));
    return out;
}

// Packs pixel values (top row first) into stored rows padded to 4 bytes, bottom-up unless top_down.
std::vector<std::uint8_t> pack(int width, int bits, const std::vector<std::vector<std::uint32_t>>& rows,
                               bool top_down = false) {
    // Rounds a row up to whole 32-bit words: 3 pixels of 24 bits are 72 bits, (72 + 31) / 32 = 3
    // words, 12 bytes.
    const std::size_t stride = std::size_t((width * bits + 31) / 32 * 4);
    std::vector<std::uint8_t> out;
    for (std::size_t r = 0; r < rows.size(); ++r) {
        const auto& row = rows[top_down ? r : rows.size() - 1 - r];
        std::vector<std::uint8_t> bytes(stride, 0);
        for (int x = 0; x < width; ++x) {
            const std::uint32_t v = row[std::size_t(x)];
            if (bits < 8) {
                const int bit = x * bits;
                // The leftmost pixel goes into the highest bits. With 2 bits, x = 1 starts at bit
                // 2 and is shifted by 8 - 2 - 2 = 4. A value too large for its bits would spill
                // into its neighbour.
                bytes[std::size_t(bit / 8)] |= std::uint8_t(v << (8 - bits - bit % 8));
            } else {
                for (int i = 0; i < bits / 8; ++i) bytes[std::size_t(x * bits / 8 + i)] = std::uint8_t(v >> (8 * i));
            }
        }
        out.insert(out.end(), bytes.begin(), bytes.end());
    }
    return out;
}

// Lets a failed comparison print both pixels as eight hex digits, where the channels can be read
// off, instead of as decimal numbers.
std::string hex(std::uint32_t v) {
    char text[16];
    std::snprintf(text, sizeof text, "%08X", v);
    return text;
}

// Width and height are those of the decoded picture, so height is positive even where the file
// states a negative one. Expected pixels are 0xAARRGGBB.
struct GoodCase {
    const char* name;
    Bmp file;
    int width;
    int height;
    std::vector<std::uint32_t> expected;  // top row first
};

// Both the decoding test and the prefix test use these. A new case must not carry bytes the reader
// can do without at its end, since the prefix test expects the file to be refused when even one
// byte is missing.
std::vector<GoodCase> good_cases() {
    std::vector<GoodCase> cases;
    const std::vector<std::uint32_t> four = {0x000000, 0xFF0000, 0x00FF00, 0x0000FF};
    {
        Bmp b = bmp(3, 2, 1, 0, 0, 12);
        b.palette = {0x102030, 0xA0B0C0};
        b.core_palette = true;
        b.pixels = pack(3, 1, {{1, 0, 1}, {0, 1, 1}});
        cases.push_back({"os2 core 1-bit, 3-byte palette",
                         b,
                         3,
                         2,
                         {0xFFA0B0C0, 0xFF102030, 0xFFA0B0C0, 0xFF102030, 0xFFA0B0C0, 0xFFA0B0C0}});
    }
    {
        // A 12-byte header has no colour count, so the pixel offset bounds the palette: it starts
        // at 26, the pixels at 35, and (35 - 26) / 3 leaves three entries.
        Bmp b = bmp(2, 1, 8, 0, 0, 12);
        b.palette = {0x111111, 0x222222, 0x333333};  // shorter than 256: ends where the pixels start
        b.core_palette = true;
        b.pixels = pack(2, 8, {{2, 1}});
        cases.push_back({"os2 core 8-bit, short palette", b, 2, 1, {0xFF333333, 0xFF222222}});
    }
    {
        // This header ends right after the bit count, so it states neither compression nor colour
        // count. Unlike the 12-byte one it has 32-bit sizes and 4-byte palette entries.
        Bmp b = bmp(2, 2, 4, 0, 0, 16);
        b.palette = four;
        b.pixels = pack(2, 4, {{3, 2}, {1, 0}});
        cases.push_back({"os2 2.x 16-byte header, 4-bit", b, 2, 2, {0xFF0000FF, 0xFF00FF00, 0xFFFF0000, 0xFF000000}});
    }
    {
        Bmp b = bmp(1, 2, 8, 0, 4, 64);
        b.palette = four;
        b.pixels = pack(1, 8, {{1}, {3}});
        cases.push_back({"os2 2.x 64-byte header, 8-bit", b, 1, 2, {0xFFFF0000, 0xFF0000FF}});
    }
    {
        Bmp b = bmp(5, 1, 2, 0, 3, 40);
        b.palette = {0x000000, 0x808080, 0xFFFFFF};
        // The first four pixels pack to 00 01 10 01, or 0x19, and the fifth opens a second byte.
        b.pixels = pack(5, 2, {{0, 1, 2, 1, 0}});
        cases.push_back(
            {"2-bit, three colours", b, 5, 1, {0xFF000000, 0xFF808080, 0xFFFFFFFF, 0xFF808080, 0xFF000000}});
    }
    {
        Bmp b = bmp(9, 1, 1, 0, 2, 40);
        b.palette = {0x000000, 0xFFFFFF};
        // Stored as 0x81 0x80 and two bytes of padding: the ninth pixel is the top bit of the
        // second byte.
        b.pixels = pack(9, 1, {{1, 0, 0, 0, 0, 0, 0, 1, 1}});
        std::vector<std::uint32_t> want(9, 0xFF000000);
        want[0] = want[7] = want[8] = 0xFFFFFFFF;
        cases.push_back({"1-bit across a byte boundary", b, 9, 1, want});
    }
    {
        Bmp b = bmp(3, 1, 8, 0, 2, 40);
        b.palette = {0x123456, 0x654321};
        b.pixels = pack(3, 8, {{1, 0, 200}});
        cases.push_back({"8-bit index past the palette shows black", b, 3, 1, {0xFF654321, 0xFF123456, 0xFF000000}});
    }
    {
        Bmp b = bmp(4, 1, 4, 0, 2, 40);
        b.palette = {0x0000FF, 0x00FF00};
        // Both 15, the largest index 4 bits can hold, and 2, the first one past the palette, must
        // come out as opaque black.
        b.pixels = pack(4, 4, {{1, 15, 0, 2}});
        cases.push_back({"4-bit index past a two-colour palette shows black",
                         b,
                         4,
                         1,
                         {0xFF00FF00, 0xFF000000, 0xFF0000FF, 0xFF000000}});
    }
    {
        Bmp b = bmp(3, 1, 8, 1, 2, 40);
        b.palette = {0x0000FF, 0x00FF00};
        // Two pixels of index 1, one pixel of index 9, then 0 1 for the end of the picture.
        b.pixels = {2, 1, 1, 9, 0, 1};
        cases.push_back({"RLE8 index past the palette shows black", b, 3, 1, {0xFF00FF00, 0xFF00FF00, 0xFF000000}});
    }
    {
        Bmp b = bmp(2, -2, 8, 0, 2, 40);
        b.palette = {0x0000FF, 0x00FF00};
        b.pixels = pack(2, 8, {{1, 0}, {0, 0}}, true);
        cases.push_back({"8-bit top-down", b, 2, 2, {0xFF00FF00, 0xFF0000FF, 0xFF0000FF, 0xFF0000FF}});
    }
    {
        Bmp b = bmp(2, 1, 16, 0, 0, 40);
        // Five bits are scaled to eight with rounding: 16 * 255 / 31 = 131.6, which gives 132 or
        // 0x84.
        b.pixels = pack(2, 16, {{0x7C00, 0x0210}});  // red; green 16 of 31 + blue 16 of 31
        cases.push_back({"16-bit default 5-5-5", b, 2, 1, {0xFFFF0000, 0xFF008484}});
    }
    {
        Bmp b = bmp(3, 1, 16, 3, 0, 40);
        b.masks = {0xF800, 0x07E0, 0x001F};
        // Green has six bits here, so 32 * 255 / 63 = 129.5 gives 130 or 0x82. Scaling it as five
        // bits would show.
        b.pixels = pack(3, 16, {{0xF800, 0x07E0, 0x0400}});  // green 32 of 63
        cases.push_back({"16-bit 5-6-5 bit fields", b, 3, 1, {0xFFFF0000, 0xFF00FF00, 0xFF008200}});
    }
    {
        Bmp b = bmp(2, 1, 16, 6, 0, 40);
        b.masks = {0x0F00, 0x00F0, 0x000F, 0xF000};
        // In 0x8F00 alpha is 8 of 15, 8 * 17 = 136 or 0x88, and red is full. The result keeps
        // colour and alpha apart, with no premultiplying.
        b.pixels = pack(2, 16, {{0x8F00, 0xF00F}});
        cases.push_back({"16-bit 4-4-4-4 alpha bit fields", b, 2, 1, {0x88FF0000, 0xFF0000FF}});
    }
    // Widths 1, 2 and 3 take 3, 6 and 9 bytes a row and so need 1, 2 and 3 bytes of padding.
    for (int width = 1; width <= 3; ++width) {
        Bmp b = bmp(width, 2, 24, 0, 0, 40);
        std::vector<std::uint32_t> top, bottom, want;
        for (int x = 0; x < width; ++x) {
            // The three channels differ, so a swap of red and blue cannot pass unnoticed.
            top.push_back(0x010203u * std::uint32_t(x + 1));
            bottom.push_back(0x404040u + std::uint32_t(x));
        }
        b.pixels = pack(width, 24, {top, bottom});
        for (auto v : top) want.push_back(0xFF000000 | v);
        for (auto v : bottom) want.push_back(0xFF000000 | v);
        // GoodCase keeps only a pointer to the name, so it has to be a literal; text built in the
        // loop would be gone by the time the test prints it.
        cases.push_back({width == 1   ? "24-bit width 1"
                         : width == 2 ? "24-bit width 2"
                                      : "24-bit width 3",
                         b, width, 2, want});
    }
    {
        Bmp b = bmp(2, -2, 24, 0, 0, 40);
        b.pixels = pack(2, 24, {{0x111111, 0x222222}, {0x333333, 0x444444}}, true);
        cases.push_back({"24-bit top-down", b, 2, 2, {0xFF111111, 0xFF222222, 0xFF333333, 0xFF444444}});
    }
    {
        Bmp b = bmp(2, 1, 32, 0, 0, 40);
        // The first pixel has a fourth byte of 0 and must keep it, not turn opaque.
        b.pixels = pack(2, 32, {{0x00FF00FF, 0x1200C800}});
        cases.push_back({"32-bit plain keeps its fourth byte", b, 2, 1, {0x00FF00FF, 0x1200C800}});
    }
    {
        Bmp b = bmp(2, 1, 32, 3, 0, 40);
        b.masks = {0x3FF00000, 0x000FFC00, 0x000003FF};
        // Fields wider than eight bits are scaled down: 512 * 255 / 1023 = 127.6 gives 128 or
        // 0x80. Without an alpha mask the pixel is opaque.
        b.pixels = pack(2, 32, {{0x3FF00000, 0x00080200}});  // green 512 of 1023, blue 512 of 1023
        cases.push_back({"32-bit 10-10-10 bit fields", b, 2, 1, {0xFFFF0000, 0xFF008080}});
    }
    {
        Bmp b = bmp(2, 1, 32, 6, 0, 40);
        b.masks = {0x4, 0x2, 0x1, 0x8};
        // A field of one bit is either 0 or 255. 0xD is binary 1101: alpha, red and blue set,
        // green clear. 0x6 sets red and green and leaves alpha at 0.
        b.pixels = pack(2, 32, {{0xD, 0x6}});
        cases.push_back({"32-bit one-bit fields", b, 2, 1, {0xFFFF00FF, 0x00FFFF00}});
    }
    {
        Bmp b = bmp(1, 1, 32, 3, 0, 108);
        b.masks = {0x0000FF00, 0x00FF0000, 0xFF000000, 0x000000FF};
        // Red is taken from bits 8 to 15 (0x11), green from 16 to 23 (0x22), blue from 24 to 31
        // (0x33) and alpha from the lowest byte.
        b.pixels = pack(1, 32, {{0x332211FF}});
        cases.push_back({"version 4 header, byte-swapped masks", b, 1, 1, {0xFF112233}});
    }
    {
        Bmp b = bmp(1, 1, 16, 3, 0, 124);
        // An alpha mask of zero means there is no alpha, so the pixel must come out opaque and not
        // transparent.
        b.masks = {0xF800, 0x07E0, 0x001F, 0};
        b.pixels = pack(1, 16, {{0x001F}});
        cases.push_back({"version 5 header, 5-6-5", b, 1, 1, {0xFF0000FF}});
    }
    {
        Bmp b = bmp(1, 1, 32, 0, 0, 124);
        b.masks = {0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000};
        b.pixels = pack(1, 32, {{0x80102030}});
        cases.push_back({"version 5 header, plain 32-bit", b, 1, 1, {0x80102030}});
    }
    {
        Bmp b = bmp(1, 1, 16, 3, 0, 52);
        b.masks = {0xF800, 0x07E0, 0x001F};
        b.pixels = pack(1, 16, {{0xF800}});
        cases.push_back({"52-byte header with masks", b, 1, 1, {0xFFFF0000}});
    }
    {
        Bmp b = bmp(1, 1, 32, 6, 0, 56);
        b.masks = {0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000};
        b.pixels = pack(1, 32, {{0x40ABCDEF}});
        cases.push_back({"56-byte header with alpha mask", b, 1, 1, {0x40ABCDEF}});
    }
    {
        Bmp b = bmp(2, 1, 8, 0, 2, 40);
        b.palette = {0x0000FF, 0xFF0000};
        // The palette ends at byte 62 and the pixels start at 99, so a reader that assumes they
        // follow directly would take the 0xEE filler for indexes.
        b.gap = 37;
        b.pixels = pack(2, 8, {{1, 0}});
        cases.push_back({"gap between palette and pixels", b, 2, 1, {0xFFFF0000, 0xFF0000FF}});
    }
    {
        // 5 x 3, bottom row first: a run, an absolute run, end of line; a delta into the top row; a run; end.
        Bmp b = bmp(5, 3, 8, 1, 4, 40);
        b.palette = four;
        // 2 1 is two red. 0 3 is three literal indexes, 3 2 3, plus a zero that pads them to an
        // even count. 0 0 ends the line. 0 2 1 1 moves one right and one up, past the middle row,
        // and 2 3 puts two blue at columns 1 and 2. Skipped pixels show black.
        b.pixels = {2, 1, 0, 3, 3, 2, 3, 0, 0, 0, 0, 2, 1, 1, 2, 3, 0, 1};
        const std::uint32_t k = 0xFF000000, r = 0xFFFF0000, g = 0xFF00FF00, bl = 0xFF0000FF;
        cases.push_back(
            {"RLE8 runs, absolute, end of line, delta", b, 5, 3, {k, bl, bl, k, k, k, k, k, k, k, r, r, bl, g, bl}});
    }
    {
        Bmp b = bmp(5, 2, 4, 2, 4, 40);
        b.palette = four;
        // bottom row: run of 2 alternating 1,2; absolute 3 pixels 3,1,3; end of line; top: run 5 of 0x30; end
        b.pixels = {2, 0x12, 0, 3, 0x31, 0x30, 0, 0, 5, 0x30, 0, 1};
        const std::uint32_t k = 0xFF000000, r = 0xFFFF0000, g = 0xFF00FF00, bl = 0xFF0000FF;
        cases.push_back({"RLE4 runs, absolute, end of line", b, 5, 2, {bl, k, bl, k, bl, r, g, bl, r, bl}});
    }
    return cases;
}

TEST(BmpReader, DecodesEveryVariantToTheSamePixelsAViewerShows) {
    // KELVORA_BMP_SEEDS=DIR also writes each variant there, as seeds for the BMP fuzz target.
    const char* seeds = std::getenv("KELVORA_BMP_SEEDS");
    int seed = 0;
    for (const GoodCase& c : good_cases()) {
        SCOPED_TRACE(c.name);
        const auto bytes = build(c.file);
        if (seeds != nullptr) {
            // The temporary stream closes at the end of this statement, so the seed is complete on
            // disk even if the case then fails.
            std::ofstream(std::string(seeds) + "/variant-" + std::to_string(seed++) + ".bmp", std::ios::binary)
                .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        }
        Image image;
        ASSERT_TRUE(formats::decode_bmp(bytes.data(), bytes.size(), image));
        ASSERT_EQ(image.width, c.width);
        ASSERT_EQ(image.height, c.height);
        // Has to stop the test on a mismatch, because the loop below indexes both vectors by the
        // expected count.
        ASSERT_EQ(image.pixels.size(), c.expected.size());
        for (std::size_t i = 0; i < c.expected.size(); ++i) {
            EXPECT_EQ(hex(image.pixels[i]), hex(c.expected[i])) << "pixel " << i;
        }
    }
}

// Holds finished bytes and not a Bmp, since some cases damage the file after it is built.
struct BadCase {
    std::string name;
    std::vector<std::uint8_t> bytes;
};

// A valid file of 70 bytes, 54 of headers and two rows of 8, from which the bad cases then depart.
Bmp small24() {
    Bmp b = bmp(2, 2, 24, 0, 0, 40);
    b.pixels = pack(2, 24, {{1, 2}, {3, 4}});
    return b;
}

// A valid file of 66 bytes: the two colours fill bytes 54 to 61 and the pixels start at 62.
Bmp small8() {
    Bmp b = bmp(2, 1, 8, 0, 2, 40);
    b.palette = {0x0000FF, 0xFF0000};
    b.pixels = pack(2, 8, {{1, 0}});
    return b;
}

// Wraps the given code bytes unchanged in a picture 4 wide and 2 high, so the cases can run over
// either edge.
Bmp rle8(std::vector<std::uint8_t> data) {
    Bmp b = bmp(4, 2, 8, 1, 2, 40);
    b.palette = {0x0000FF, 0xFF0000};
    b.pixels = std::move(data);
    return b;
}

std::vector<BadCase> bad_cases() {
    std::vector<BadCase> cases;
    // Takes its own copy and changes it before build, so everything the change does not touch
    // stays consistent.
    auto with = [](Bmp b, auto change) {
        change(b);
        return build(b);
    };
    cases.push_back({"empty file", {}});
    {
        auto bytes = build(small24());
        bytes.resize(40);
        cases.push_back({"under 54 bytes", bytes});
    }
    {
        auto bytes = build(small24());
        bytes[0] = 'X';
        cases.push_back({"not BM", bytes});
    }
    cases.push_back({"unknown header size", with(small24(), [](Bmp& b) { b.header_size = 100; })});
    {
        auto bytes = build(small24());
        // Patched in the finished bytes, because build would size its buffer for the 8-byte header
        // and then write fields beyond it.
        bytes[14] = 8;
        cases.push_back({"header size below the smallest", bytes});
    }
    // 14 + 124 - 60 leaves 78 bytes: more than the 54 of a common header, yet less than the 138
    // this one claims.
    cases.push_back({"header past the end", with(small24(), [](Bmp& b) {
                         b.header_size = 124;
                         b.pixels.clear();
                         b.truncate = 60;
                     })});
    cases.push_back({"width 0", with(small24(), [](Bmp& b) { b.width = 0; })});
    cases.push_back({"negative width", with(small24(), [](Bmp& b) { b.width = -2; })});
    cases.push_back({"height 0", with(small24(), [](Bmp& b) { b.height = 0; })});
    // This value has no positive counterpart in 32 bits, so flipping its sign to get the row count
    // would overflow.
    cases.push_back({"height INT_MIN", with(small24(), [](Bmp& b) { b.height = INT_MIN; })});
    // In 32 bits the numbers would look right: a row's 0x40000001 * 24 bits wraps to 24, which is
    // 4 bytes, and four such rows are just the 16 pixel bytes the file has.
    cases.push_back({"byte count overflowing 32 bits", with(small24(), [](Bmp& b) {
                         b.width = 0x40000001;
                         b.height = 4;
                     })});
    cases.push_back({"absurd size", with(small24(), [](Bmp& b) {
                         b.width = 30000;
                         b.height = 30000;
                     })});
    for (int bits : {0, 3, 5, 6, 7, 64}) {
        cases.push_back(
            {"bit count " + std::to_string(bits), with(small24(), [bits](Bmp& b) { b.bits = std::uint16_t(bits); })});
    }
    cases.push_back({"JPEG inside", with(small24(), [](Bmp& b) { b.compression = 4; })});
    cases.push_back({"PNG inside", with(small24(), [](Bmp& b) { b.compression = 5; })});
    // Compression 3 means bit fields in the Windows headers but Huffman coding in the 64-byte OS/2
    // one, so the header size must decide.
    cases.push_back({"OS/2 Huffman 1-D", with(small24(), [](Bmp& b) {
                         b.header_size = 64;
                         b.bits = 1;
                         b.compression = 3;
                     })});
    cases.push_back({"RLE8 on a 24-bit file", with(small24(), [](Bmp& b) { b.compression = 1; })});
    cases.push_back({"bit fields on 8 bits", with(small8(), [](Bmp& b) { b.compression = 3; })});
    cases.push_back({"colour count above 256", with(small8(), [](Bmp& b) { b.colours_used = 257; })});
    // 200 entries would end at 54 + 800 = 854, far beyond the pixels at 62.
    cases.push_back({"colour count past the pixel offset", with(small8(), [](Bmp& b) { b.colours_used = 200; })});
    // Moving the offset to 2062 makes room for the 200 entries on paper, so the refusal must come
    // from the real length of 66 bytes.
    cases.push_back({"palette past the end of the file", with(small8(), [](Bmp& b) {
                         b.colours_used = 200;
                         b.offset_shift = 2000;
                     })});
    cases.push_back({"pixel offset inside the header", with(small24(), [](Bmp& b) { b.offset_shift = -20; })});
    cases.push_back({"pixel offset past the end", with(small24(), [](Bmp& b) { b.offset_shift = 500; })});
    // Takes the last row's two padding bytes and one byte of colour.
    cases.push_back({"short pixel data", with(small24(), [](Bmp& b) { b.truncate = 3; })});
    // At 16 bits the picture needs only 8 of its 16 pixel bytes, so there is data enough and the
    // empty red mask is what is wrong. The next mask cases work the same way.
    cases.push_back({"masks of zero", with(small24(), [](Bmp& b) {
                         b.bits = 16;
                         b.compression = 3;
                         b.masks = {0, 0x07E0, 0x1F};
                     })});
    cases.push_back({"overlapping masks", with(small24(), [](Bmp& b) {
                         b.bits = 16;
                         b.compression = 3;
                         // Red and green both claim bit 10, 0x0400.
                         b.masks = {0xFC00, 0x07E0, 0x1F};
                     })});
    cases.push_back({"broken mask", with(small24(), [](Bmp& b) {
                         b.bits = 32;
                         b.compression = 3;
                         // The red mask has a hole of four zero bits, so its field is not one run
                         // of bits.
                         b.masks = {0xF0F00000, 0xFF00, 0xFF};
                     })});
    cases.push_back({"16-bit mask wider than the pixel", with(small24(), [](Bmp& b) {
                         b.bits = 16;
                         b.compression = 3;
                         b.masks = {0x1F0000, 0x07E0, 0x1F};
                     })});
    // Bit fields are announced but no masks are given, and without pixels the file ends at byte
    // 54, where the first one should start.
    cases.push_back({"masks cut off", with(small24(), [](Bmp& b) {
                         b.bits = 16;
                         b.compression = 3;
                         b.pixels.clear();
                         b.truncate = 0;
                     })});
    cases.push_back({"RLE run past the row", build(rle8({5, 1, 0, 1}))});
    cases.push_back({"RLE absolute run past the row", build(rle8({0, 6, 1, 1, 1, 1, 1, 1, 0, 1}))});
    // Fills both rows, then starts a third one.
    cases.push_back({"RLE runs past the picture", build(rle8({4, 1, 0, 0, 4, 1, 0, 0, 1, 1, 0, 1}))});
    cases.push_back({"RLE delta past the end", build(rle8({0, 2, 1, 5, 0, 1}))});
    // Both rows are complete and only the closing 0 1 is missing; that alone must be enough to
    // refuse the file.
    cases.push_back({"RLE without an end", build(rle8({4, 1, 0, 0, 4, 1}))});
    cases.push_back({"RLE absolute run cut off", build(rle8({0, 4, 1, 1}))});
    return cases;
}

TEST(BmpReader, RefusesBrokenFilesAndLeavesTheImageUnchanged) {
    const char* seeds = std::getenv("KELVORA_BMP_SEEDS");  // broken files make seeds too
    int seed = 0;
    for (const BadCase& c : bad_cases()) {
        SCOPED_TRACE(c.name);
        if (seeds != nullptr) {
            std::ofstream(std::string(seeds) + "/broken-" + std::to_string(seed++) + ".bmp", std::ios::binary)
                .write(reinterpret_cast<const char*>(c.bytes.data()), std::streamsize(c.bytes.size()));
        }
        // Starts as a recognisable picture of one pixel, so a decoder that sets the size or the
        // pixels before it finds the fault is caught.
        Image image{1, 1, {0xFF64FF64}};
        EXPECT_FALSE(formats::decode_bmp(c.bytes.data(), c.bytes.size(), image));
        EXPECT_EQ(image.width, 1);
        EXPECT_EQ(image.height, 1);
        ASSERT_EQ(image.pixels.size(), 1u);
        EXPECT_EQ(image.pixels[0], 0xFF64FF64u);
    }
}

// Each cut from 0 bytes to one short of the whole must be refused, whatever part of the file it
// falls in. The full length is left out because it decodes.
TEST(BmpReader, EveryPrefixOfAGoodFileIsRefusedOrDecodedSafely) {
    for (const GoodCase& c : good_cases()) {
        const auto bytes = build(c.file);
        for (std::size_t n = 0; n < bytes.size(); ++n) {
            // Copies just n bytes, so a read past the cut leaves the vector and does not quietly
            // find the rest of the good file.
            std::vector<std::uint8_t> prefix(bytes.begin(), bytes.begin() + std::ptrdiff_t(n));
            Image image{1, 1, {0xFF64FF64}};
            EXPECT_FALSE(formats::decode_bmp(prefix.data(), prefix.size(), image)) << c.name << " cut at " << n;
        }
    }
}

TEST(BmpWriter, WritesAFileTheReaderReadsBackToTheSamePixels) {
    std::vector<std::uint32_t> pixels;
    // The largest product, 34 * 0x030507, stays below 0x1000000 and cannot carry into alpha. All
    // values differ, so swapped rows or columns would show.
    for (std::uint32_t i = 0; i < 7 * 5; ++i) pixels.push_back(0xFF000000u | (i * 0x030507u));
    pixels[3] = 0x00FF00FF;  // the fourth byte survives the round trip
    const auto bytes = formats::encode_bmp(7, 5, pixels.data());
    // 54 bytes of headers and four bytes a pixel, which need no row padding: 54 + 140 = 194.
    ASSERT_EQ(bytes.size(), 54u + 7 * 5 * 4);
    Image image;
    ASSERT_TRUE(formats::decode_bmp(bytes.data(), bytes.size(), image));
    EXPECT_EQ(image.width, 7);
    EXPECT_EQ(image.height, 5);
    EXPECT_EQ(image.pixels, pixels);
}

}  // namespace
