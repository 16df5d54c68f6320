// Writes fonts/arial_16_white.bmp: Liberation Sans Regular at 16 pixels, rendered hard-edged by
// FreeType into the game's font picture (a header row of widths, then 23 rows of glyphs), and
// fonts/arial_16_letters.bmp, the letters past ASCII in the same hand (a header row of code
// points and widths, then the same 23 rows).
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cstdio>
#include <vector>

#include "art_sprites.hpp"
#include "assetgen.hpp"
#include "bmp_writer.hpp"

namespace assetgen {
namespace {

constexpr int FirstChar = 32, LastChar = 126;
constexpr int PictureWidth = 1073, PictureHeight = 24;
constexpr int PixelSize = 16;
constexpr int Baseline = 16;  // glyph row of the baseline; the glyph rows are picture rows 1..23
constexpr std::uint32_t Clear = 0x00FF00FF;
constexpr std::uint32_t Ink = 0xFFFFFFFF;

// The letters drawn from UTF-8 text: Latin-1 Supplement, Latin Extended-A, Cyrillic with the
// Ukrainian ghe, the punctuation of the languages written with them, and U+FFFD, what is drawn
// for a code point with no glyph: Liberation Sans's hollow square.
std::vector<int> letter_codes() {
    std::vector<int> codes;
    for (int c = 0x00A0; c <= 0x017F; ++c) codes.push_back(c);
    for (int c = 0x0400; c <= 0x045F; ++c) codes.push_back(c);
    for (int c : {0x0490, 0x0491, 0x2013, 0x2014, 0x2018, 0x2019, 0x201A, 0x201C, 0x201D, 0x201E, 0x2026, 0x2212,
                  0xFFFD})
        codes.push_back(c);
    return codes;
}
constexpr int Replacement = 0xFFFD, ReplacementShape = 0x25A1;
constexpr int LettersVersion = 1;

// A glyph's pixels, kept apart from FreeType because the face has one glyph slot that the next
// loaded character overwrites.
struct Glyph {
    int width = 0;
    std::vector<std::uint8_t> ink;  // width x 23, 1 = glyph pixel
};

bool render_glyph(FT_Face face, int code, Glyph& glyph) {
    if (FT_Get_Char_Index(face, FT_ULong(code)) == 0) return false;
    if (FT_Load_Char(face, FT_ULong(code), FT_LOAD_RENDER | FT_LOAD_TARGET_MONO)) return false;
    const FT_GlyphSlot g = face->glyph;
    const int advance = int((g->advance.x + 32) >> 6);
    const int shift = std::max(0, -g->bitmap_left);  // a glyph reaching left of its pen keeps its pixels
    glyph.width = std::max({advance + shift, g->bitmap_left + shift + int(g->bitmap.width), 1});
    glyph.ink.assign(std::size_t(glyph.width) * (PictureHeight - 1), 0);
    for (unsigned row = 0; row < g->bitmap.rows; ++row) {
        const int y = Baseline - g->bitmap_top + int(row);
        if (y < 0 || y >= PictureHeight - 1) continue;
        for (unsigned col = 0; col < g->bitmap.width; ++col) {
            const unsigned char byte = g->bitmap.buffer[row * unsigned(g->bitmap.pitch) + col / 8];
            if (byte & (0x80 >> (col % 8))) {
                glyph.ink[std::size_t(y) * std::size_t(glyph.width) + std::size_t(g->bitmap_left + shift + int(col))] =
                    1;
            }
        }
    }
    return true;
}

// The glyphs side by side from column 0 into rows 1.., after a header already in row 0.
bool place_glyphs(const std::vector<Glyph>& glyphs, int width, std::vector<std::uint32_t>& pixels) {
    int pen = 0;
    for (const Glyph& g : glyphs) {
        if (pen + g.width > width) {
            std::fprintf(stderr, "assetgen: the font's glyphs do not fit %d pixels\n", width);
            return false;
        }
        for (int y = 0; y < PictureHeight - 1; ++y) {
            for (int x = 0; x < g.width; ++x) {
                if (g.ink[std::size_t(y) * std::size_t(g.width) + std::size_t(x)]) {
                    pixels[std::size_t(y + 1) * std::size_t(width) + std::size_t(pen + x)] = Ink;
                }
            }
        }
        pen += g.width;
    }
    return true;
}

// fonts/arial_16_letters.bmp: row 0 is one pixel of version and count (blue: the version,
// green and red: the count, low byte first), then one pixel a glyph in code point order (blue,
// green, red: the code point, low byte first; alpha: the width); the glyphs follow in that order.
bool write_letters(FT_Face face, const fs::path& out) {
    const std::vector<int> codes = letter_codes();
    std::vector<Glyph> glyphs(codes.size());
    for (std::size_t i = 0; i < codes.size(); ++i) {
        const int shape = codes[i] == Replacement ? ReplacementShape : codes[i];
        if (!render_glyph(face, shape, glyphs[i])) {
            std::fprintf(stderr, "assetgen: Liberation Sans has no glyph for U+%04X\n", unsigned(shape));
            return false;
        }
    }
    int width = 0;
    for (const Glyph& g : glyphs) width += g.width;
    width = std::max(width, int(codes.size()) + 1);
    std::vector<std::uint32_t> pixels(std::size_t(width) * PictureHeight, Clear);
    pixels[0] = std::uint32_t(LettersVersion) | std::uint32_t(codes.size()) << 8;
    for (std::size_t i = 0; i < codes.size(); ++i)
        pixels[i + 1] = std::uint32_t(codes[i]) | std::uint32_t(glyphs[i].width) << 24;
    if (!place_glyphs(glyphs, width, pixels)) return false;
    if (!write_bmp32(out / "fonts/arial_16_letters.bmp", width, PictureHeight, pixels)) {
        std::fprintf(stderr, "assetgen: cannot write the letters' font picture\n");
        return false;
    }
    return true;
}

}  // namespace

bool make_font(const fs::path&, const fs::path& out) {
    const fs::path file = liberation_sans(false);
    FT_Library library;
    FT_Face face;
    if (file.empty() || FT_Init_FreeType(&library)) {
        std::fprintf(stderr, "assetgen: Liberation Sans not found (install fonts-liberation2)\n");
        return false;
    }
    if (FT_New_Face(library, file.string().c_str(), 0, &face) || FT_Set_Pixel_Sizes(face, 0, PixelSize)) {
        std::fprintf(stderr, "assetgen: cannot read %s\n", file.string().c_str());
        FT_Done_FreeType(library);
        return false;
    }
    std::vector<Glyph> glyphs(LastChar - FirstChar + 1);
    bool ok = true;
    for (int code = FirstChar; code <= LastChar; ++code)
        ok = render_glyph(face, code, glyphs[std::size_t(code - FirstChar)]) && ok;
    const bool letters = ok && write_letters(face, out);
    FT_Done_Face(face);
    FT_Done_FreeType(library);
    if (!ok) {
        std::fprintf(stderr, "assetgen: FreeType could not render every character of %s\n", file.string().c_str());
        return false;
    }

    std::vector<std::uint32_t> pixels(std::size_t(PictureWidth) * PictureHeight, Clear);
    std::vector<std::uint8_t> header = {0, FirstChar, LastChar};
    for (const Glyph& g : glyphs) header.push_back(std::uint8_t(g.width));
    while (header.size() % 4) header.push_back(0);
    // header bytes in pixel memory order: blue, green, red, alpha
    for (std::size_t i = 0; i < header.size(); i += 4) {
        pixels[i / 4] = std::uint32_t(header[i]) | std::uint32_t(header[i + 1]) << 8 |
                        std::uint32_t(header[i + 2]) << 16 | std::uint32_t(header[i + 3]) << 24;
    }
    if (!place_glyphs(glyphs, PictureWidth, pixels)) return false;
    if (!write_bmp32(out / "fonts/arial_16_white.bmp", PictureWidth, PictureHeight, pixels)) {
        std::fprintf(stderr, "assetgen: cannot write the font picture\n");
        return false;
    }
    return letters;
}

}  // namespace assetgen
