// Writes fonts/arial_16_white.bmp: Liberation Sans Regular at 16 pixels, rendered hard-edged by
// FreeType into the game's font picture (a header row of widths, then 23 rows of glyphs).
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

// A glyph's pixels, kept apart from FreeType because the face has one glyph slot that the next
// loaded character overwrites.
struct Glyph {
    int width = 0;
    std::vector<std::uint8_t> ink;  // width x 23, 1 = glyph pixel
};

// Copies one character's one-bit bitmap into a cell as wide as its advance, or wider where the ink
// needs it. False means FreeType could not load or render the character; the glyph is then left as
// it was.
bool render_glyph(FT_Face face, int code, Glyph& glyph) {
    if (FT_Load_Char(face, FT_ULong(code), FT_LOAD_RENDER | FT_LOAD_TARGET_MONO)) return false;
    const FT_GlyphSlot g = face->glyph;
    // The advance is in 64ths of a pixel, so adding 32 rounds to the nearest: 544 (8.5 pixels)
    // becomes 9.
    const int advance = int((g->advance.x + 32) >> 6);
    const int shift = std::max(0, -g->bitmap_left);  // a glyph reaching left of its pen keeps its pixels
    // With advance 4, bitmap_left -1 and a bitmap 6 wide, shift is 1 and the cell max(5, 6, 1) = 6
    // pixels. The minimum of 1 keeps an empty glyph's cell from vanishing.
    glyph.width = std::max({advance + shift, g->bitmap_left + shift + int(g->bitmap.width), 1});
    glyph.ink.assign(std::size_t(glyph.width) * (PictureHeight - 1), 0);
    for (unsigned row = 0; row < g->bitmap.rows; ++row) {
        // bitmap_top counts up from the baseline: a glyph with top 12 starts at glyph row 4, and
        // row 16 is the first below the baseline. Rows outside the cell are dropped.
        const int y = Baseline - g->bitmap_top + int(row);
        if (y < 0 || y >= PictureHeight - 1) continue;
        for (unsigned col = 0; col < g->bitmap.width; ++col) {
            // Eight pixels share a byte, leftmost in the highest bit, and pitch is the bytes per
            // row: column 10 is byte 1, mask 0x20.
            const unsigned char byte = g->bitmap.buffer[row * unsigned(g->bitmap.pitch) + col / 8];
            if (byte & (0x80 >> (col % 8))) {
                glyph.ink[std::size_t(y) * std::size_t(glyph.width) + std::size_t(g->bitmap_left + shift + int(col))] =
                    1;
            }
        }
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
    // The call stands left of && so that later characters are still rendered after one fails.
    for (int code = FirstChar; code <= LastChar; ++code)
        ok = render_glyph(face, code, glyphs[std::size_t(code - FirstChar)]) && ok;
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
        // 3 leading bytes and 95 widths make 98, padded to 100: the header takes the first 25
        // pixels of row 0.
        pixels[i / 4] = std::uint32_t(header[i]) | std::uint32_t(header[i + 1]) << 8 |
                        std::uint32_t(header[i + 2]) << 16 | std::uint32_t(header[i + 3]) << 24;
    }
    int pen = 0;
    for (const Glyph& g : glyphs) {
        // Checked before drawing, as a glyph past the right edge would run on into the next
        // picture row.
        if (pen + g.width > PictureWidth) {
            std::fprintf(stderr, "assetgen: the font's glyphs do not fit %d pixels\n", PictureWidth);
            return false;
        }
        for (int y = 0; y < PictureHeight - 1; ++y) {
            for (int x = 0; x < g.width; ++x) {
                if (g.ink[std::size_t(y) * std::size_t(g.width) + std::size_t(x)]) {
                    // The + 1 skips the header row; background pixels keep the Clear they were
                    // filled with.
                    pixels[std::size_t(y + 1) * PictureWidth + std::size_t(pen + x)] = Ink;
                }
            }
        }
        pen += g.width;
    }
    if (!write_bmp32(out / "fonts/arial_16_white.bmp", PictureWidth, PictureHeight, pixels)) {
        std::fprintf(stderr, "assetgen: cannot write the font picture\n");
        return false;
    }
    return true;
}

}  // namespace assetgen
