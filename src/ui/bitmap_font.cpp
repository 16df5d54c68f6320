// The proportional bitmap font read from a picture whose first row is a header of widths.
#include "ui/bitmap_font.hpp"

#include <algorithm>
#include <cstdint>
#include <string>

namespace ui {

platform::Image FontImage;

namespace {

constexpr std::uint32_t StoredTransparent = 0x00FF00FF;

// Header bytes live in row 0, four to a pixel in memory order blue, green, red, alpha.
int header_byte_count(const platform::Image& font) {
    if (font.width <= 0 || font.height <= 0) return 0;
    return font.width * 4;
}

int header_byte(const platform::Image& font, int index) {
    if (index < 0 || index >= header_byte_count(font)) return -1;
    const std::uint32_t pixel = font.pixels[static_cast<std::size_t>(index / 4)];
    return static_cast<int>((pixel >> (8 * (index % 4))) & 0xFF);
}

// The width byte of character c, or -1 when c is outside the font or its byte past the row.
int char_width(const platform::Image& font, unsigned char c) {
    const int first = header_byte(font, 1);
    const int last = header_byte(font, 2);
    if (first < 0 || last < 0 || c < first || c > last) return -1;
    return header_byte(font, 3 + (c - first));
}

bool font_usable(const platform::Image& font) {
    return font.height >= 2 && font.pixels.size() >= std::size_t(font.width) * std::size_t(font.height) &&
           header_byte(font, 0) == 0;
}

}  // namespace

void load_font() {
    FontImage = platform::create_image(FontImageWidth, FontImageHeight, platform::TransparentColour);
    platform::load_bmp(FontPath, FontImage);
}

void tint_font(int red, int green, int blue) {
    platform::ImageInfo info;
    if (!platform::image_info(FontImage, info) || info.pixels == nullptr || info.bytes_per_pixel != 4) {
        platform::print_line("Font error!");
        platform::print_line("w:" + std::to_string(info.width) + " h:" + std::to_string(info.height) +
                             " pitch:" + std::to_string(info.bytes_per_row));
        return;
    }
    const std::uint32_t colour = std::uint32_t(std::clamp(red, 0, 255)) << 16 |
                                 std::uint32_t(std::clamp(green, 0, 255)) << 8 |
                                 std::uint32_t(std::clamp(blue, 0, 255));
    auto* base = reinterpret_cast<std::uint8_t*>(info.pixels);
    for (int row = 1; row < info.height; ++row) {
        auto* pixel = reinterpret_cast<std::uint32_t*>(base + std::size_t(row) * std::size_t(info.bytes_per_row));
        // Every pixel written, the transparent ones with themselves: the compiler makes this a
        // vector blend, and the title recolours the whole font each frame.
        for (int x = 0; x < info.width; ++x) pixel[x] = pixel[x] != StoredTransparent ? colour : pixel[x];
    }
}

int font_text_width(std::string_view text) {
    int width = 0;
    for (char c : text) width += std::max(0, char_width(FontImage, static_cast<unsigned char>(c)));
    return width;
}

void draw_font_text(int x, int y, std::string_view text) {
    const platform::Image& font = FontImage;
    if (!font_usable(font)) return;
    const int first = header_byte(font, 1);
    const int last = header_byte(font, 2);

    // Where each character's glyph begins: the sum of the widths before it.
    int offsets[256] = {};
    int offset = 0;
    for (int c = first; c <= last; ++c) {
        offsets[c] = offset;
        offset += std::max(0, header_byte(font, 3 + (c - first)));
    }

    const platform::ImageInfo screen = platform::screen_info();
    std::uint32_t* frame = platform::screen_pixels();
    if (frame == nullptr) return;
    const int glyph_height = font.height - 1;
    int pen = x;
    for (char ch : text) {
        const unsigned char c = static_cast<unsigned char>(ch);
        const int width = char_width(font, c);
        if (width <= 0) continue;
        // Glyph columns past the picture's right edge do not exist: clip to the picture.
        const int source_x = offsets[c];
        const int columns = std::min(width, font.width - source_x);
        // The glyph's columns and rows that land on the screen.
        const int col_first = std::max(0, -pen);
        const int col_end = std::min(columns, screen.width - pen);
        const int row_first = std::max(0, -y);
        const int row_end = std::min(glyph_height, screen.height - y);
        for (int row = row_first; row < row_end; ++row) {
            const std::uint32_t* source =
                &font.pixels[std::size_t(row + 1) * std::size_t(font.width) + std::size_t(source_x)];
            auto* line = reinterpret_cast<std::uint32_t*>(reinterpret_cast<std::uint8_t*>(frame) +
                                                           std::size_t(y + row) * std::size_t(screen.bytes_per_row));
            for (int col = col_first; col < col_end; ++col) {
                const std::uint32_t pixel = source[col];
                line[pen + col] = (pixel & 0x00FFFFFF) == 0x00FF00FF ? line[pen + col] : pixel;
            }
        }
        pen += width;
    }
}

void draw_font_text_centred(int y, std::string_view text) {
    // (640 - width) / 2 rounded to the nearest whole number, halves to the even neighbour.
    const int twice = platform::ScreenWidth - font_text_width(text);
    int x = twice >= 0 ? twice / 2 : -((-twice + 1) / 2);  // floor
    if ((twice & 1) != 0 && (x & 1) != 0) ++x;
    draw_font_text(x, y, text);
}

}  // namespace ui
