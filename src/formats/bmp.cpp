// BMP decoding for every header version and pixel format paint programs write, and the
// 32-bit encoding the screenshot uses. Every read is bounds-checked against the file.
#include "formats/bmp.hpp"

#include <algorithm>
#include <array>
#include <bit>
#include <climits>

namespace formats {
namespace {

// Every decoded pixel is opaque.
constexpr Colour Black = 0xFF000000;

// Limit for each side on its own, so a long thin picture is refused even when its area is small:
// 40000 by 1 fails here though it has few pixels.
constexpr std::int64_t MaxSide = 1 << 15;

// The values are compared directly with the number stored in the file's header, so they must not
// be renumbered. Jpeg and Png are named but refused by valid_format.
enum Compression : std::uint32_t {
    Rgb = 0,
    Rle8 = 1,
    Rle4 = 2,
    BitFields = 3,
    Jpeg = 4,
    Png = 5,
    AlphaBitFields = 6,
};

// A bounds-checked view of the file's bytes.
struct Bytes {
    const std::uint8_t* data;
    std::size_t size;

    // Subtracts instead of adding at + count, which could wrap round for a huge count and pass.
    // The readers below check nothing themselves, so each caller must first have covered the range
    // with this.
    bool has(std::size_t at, std::size_t count) const { return at <= size && count <= size - at; }
    std::uint32_t u8(std::size_t at) const { return data[at]; }
    // Built byte by byte, low byte first, so the result depends on neither the machine's byte
    // order nor the alignment of at.
    std::uint32_t u16(std::size_t at) const { return data[at] | (std::uint32_t(data[at + 1]) << 8); }
    std::uint32_t u32(std::size_t at) const { return u16(at) | (u16(at + 2) << 16); }
    std::int32_t s32(std::size_t at) const { return std::int32_t(u32(at)); }
};

// One colour channel given by a bit mask, scaled to 8 bits.
struct Channel {
    // With all three at zero the channel is absent. Otherwise mask == max << shift, which
    // make_channel sets up.
    std::uint32_t mask = 0;
    int shift = 0;
    std::uint32_t max = 0;  // the field's largest value

