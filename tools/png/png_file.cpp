// PNG encoding with per-row filters and zlib, and the decoding of what it and others write.
#include "png_file.hpp"

#include <zlib.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

namespace png {
namespace {

constexpr std::uint8_t Signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

// Highest byte first, as PNG stores its numbers: 258 becomes 0, 0, 1, 2.
void put_u32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(std::uint8_t(v >> shift));
}
std::uint32_t get_u32(const std::uint8_t* p) {
    // Widened before shifting, because a byte promoted to int could run into the sign bit at 24
    // places.
    return std::uint32_t(p[0]) << 24 | std::uint32_t(p[1]) << 16 | std::uint32_t(p[2]) << 8 | p[3];
}

void put_chunk(std::vector<std::uint8_t>& out, const char* type, const std::vector<std::uint8_t>& data) {
    put_u32(out, std::uint32_t(data.size()));
    // Marked after the length is written: the checksum covers the type and the data but not the
    // length, which itself counts the data alone.
    const std::size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    put_u32(out, std::uint32_t(crc32(0, out.data() + start, uInt(out.size() - start))));
}

int paeth(int a, int b, int c) {
    const int p = a + b - c, pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
    // Ties go to a, then b, and both directions must agree on that order. With a = 10, b = 20, c =
    // 15, p is 15 and the distances are 5, 5 and 0, so c is chosen.
    return pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
}

// The byte a filter predicts for position i of a row (bpp bytes per pixel), prev the row above.
int predict(int filter, const std::uint8_t* row, const std::uint8_t* prev, std::size_t i, int bpp) {
    // The first pixel has no left neighbour and takes 0 for it. Row must hold true, unfiltered
    // bytes before position i, which decode ensures by filling it from left to right.
    const int a = i >= std::size_t(bpp) ? row[i - bpp] : 0, b = prev[i];
    const int c = i >= std::size_t(bpp) ? prev[i - bpp] : 0;
    switch (filter) {
        case 1: return a;
        case 2: return b;
        // Summed as int, so it does not wrap at 256: 255 and 254 give 254.
        case 3: return (a + b) / 2;
        case 4: return paeth(a, b, c);
        default: return 0;
    }
}

}  // namespace

std::vector<std::uint8_t> encode(const Picture& picture, bool keep_alpha) {
    const int width = picture.width, height = picture.height;
    // Every pixel index below relies on this match between size and pixel count.
    if (width <= 0 || height <= 0 || picture.pixels.size() != std::size_t(width) * std::size_t(height)) return {};
    const int bpp = keep_alpha ? 4 : 3;
    const std::size_t stride = std::size_t(width) * bpp;
    // The row above the first one counts as all zeros, here and in decode.
    std::vector<std::uint8_t> raw, filtered, previous(stride, 0), row(stride), trial(stride);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const std::uint32_t p = picture.pixels[std::size_t(y) * std::size_t(width) + std::size_t(x)];
            const std::uint8_t bytes[4] = {std::uint8_t(p >> 16), std::uint8_t(p >> 8), std::uint8_t(p),
                                           std::uint8_t(p >> 24)};
            // The bytes are in R, G, B, A order, so copying only three drops the alpha.
            std::memcpy(&row[std::size_t(x) * bpp], bytes, std::size_t(bpp));
        }
        // The filter with the smallest sum of signed residues, the usual choice of PNG writers.
        long best_cost = -1;
        for (int f = 0; f < 5; ++f) {
            long cost = 0;
            for (std::size_t i = 0; i < stride; ++i) {
                trial[i] = std::uint8_t(row[i] - predict(f, row.data(), previous.data(), i, bpp));
                // Read as signed, a residue of 250 is -6 and costs 6, since wrapped differences
                // are small in either direction. On a tie the lower filter number stays, because a
                // later one must be strictly cheaper.
                cost += std::abs(int(std::int8_t(trial[i])));
            }
            if (best_cost < 0 || cost < best_cost) {
                best_cost = cost;
                filtered.assign(trial.begin(), trial.end());
                filtered.insert(filtered.begin(), std::uint8_t(f));
            }
        }
        raw.insert(raw.end(), filtered.begin(), filtered.end());
        // The unfiltered row is kept, for that is what decode will have when it undoes the next
        // one.
        previous = row;
    }
    uLongf packed_size = compressBound(uLong(raw.size()));
    std::vector<std::uint8_t> packed(packed_size);
    // packed_size goes in as the room available and comes back as the bytes used, hence the
    // resize.
    if (compress2(packed.data(), &packed_size, raw.data(), uLong(raw.size()), 9) != Z_OK) return {};
    packed.resize(packed_size);

    std::vector<std::uint8_t> out(Signature, Signature + 8);
    std::vector<std::uint8_t> header;
    put_u32(header, std::uint32_t(width));
    put_u32(header, std::uint32_t(height));
    // 8 bits a channel, RGB or RGBA, deflate, per-row filters, no interlace
    header.insert(header.end(), {8, std::uint8_t(keep_alpha ? 6 : 2), 0, 0, 0});
    put_chunk(out, "IHDR", header);
    put_chunk(out, "IDAT", packed);
    put_chunk(out, "IEND", {});
    return out;
}

