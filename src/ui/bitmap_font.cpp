// The proportional bitmap font read from a picture whose first row is a header of widths.
#include "ui/bitmap_font.hpp"

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "formats/utf8.hpp"

namespace ui {

platform::Image FontImage;
platform::Image LettersImage;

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

// Recoloured copies of the font, one a colour: the title recolours the font every frame and a
// story page switches between two colours, and each colour is worked out once. Once tinted, the
// font's glyph pixels are all one colour, so another colour's copy differs from it only in that
// colour. FontImage's pixels are the current colour's; a spare copy swaps in for its colour.
struct TintCache {
    static constexpr int Spares = 3;
    const std::uint32_t* pixels = nullptr;  // FontImage's pixels as tinted here last
    std::size_t size = 0;
    std::uint32_t colour = 0;
    bool valid = false;  // FontImage holds exactly `colour` in every glyph pixel
    std::array<std::vector<std::uint32_t>, Spares> spare;
    std::array<std::uint32_t, Spares> spare_colour{};
    std::array<bool, Spares> spare_valid{};
    std::array<unsigned, Spares> spare_used{};
    unsigned clock = 0;
};
TintCache tints;

// Every glyph pixel of `from` (rows 1..height-1, all but StoredTransparent) as the colour, into `to`.
void tint_pixels(const std::uint32_t* from, std::uint32_t* to, const platform::ImageInfo& info, std::uint32_t colour) {
    const std::size_t row_pixels = std::size_t(info.bytes_per_row) / 4;
    if (from != to) std::copy(from, from + info.width, to);
    for (int row = 1; row < info.height; ++row) {
        const std::uint32_t* in = from + std::size_t(row) * row_pixels;
        std::uint32_t* out = to + std::size_t(row) * row_pixels;
        // Every pixel written, the transparent ones with themselves: the compiler makes this a
        // vector blend.
        for (int x = 0; x < info.width; ++x) out[x] = in[x] != StoredTransparent ? colour : in[x];
    }
}

void remember_tint(std::uint32_t colour) {
    tints.pixels = FontImage.pixels.data();
    tints.size = FontImage.pixels.size();
    tints.colour = colour;
    tints.valid = true;
}

void forget_tints() {
    tints.valid = false;
    tints.spare_valid.fill(false);
}

// FontImage recoloured from a spare copy: the one of this colour swapped in, or the least used
// one tinted from the current colour. False when there is no spare of the font's size.
bool tint_from_spare(const platform::ImageInfo& info, std::uint32_t colour) {
    int slot = -1;
    for (int i = 0; i < TintCache::Spares; ++i)
        if (tints.spare_valid[i] && tints.spare_colour[i] == colour) slot = i;
    if (slot < 0) {
        slot = int(std::min_element(tints.spare_used.begin(), tints.spare_used.end()) - tints.spare_used.begin());
        if (tints.spare[slot].size() != FontImage.pixels.size()) return false;
        tint_pixels(FontImage.pixels.data(), tints.spare[slot].data(), info, colour);
    }
    FontImage.pixels.swap(tints.spare[slot]);
    tints.spare_colour[slot] = tints.colour;
    tints.spare_valid[slot] = true;
    tints.spare_used[slot] = ++tints.clock;
    remember_tint(colour);
    return true;
}

// The letters' picture read: each glyph's code point, first column and width, in code point
// order. Worked out again whenever the picture's pixels are new; tinted, when it is drawn, to
// the colour the font was last given.
struct Letter {
    char32_t code;
    int x;
    int width;
};
struct Letters {
    const std::uint32_t* pixels = nullptr;
    std::size_t size = 0;
    std::vector<Letter> glyphs;
    bool tinted = false;       // the picture's glyph pixels are all `colour`
    std::uint32_t colour = 0;
};
Letters letters;
bool font_tinted = false;  // tint_font has given the font a colour: font_colour
std::uint32_t font_colour = 0;

constexpr int LettersVersion = 1;

// The letters' index, read from the header row; empty for a picture that is not one.
void index_letters(const platform::Image& image) {
    letters.glyphs.clear();
    letters.pixels = image.pixels.data();
    letters.size = image.pixels.size();
    letters.tinted = false;
    if (image.width <= 0 || image.height < 2 || image.pixels.size() < std::size_t(image.width) * std::size_t(image.height))
        return;
    const std::uint32_t head = image.pixels[0];
    if ((head & 0xFF) != LettersVersion) return;
    const int count = std::min(int((head >> 8) & 0xFFFF), image.width - 1);
    int x = 0;
    for (int i = 1; i <= count; ++i) {
        const std::uint32_t pixel = image.pixels[std::size_t(i)];
        const char32_t code = pixel & 0xFFFFFF;
        // Out of order, the header is broken from here on: the letters before it still draw.
        if (!letters.glyphs.empty() && code <= letters.glyphs.back().code) break;
        const int width = int(pixel >> 24);
        letters.glyphs.push_back({code, x, width});
        x += width;
    }
}

const Letter* find_letter(char32_t code) {
    const auto found = std::lower_bound(letters.glyphs.begin(), letters.glyphs.end(), code,
                                        [](const Letter& letter, char32_t c) { return letter.code < c; });
    return found != letters.glyphs.end() && found->code == code ? &*found : nullptr;
}

// The letters' picture ready to draw from: indexed, and in the font's colour.
void ready_letters() {
    platform::ImageInfo info;
    if (!platform::image_info(LettersImage, info) || info.pixels == nullptr || info.bytes_per_pixel != 4) {
        letters.glyphs.clear();
        letters.pixels = nullptr;
        return;
    }
    if (letters.pixels != LettersImage.pixels.data() || letters.size != LettersImage.pixels.size())
        index_letters(LettersImage);
    if (font_tinted && !(letters.tinted && letters.colour == font_colour)) {
        tint_pixels(info.pixels, info.pixels, info, font_colour);
        letters.tinted = true;
        letters.colour = font_colour;
    }
}

// Where one unit of a text is drawn from: the picture, its first column and its width (0 or less:
// nothing drawn, nothing measured).
struct GlyphPlace {
    const platform::Image* image;
    int x;
    int width;
};

GlyphPlace place_of(formats::TextUnit unit, const int* offsets) {
    if (unit.length == 1) {
        const unsigned char c = static_cast<unsigned char>(unit.code);
        return {&FontImage, offsets != nullptr ? offsets[c] : 0, char_width(FontImage, c)};
    }
    ready_letters();
    const Letter* letter = find_letter(unit.code);
    if (letter == nullptr) letter = find_letter(0xFFFD);
    if (letter != nullptr) return {&LettersImage, letter->x, letter->width};
    return place_of({'?', 1}, offsets);
}

}  // namespace

