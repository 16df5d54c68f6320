// A small font picture for the tests: header row of widths, solid glyphs, written as a 32-bit BMP.
#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "formats/bmp.hpp"
#include "platform/graphics.hpp"
#include "support/headless.hpp"

namespace fixture {

inline constexpr std::uint32_t Clear = 0x00FF00FF;  // a transparent glyph pixel as stored
inline constexpr std::uint32_t Ink = 0xFFFFFFFF;    // a glyph pixel

// The fixture's widths: character c is 3 + c % 5 pixels wide, its last column left clear.
inline int glyph_width(int c) { return 3 + c % 5; }

struct FontSpec {
    int width = 1073;
    int height = 24;
    int version = 0;
    int first = 32;
    int last = 126;
    int fixed_width = 0;  // every character this wide when above 0
};

inline void set_header_byte(platform::Image& image, int index, int value) {
    std::uint32_t& pixel = image.pixels[static_cast<std::size_t>(index / 4)];
    const int shift = 8 * (index % 4);
    pixel = (pixel & ~(0xFFu << shift)) | (std::uint32_t(value & 0xFF) << shift);
}

inline int header_byte(const platform::Image& image, int index) {
    return int((image.pixels[static_cast<std::size_t>(index / 4)] >> (8 * (index % 4))) & 0xFF);
}

// Glyph rows 1..height-1: each glyph solid ink but for its last column.
inline platform::Image make_font(const FontSpec& spec = {}) {
    platform::Image image;
    image.width = spec.width;
    image.height = spec.height;
    image.pixels.assign(std::size_t(spec.width) * std::size_t(spec.height), Clear);
    for (int x = 0; x < spec.width; ++x) image.pixels[std::size_t(x)] = 0;
    set_header_byte(image, 0, spec.version);
    set_header_byte(image, 1, spec.first);
    set_header_byte(image, 2, spec.last);
    int offset = 0;
    for (int c = spec.first; c <= spec.last; ++c) {
        const int w = spec.fixed_width > 0 ? spec.fixed_width : glyph_width(c);
        if (3 + (c - spec.first) < spec.width * 4) set_header_byte(image, 3 + (c - spec.first), w);
        for (int col = 0; col + 1 < w; ++col) {
            if (offset + col >= spec.width) break;
            for (int row = 1; row < spec.height; ++row)
                image.pixels[std::size_t(row) * std::size_t(spec.width) + std::size_t(offset + col)] = Ink;
        }
        offset += w;
    }
    return image;
}

// Writes the picture as fonts/arial_16_white.bmp in a fresh program folder and points the
// headless host there; returns the folder.
inline std::string install_font(const platform::Image& image, const std::string& name = "ui_font_fixture") {
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / (name + "_" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder / "fonts");
    const std::vector<std::uint8_t> bytes = formats::encode_bmp(image.width, image.height, image.pixels.data());
    std::ofstream file(folder / "fonts" / "arial_16_white.bmp", std::ios::binary);
    file.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    file.close();
    headless::set_program_folder(folder.string());
    return folder.string();
}

}  // namespace fixture
