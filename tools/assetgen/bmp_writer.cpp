// Little-endian BMP writing with the plain 40-byte header.
#include "bmp_writer.hpp"
#include "file_writer.hpp"

namespace assetgen {
namespace {

// Builds the whole file in memory, headers first, then the palette if there is one, then the rows
// from the bottom up, and hands it to write_file in one go. Values are split into bytes by
// shifting, so the result does not depend on the machine's byte order. Mismatched sizes are
// refused before anything is written.
void put16(std::vector<std::uint8_t>& out, std::uint32_t v) {
    out.push_back(std::uint8_t(v));
    out.push_back(std::uint8_t(v >> 8));
}

void put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    put16(out, v & 0xFFFF);
    put16(out, v >> 16);
}

std::vector<std::uint8_t> headers(int width, int height, int bits, int colours, std::uint32_t pixel_bytes) {
    // Pixels start after the 14-byte file header, the 40-byte info header and four bytes per
    // colour: 54 without a palette, 1078 with 256 entries.
    const std::uint32_t offset = 14 + 40 + 4 * std::uint32_t(colours);
    std::vector<std::uint8_t> out;
    out.push_back('B');
    out.push_back('M');
    put32(out, offset + pixel_bytes);
    put32(out, 0);
    put32(out, offset);
    put32(out, 40);
    put32(out, std::uint32_t(width));
    put32(out, std::uint32_t(height));
    put16(out, 1);
    put16(out, std::uint32_t(bits));
    put32(out, 0);  // uncompressed
    put32(out, pixel_bytes);
    put32(out, 2835);  // 72 dpi
    put32(out, 2835);
    put32(out, std::uint32_t(colours));
    put32(out, 0);
    return out;
}

}  // namespace

bool write_bmp32(const std::filesystem::path& file, int width, int height, const std::vector<std::uint32_t>& pixels) {
    if (width <= 0 || height <= 0 || pixels.size() != std::size_t(width) * std::size_t(height)) return false;
    auto out = headers(width, height, 32, 0, std::uint32_t(width) * std::uint32_t(height) * 4);
    for (int y = height - 1; y >= 0; --y) {
        // The low byte goes first, so 0xAARRGGBB is stored as blue, green, red, alpha. Four-byte
        // pixels need no row padding.
        for (int x = 0; x < width; ++x) put32(out, pixels[std::size_t(y) * std::size_t(width) + std::size_t(x)]);
    }
    return write_file(file, out);
}

bool write_bmp8(const std::filesystem::path& file, int width, int height, const std::vector<std::uint8_t>& indices,
                const std::vector<std::uint32_t>& palette) {
    if (width <= 0 || height <= 0 || palette.empty() || palette.size() > 256 ||
        indices.size() != std::size_t(width) * std::size_t(height)) {
        return false;
    }
    // BMP rows are padded to a multiple of four bytes: a width of 5 takes 8, a width of 8 stays 8.
    const int row_bytes = (width + 3) / 4 * 4;
    auto out = headers(width, height, 8, int(palette.size()), std::uint32_t(row_bytes) * std::uint32_t(height));
    for (std::uint32_t colour : palette) put32(out, colour & 0x00FFFFFF);
    for (int y = height - 1; y >= 0; --y) {
        for (int x = 0; x < width; ++x) out.push_back(indices[std::size_t(y) * std::size_t(width) + std::size_t(x)]);
        for (int pad = width; pad < row_bytes; ++pad) out.push_back(0);
    }
    return write_file(file, out);
}

}  // namespace assetgen