// Walks the chunks to take the size from IHDR and gather the IDAT data, then inflates it all at
// once and undoes the filters row by row. Other chunk types are skipped.
std::optional<Picture> decode(const std::vector<std::uint8_t>& bytes) {
    if (bytes.size() < 8 || std::memcmp(bytes.data(), Signature, 8) != 0) return std::nullopt;
    Picture picture;
    int bpp = 0;
    std::vector<std::uint8_t> packed;
    // Twelve bytes are a chunk's length, type and checksum, so the subtraction in the length test
    // cannot go below zero.
    for (std::size_t at = 8; at + 12 <= bytes.size();) {
        const std::uint32_t length = get_u32(&bytes[at]);
        if (length > bytes.size() - at - 12) return std::nullopt;
        const std::string type(bytes.begin() + long(at) + 4, bytes.begin() + long(at) + 8);
        const std::uint8_t* data = &bytes[at + 8];
        if (type == "IHDR") {
            const std::uint32_t width = get_u32(data), height = get_u32(data + 4);
            if (length != 13 || width == 0 || height == 0 || width > 16384 || height > 16384 || data[8] != 8 ||
                (data[9] != 2 && data[9] != 6) || data[12] != 0)
                return std::nullopt;
            picture.width = int(width);
            picture.height = int(height);
            bpp = data[9] == 2 ? 3 : 4;
        } else if (type == "IDAT") {
            // A writer may split the compressed stream over several IDAT chunks; only joined in
            // file order do they inflate.
            packed.insert(packed.end(), data, data + length);
        }
        at += 12 + length;
    }
    // Still 0 only if no IHDR was met.
    if (bpp == 0) return std::nullopt;
    const std::size_t stride = std::size_t(picture.width) * bpp;
    std::vector<std::uint8_t> raw((stride + 1) * std::size_t(picture.height));
    uLongf raw_size = uLongf(raw.size());
    // The size must match exactly: a stream that is too long fails in uncompress, and one that is
    // too short is caught by the comparison.
    if (uncompress(raw.data(), &raw_size, packed.data(), uLong(packed.size())) != Z_OK || raw_size != raw.size())
        return std::nullopt;
    picture.pixels.resize(std::size_t(picture.width) * std::size_t(picture.height));
    std::vector<std::uint8_t> previous(stride, 0), row(stride);
    for (int y = 0; y < picture.height; ++y) {
        const std::uint8_t* line = &raw[std::size_t(y) * (stride + 1)];
        // Needed because predict treats an unknown filter as no filter.
        if (line[0] > 4) return std::nullopt;
        for (std::size_t i = 0; i < stride; ++i)
            row[i] = std::uint8_t(line[1 + i] + predict(line[0], row.data(), previous.data(), i, bpp));
        for (int x = 0; x < picture.width; ++x) {
            const std::uint8_t* p = &row[std::size_t(x) * bpp];
            // Without an alpha byte the pixel is made fully opaque.
            const std::uint32_t alpha = bpp == 4 ? p[3] : 0xFF;
            picture.pixels[std::size_t(y) * std::size_t(picture.width) + std::size_t(x)] =
                alpha << 24 | std::uint32_t(p[0]) << 16 | std::uint32_t(p[1]) << 8 | p[2];
        }
        previous = row;
    }
    return picture;
}

}  // namespace png