    std::uint32_t get(std::uint32_t value) const {
        if (max == 0) return 0;
        const std::uint32_t field = (value & mask) >> shift;
        // Adding max / 2 rounds to nearest. A 5-bit field of 16 gives (16 * 255 + 15) / 31 = 132,
        // and a full field always gives 255. The product is 64-bit because a wide mask would
        // overflow 32 bits.
        return std::uint32_t((std::uint64_t(field) * 255 + max / 2) / max);
    }
};

// False for a mask whose set bits are not one unbroken run.
bool make_channel(std::uint32_t mask, Channel& channel) {
    channel = {};
    // Leaves early because countr_zero(0) is 32, and shifting a 32-bit value by 32 is undefined.
    // An empty mask is accepted as an absent channel; read_masks decides which channels may be
    // absent.
    if (mask == 0) return true;
    const int shift = std::countr_zero(mask);
    const std::uint32_t field = mask >> shift;
    // An unbroken run shifted down is all ones, so adding one clears every bit of it: 0x1F & 0x20
    // is 0. A mask with a gap keeps a bit: 5 & 6 is 4.
    if ((field & (field + 1)) != 0) return false;
    channel.mask = mask;
    channel.shift = shift;
    channel.max = field;
    return true;
}

// The header reduced to one form whatever its version. read_header fills it, and the decoders rely
// on its limits on width and height without checking them again.
struct Header {
    std::int64_t width = 0;
    std::int64_t height = 0;  // always positive here
    bool top_down = false;
    int bits = 0;
    std::uint32_t compression = Rgb;
    std::uint32_t colours_used = 0;
    bool core = false;  // OS/2 1.x: 3-byte palette entries
    bool has_masks = false;
    std::array<std::uint32_t, 4> masks{};  // red, green, blue, alpha
    std::size_t after_header = 0;          // where the masks or the palette may start
};

// Picks the field layout by the header's own size, then applies the checks common to all versions.
// Whether bits and compression go together is left to valid_format. On false, h may be partly
// filled and must not be used.
bool read_header(const Bytes& file, Header& h) {
    if (!file.has(0, 18) || file.data[0] != 'B' || file.data[1] != 'M') return false;
    const std::uint32_t header_size = file.u32(14);
    // Covers every field read below, because each one is read only when header_size is large
    // enough to contain it. The colour count at 46 to 49, for instance, needs 14 + 36 = 50 bytes.
    if (!file.has(14, header_size)) return false;
    std::int64_t height = 0;
    if (header_size == 12) {
        h.core = true;
        h.width = file.u16(18);
        height = file.u16(20);  // unsigned: OS/2 1.x pictures are always bottom-up
        h.bits = int(file.u16(24));
    } else if (header_size >= 16 && header_size <= 64) {
        h.width = file.s32(18);
        height = file.s32(22);
        h.bits = int(file.u16(28));
        if (header_size >= 20) h.compression = file.u32(30);
        if (header_size >= 36) h.colours_used = file.u32(46);
        const bool os2 = header_size != 40 && header_size != 52 && header_size != 56;
        // OS/2 2.x numbers Huffman 1-D and RLE24 as 3 and 4; we decode neither.
        if (os2 && h.compression >= 3) return false;
        if (header_size >= 52) {
            h.has_masks = true;
            for (int i = 0; i < 3; ++i) h.masks[std::size_t(i)] = file.u32(std::size_t(54 + 4 * i));
            if (header_size >= 56) h.masks[3] = file.u32(66);
        }
    } else if (header_size == 108 || header_size == 124) {
        h.width = file.s32(18);
        height = file.s32(22);
        h.bits = int(file.u16(28));
        h.compression = file.u32(30);
        h.colours_used = file.u32(46);
        h.has_masks = true;
        for (int i = 0; i < 4; ++i) h.masks[std::size_t(i)] = file.u32(std::size_t(54 + 4 * i));
    } else {
        return false;
    }
    h.after_header = 14 + std::size_t(header_size);
    // Bit fields that follow a 40-byte header instead of living in it.
    if (header_size == 40 && (h.compression == BitFields || h.compression == AlphaBitFields)) {
        const std::size_t count = h.compression == AlphaBitFields ? 4 : 3;
        if (!file.has(h.after_header, 4 * count)) return false;
        h.has_masks = true;
        // Clears the fourth mask too, so with only three masks in the file alpha stays 0 and
        // from_masks makes the pixels opaque.
        h.masks = {};
        for (std::size_t i = 0; i < count; ++i) h.masks[i] = file.u32(h.after_header + 4 * i);
        // The palette or pixels can start only after these masks: three of them move the mark from
        // 54 to 66.
        h.after_header += 4 * count;
    }
    if (height == 0 || height == INT32_MIN || h.width <= 0) return false;
    // A negative height means the rows are stored top first. The sign is kept here and only the
    // positive size goes on, so later code need not think about it.
    h.top_down = height < 0;
    h.height = height < 0 ? -height : height;
    if (h.width > MaxSide || h.height > MaxSide || h.width * h.height > MaxBmpPixels) return false;
    return true;
}

// Run-length codes are tied to one depth each and masks to 16 or 32 bits. decode_plain's switch on
// bits has no default, so a depth added here needs a case there.
bool valid_format(const Header& h) {
    switch (h.compression) {
        case Rgb:
            return h.bits == 1 || h.bits == 2 || h.bits == 4 || h.bits == 8 || h.bits == 16 || h.bits == 24 ||
                   h.bits == 32;
        case Rle8: return h.bits == 8;
        case Rle4: return h.bits == 4;
        case BitFields:
        case AlphaBitFields: return h.bits == 16 || h.bits == 32;
        default: return false;  // JPEG, PNG and anything newer
    }
}

// Reads the palette into colours; count of entries actually present.
bool read_palette(const Bytes& file, const Header& h, std::size_t pixel_offset, std::array<Colour, 256>& palette,
                  int& count) {
    count = 0;
    if (h.bits > 8) return true;
    const std::size_t entry = h.core ? 3 : 4;
    const std::size_t full = std::size_t(1) << h.bits;
    std::size_t wanted = full;
    // Number of whole entries that fit between the header and the pixels. The test comes first
    // because the subtraction is unsigned and would wrap.
    const std::size_t room = pixel_offset >= h.after_header ? (pixel_offset - h.after_header) / entry : 0;
    if (h.colours_used != 0) {
        if (h.colours_used > 256) return false;
        wanted = std::min<std::size_t>(h.colours_used, full);
        // A stated colour count is held to strictly, while a count of 0 means a full palette, cut
        // to the room there is. A 4-bit file with 32 bytes of room gets 8 entries, and indexes 8
        // to 15 then show black.
        if (wanted > room) return false;
    } else {
        wanted = std::min(full, room);  // a short palette ends where the pixels begin
    }
    if (!file.has(h.after_header, wanted * entry)) return false;
    for (std::size_t i = 0; i < wanted; ++i) {
        const std::size_t at = h.after_header + i * entry;
        // Entries are stored blue, green, red. The fourth byte of the longer entries is skipped.
        palette[i] = Black | (file.u8(at + 2) << 16) | (file.u8(at + 1) << 8) | file.u8(at);
    }
    count = int(wanted);
    return true;
}

struct Masks {
    Channel red, green, blue, alpha;
};

bool read_masks(const Header& h, Masks& m) {
    std::array<std::uint32_t, 4> masks = h.masks;
    const bool fields = h.compression == BitFields || h.compression == AlphaBitFields;
    if (!fields) {
        // Uncompressed 16-bit pixels use fixed masks of five bits per colour, with the top bit
        // ignored.
        if (h.bits == 16) masks = {0x7C00, 0x03E0, 0x001F, 0};
        else return true;  // 24 and 32 bits read their bytes directly
    }
    if (masks[0] == 0 || masks[1] == 0 || masks[2] == 0) return false;
    if (h.bits == 16) {
        for (std::uint32_t mask : masks) {
            if (mask > 0xFFFF) return false;
        }
    }
    for (std::size_t i = 0; i < 4; ++i) {
        for (std::size_t j = i + 1; j < 4; ++j) {
            // Two channels may not share a bit. An alpha mask of 0 overlaps nothing, so a missing
            // alpha passes.
            if (masks[i] & masks[j]) return false;
        }
    }
    return make_channel(masks[0], m.red) && make_channel(masks[1], m.green) && make_channel(masks[2], m.blue) &&
           make_channel(masks[3], m.alpha);
}

Colour from_masks(const Masks& m, std::uint32_t value) {
    const std::uint32_t alpha = m.alpha.mask ? m.alpha.get(value) : 0xFF;
    return (alpha << 24) | (m.red.get(value) << 16) | (m.green.get(value) << 8) | m.blue.get(value);
}

// Index in the output of the first pixel of a stored row. The output has its top row first, so in
// a bottom-up picture of height 3 stored row 0 lands at 2 * width.
std::size_t row_index(const Header& h, std::int64_t file_row) {
    const std::int64_t y = h.top_down ? file_row : h.height - 1 - file_row;
    return std::size_t(y * h.width);
}

bool decode_plain(const Bytes& file, const Header& h, std::size_t offset, const std::array<Colour, 256>& palette,
                  int palette_count, std::vector<Colour>& out) {
    // Rows are padded to a multiple of 4 bytes. Three 24-bit pixels take 72 bits: (72 + 31) / 32 =
    // 3 words, so 12 bytes, of which 9 are used.
    const std::int64_t stride = (h.width * h.bits + 31) / 32 * 4;
    if (!file.has(offset, std::size_t(stride * h.height))) return false;
    Masks masks;
    if (!read_masks(h, masks)) return false;
    const bool keep_alpha = h.bits == 32 && h.compression == Rgb;
    for (std::int64_t row = 0; row < h.height; ++row) {
        const std::uint8_t* src = file.data + offset + std::size_t(row * stride);
        Colour* dst = out.data() + row_index(h, row);
        for (std::int64_t x = 0; x < h.width; ++x) {
            Colour colour = Black;
            switch (h.bits) {
                case 1:
                case 2:
                case 4:
                case 8: {
                    const std::int64_t bit = x * h.bits;
                    // The leftmost pixel sits in the highest bits of its byte. With 2 bits and x =
                    // 5, bit is 10, so the pixel is in byte 1 and shift is 8 - 2 - 2 = 4.
                    const int shift = 8 - h.bits - int(bit % 8);
                    const int index = (src[bit / 8] >> shift) & ((1 << h.bits) - 1);
                    // An index past the palette shows black, as viewers do.
                    colour = index < palette_count ? palette[std::size_t(index)] : Black;
                    break;
                }
                case 16: colour = from_masks(masks, std::uint32_t(src[2 * x] | (src[2 * x + 1] << 8))); break;
                case 24:
                    colour = Black | (std::uint32_t(src[3 * x + 2]) << 16) | (std::uint32_t(src[3 * x + 1]) << 8) |
                             src[3 * x];
                    break;
                case 32: {
                    const std::uint32_t value = std::uint32_t(src[4 * x]) | (std::uint32_t(src[4 * x + 1]) << 8) |
                                                (std::uint32_t(src[4 * x + 2]) << 16) |
                                                (std::uint32_t(src[4 * x + 3]) << 24);
                    // Plain 32-bit files keep their fourth byte as stored: the font's header row needs it.
                    colour = keep_alpha ? value : from_masks(masks, value);
                    break;
                }
            }
            dst[x] = colour;
        }
    }
    return true;
}

// Run-length coded 8- and 4-bit pixels; anything the runs leave unset stays black.
bool decode_rle(const Bytes& file, const Header& h, std::size_t offset, const std::array<Colour, 256>& palette,
                int palette_count, std::vector<Colour>& out) {
    const bool four = h.bits == 4;
    auto colour_of = [&](std::uint32_t index) { return int(index) < palette_count ? palette[index] : Black; };
    std::int64_t x = 0;
    std::int64_t row = 0;
    std::size_t at = offset;
    auto put = [&](std::uint32_t index) {
        // The only guard on writes to out. A run never wraps to the next row: one pixel too many
        // fails the whole picture.
        if (x >= h.width || row >= h.height) return false;
        out[row_index(h, row) + std::size_t(x)] = colour_of(index);
        ++x;
        return true;
    };
    // Each pass consumes at least two bytes, so even a stream made of nothing but line ends
    // finishes when the file does.
    while (true) {
        if (!file.has(at, 2)) return false;  // no end-of-picture mark
        const std::uint32_t count = file.u8(at);
        const std::uint32_t value = file.u8(at + 1);
        at += 2;
        if (count > 0) {
            for (std::uint32_t i = 0; i < count; ++i) {
                // In 4-bit runs the two halves of value alternate, high half first: count 5 with
                // value 0x3A gives 3, A, 3, A, 3.
                const std::uint32_t index = four ? ((i % 2 == 0) ? value >> 4 : value & 15) : value;
                if (!put(index)) return false;
            }
            continue;
        }
        if (value == 0) {  // end of line
            x = 0;
            ++row;
        } else if (value == 1) {  // end of picture
            return true;
        } else if (value == 2) {  // delta
            if (!file.has(at, 2)) return false;
            x += file.u8(at);
            row += file.u8(at + 1);
            at += 2;
            // Standing just past the last column or at the start of the row below the picture is
            // allowed, since an end mark may follow. Writing a pixel there would still fail in
            // put.
            if (x > h.width || row > h.height || (row == h.height && x > 0)) return false;
        } else {  // absolute run of value pixels, padded to a 16-bit boundary
            const std::size_t bytes = four ? (value + 1) / 2 : value;
            // Five 4-bit pixels take 3 bytes and are padded to 4. Skipping only 3 would read the
            // padding as the next count.
            const std::size_t padded = (bytes + 1) / 2 * 2;
            if (!file.has(at, padded)) return false;
            for (std::uint32_t i = 0; i < value; ++i) {
                const std::uint32_t byte = file.u8(at + (four ? i / 2 : i));
                const std::uint32_t index = four ? ((i % 2 == 0) ? byte >> 4 : byte & 15) : byte;
                if (!put(index)) return false;
            }
            at += padded;
        }
    }
}

void put32(std::vector<std::uint8_t>& out, std::size_t at, std::uint32_t v) {
    out[at] = std::uint8_t(v);
    out[at + 1] = std::uint8_t(v >> 8);
    out[at + 2] = std::uint8_t(v >> 16);
    out[at + 3] = std::uint8_t(v >> 24);
}

}  // namespace

// Runs only the header checks, so true does not promise that decode_bmp will accept the file. It
// also returns false for sizes over the built-in limits, and leaves width and height alone on
// failure.
bool bmp_declared_size(const std::uint8_t* data, std::size_t size, std::int64_t& width, std::int64_t& height) {
    if (data == nullptr) return false;
    Header h;
    if (!read_header(Bytes{data, size}, h)) return false;
    width = h.width;
    height = h.height;
    return true;
}

bool decode_bmp(const std::uint8_t* data, std::size_t size, Image& image, std::int64_t max_pixels) {
    if (data == nullptr) return false;
    const Bytes file{data, size};
    Header h;
    // max_pixels can only tighten the limit: read_header has already refused anything above
    // MaxBmpPixels.
    if (!read_header(file, h) || !valid_format(h) || h.width * h.height > max_pixels) return false;
    const std::size_t pixel_offset = file.u32(10);
    if (pixel_offset < h.after_header || pixel_offset >= size) return false;
    std::array<Colour, 256> palette{};
    int palette_count = 0;
    if (!read_palette(file, h, pixel_offset, palette, palette_count)) return false;

    const bool run_length = h.compression == Rle8 || h.compression == Rle4;
    const std::int64_t stride = (h.width * h.bits + 31) / 32 * 4;
    // Run-length data has no size that can be known beforehand, so only plain pixels can be
    // checked here. decode_rle checks its input as it goes.
    if (!run_length && !file.has(pixel_offset, std::size_t(stride * h.height))) return false;  // before allocating
    std::vector<Colour> pixels(std::size_t(h.width * h.height), Black);
    const bool ok = run_length ? decode_rle(file, h, pixel_offset, palette, palette_count, pixels)
                               : decode_plain(file, h, pixel_offset, palette, palette_count, pixels);
    if (!ok) return false;
    // Image is first touched here, after everything that can refuse the file, so a failed decode
    // leaves the caller's picture as it was.
    image.width = int(h.width);
    image.height = int(h.height);
    image.pixels = std::move(pixels);
    return true;
}

std::vector<std::uint8_t> encode_bmp(int width, int height, const std::uint32_t* pixels) {
    if (width <= 0 || height <= 0 || pixels == nullptr) return {};
    const std::size_t pixel_bytes = std::size_t(width) * std::size_t(height) * 4;
    // 54 is the 14-byte file header plus the 40-byte picture header. Zero filling sets the fields
    // not written below, among them compression, where 0 means uncompressed.
    std::vector<std::uint8_t> out(54 + pixel_bytes, 0);
    out[0] = 'B';
    out[1] = 'M';
    put32(out, 2, std::uint32_t(out.size()));
    put32(out, 10, 54);
    put32(out, 14, 40);
    put32(out, 18, std::uint32_t(width));
    put32(out, 22, std::uint32_t(height));
    out[26] = 1;
    out[28] = 32;
    put32(out, 34, std::uint32_t(pixel_bytes));
    put32(out, 38, 2835);
    put32(out, 42, 2835);
    std::size_t at = 54;
    // A positive height in the header means bottom row first, so the rows are written from last to
    // first. Four-byte pixels always fill whole words, so no row padding is needed.
    for (int y = height - 1; y >= 0; --y) {
        const std::uint32_t* row = pixels + std::size_t(y) * std::size_t(width);
        for (int x = 0; x < width; ++x, at += 4) put32(out, at, row[x]);
    }
    return out;
}

}  // namespace formats