void load_font() {
    FontImage = platform::create_image(FontImageWidth, FontImageHeight, platform::TransparentColour);
    platform::load_bmp(FontPath, FontImage);
    LettersImage = platform::create_image(LettersImageWidth, LettersImageHeight, platform::TransparentColour);
    platform::load_bmp(LettersPath, LettersImage);
    letters = Letters{};
    font_tinted = false;
    forget_tints();
    for (auto& spare : tints.spare) spare.assign(FontImage.pixels.size(), 0);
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
    font_tinted = true;
    font_colour = colour;
    const bool known = tints.valid && tints.pixels == FontImage.pixels.data() && tints.size == FontImage.pixels.size();
    if (known && colour == tints.colour) return;
    if (!known) forget_tints();
    // The colour of the transparent pixels turns every glyph pixel transparent for good: no copy
    // of another colour is still right after it.
    if (colour == StoredTransparent) {
        tint_pixels(info.pixels, info.pixels, info, colour);
        forget_tints();
        return;
    }
    if (known && tint_from_spare(info, colour)) return;
    tint_pixels(info.pixels, info.pixels, info, colour);
    remember_tint(colour);
}

int font_text_width(std::string_view text) {
    int width = 0;
    for (std::size_t at = 0; at < text.size();) {
        const formats::TextUnit unit = formats::text_unit(text, at);
        at += std::size_t(unit.length);
        width += std::max(0, place_of(unit, nullptr).width);
    }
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
    int pen = x;
    for (std::size_t at = 0; at < text.size();) {
        const formats::TextUnit unit = formats::text_unit(text, at);
        at += std::size_t(unit.length);
        const GlyphPlace place = place_of(unit, offsets);
        const int width = place.width;
        if (width <= 0) continue;
        const platform::Image& picture = *place.image;
        const int glyph_height = picture.height - 1;
        // Glyph columns past the picture's right edge do not exist: clip to the picture.
        const int source_x = place.x;
        const int columns = std::min(width, picture.width - source_x);
        if (columns <= 0) {
            pen += width;
            continue;
        }
        // The glyph's columns and rows that land on the screen.
        const int col_first = std::max(0, -pen);
        const int col_end = std::min(columns, screen.width - pen);
        const int row_first = std::max(0, -y);
        const int row_end = std::min(glyph_height, screen.height - y);
        for (int row = row_first; row < row_end; ++row) {
            const std::uint32_t* source =
                &picture.pixels[std::size_t(row + 1) * std::size_t(picture.width) + std::size_t(source_x)];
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
