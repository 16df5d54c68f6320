// Arrows, cursors, story tree and ground, and the logo lettering.
#include "art_sprites.hpp"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cmath>
#include <cstdio>
#include <numbers>
#include <string>

namespace assetgen {

// Builds the game's arrows, cursors, story tree, story ground and logo from formulas, so no source
// picture is needed. The sprites start as a 32 by 32 Magenta canvas, get their pixels from
// distance or lobe tests and are outlined last, once the shape is complete. The ground fills its
// whole square and has no outline. The logo renders its text with FreeType into a mask, then
// colours, rims and shadows that mask; liberation_sans finds a font file that can be passed to it.
Canvas arrow_sprite(double degrees, bool both_ends) {
    Canvas c(32, 32, Magenta);
    const double a = degrees * std::numbers::pi / 180.0;
    // Canvas rows grow downwards, so the sine is negated and 90 degrees points up.
    const double ux = std::cos(a), uy = -std::sin(a);
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 32; ++x) {
            const double px = x + 0.5 - 16, py = y + 0.5 - 16;
            // u is the distance along the arrow from the centre and v the distance from its axis,
            // so one test serves every angle.
            const double u = px * ux + py * uy, v = std::abs(-px * uy + py * ux);
            bool inside;
            if (both_ends) {
                const double d = std::abs(u);
                inside = (d <= 6.5 && v <= 2.0) || (d > 6.5 && d <= 14.0 && v <= (14.0 - d) * 0.95);
            } else {
                // The shaft runs from -9.5 to 2.5, then the head narrows to its tip at 10.5. At
                // the head's base the half-width is (10.5 - 2.5) * 0.9 = 7.2.
                inside = (u >= -9.5 && u <= 2.5 && v <= 2.5) || (u > 2.5 && u <= 10.5 && v <= (10.5 - u) * 0.9);
            }
            if (inside) c.set(x, y, rgb(0xfbf236));
        }
    }
    shade_from_top_left(c);
    add_outline(c);
    return c;
}

Canvas outline_cursor() {
    Canvas c(32, 32, Magenta);
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 32; ++x) {
            // d counts pixels to the nearest edge. Ring 0 stays empty, which leaves room for
            // add_outline around the white ring.
            const int d = std::min(std::min(x, y), std::min(31 - x, 31 - y));
            if (d == 1) c.set(x, y, rgb(0xffffff));
            if (d == 2) c.set(x, y, rgb(0x5fcde4));
        }
    }
    // brighter corners, so the frame reads even on white ice
    for (int corner = 0; corner < 4; ++corner) {
        // The low bit of corner picks left or right and the high bit top or bottom. Corner 3 gives
        // a bar over columns 24 to 30 and rows 29 to 30, and the next call adds the upright one.
        const int x = corner % 2 ? 24 : 1, y = corner / 2 ? 29 : 1;
        fill_rect(c, x, y, 7, 2, rgb(0xfbf236));
        fill_rect(c, corner % 2 ? 29 : 1, corner / 2 ? 24 : 1, 2, 7, rgb(0xfbf236));
    }
    add_outline(c);
    return c;
}

Canvas target_cursor() {
    Canvas c(32, 32, Magenta);
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 32; ++x) {
            const double d = std::hypot(x + 0.5 - 16, y + 0.5 - 16);
            if (d >= 9.0 && d < 11.2) c.set(x, y, (x + y < 32) ? rgb(0xd95763) : rgb(0xac3232));
        }
    }
    for (int i = 2; i < 30; ++i) {
        // Leaves 13 to 18 open, so the cross stops short of the centre dot.
        if (i > 12 && i < 19) continue;
        c.set(15, i, rgb(0xd95763));
        c.set(16, i, rgb(0xac3232));
        c.set(i, 15, rgb(0xd95763));
        c.set(i, 16, rgb(0xac3232));
    }
    fill_rect(c, 15, 15, 2, 2, rgb(0xd95763));
    add_outline(c);
    return c;
}

Canvas tree_sprite(int trunk_bottom) {
    Canvas tree(32, 32, Magenta);
    // The height trunk_bottom - 18 makes the trunk end on row trunk_bottom itself: 30 gives 12
    // rows, 19 to 30, and leaves row 31 for the outline. The crown is drawn later and covers the
    // top of the trunk.
    fill_rect(tree, 14, 19, 5, trunk_bottom - 18, rgb(0x8f563b));
    fill_rect(tree, 14, 19, 1, trunk_bottom - 18, rgb(0xd9a066));
    fill_rect(tree, 17, 19, 2, trunk_bottom - 18, rgb(0x663931));
    fill_rect(tree, 12, trunk_bottom, 9, 1, rgb(0x663931));
    const double lobes[4][3] = {{16, 11, 10.5}, {9.5, 15.5, 6.5}, {22.5, 15.5, 6.5}, {16, 17, 7}};
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 32; ++x) {
            // Finds the nearest lobe measured in that lobe's own radius, so 1.0 is its rim. lx and
            // ly keep the offset from its centre for the light below.
            double best = 2.0, lx = 0, ly = 0;
            for (const auto& l : lobes) {
                const double dx = (x + 0.5 - l[0]) / l[2], dy = (y + 0.5 - l[1]) / l[2];
                const double d = std::sqrt(dx * dx + dy * dy);
                if (d < best) {
                    best = d;
                    lx = dx;
                    ly = dy;
                }
            }
            const double bump = fractal_noise(x * 2, y * 2, 32, 13) - 0.5;
            // bump lies between -0.5 and 0.5, so the rim moves by at most an eighth of a radius
            // and the crown gets a ragged edge.
            if (best + bump * 0.25 > 1.0) continue;
            // light from the top left: the lobe's normal against (-1, -1)
            const double lit = (-lx - ly) * 0.55 + bump * 1.2 + (1.0 - best) * 0.3;
            Rgb colour = rgb(0x37946e);
            if (lit > 0.55) colour = rgb(0x99e550);
            else if (lit > 0.18) colour = rgb(0x6abe30);
            else if (lit < -0.45) colour = rgb(0x4b692f);
            tree.set(x, y, colour);
        }
    }
    add_outline(tree);
    return tree;
}

Canvas story_grass() {
    Canvas c(32, 32, rgb(0x663931));
    for (int x = 0; x < 32; ++x) {
        // The period works out as 128 and x * 4 covers 0 to 124, so the grass edge in column 31
        // leads on to column 0. Noise from 0 to 1 puts the edge between rows 5 and 10.
        const int edge = 7 + int(fractal_noise(x * 4, 5, 32 * 4 / 4 * 4, 81) * 5) - 2;
        for (int y = 0; y < 32; ++y) {
            Rgb colour = rgb(0x663931);
            if (y == 0) colour = rgb(0x99e550);
            else if (y < 3) colour = (x + y) % 3 ? rgb(0x6abe30) : rgb(0x99e550);
            else if (y < edge) colour = (hash3(x, y, 82) % 4) ? rgb(0x6abe30) : rgb(0x4b692f);
            else if (y == edge) colour = rgb(0x4b692f);
            else if (y == edge + 1) colour = rgb(0x45283c);
            else {
                const double n = fractal_noise(x, y, 32, 83);
                if (n > 0.62) colour = rgb(0x8f563b);
                if (n < 0.3 && (x + y) % 2) colour = rgb(0x45283c);
                // Comes last, so a pebble, about one pixel in 60, replaces whichever soil shade
                // was chosen above.
                if (hash3(x, y, 84) % 60 == 0) colour = rgb(0x9badb7);
            }
            c.set(x, y, colour);
        }
    }
    return c;
}

std::filesystem::path liberation_sans(bool bold) {
    const char* name = bold ? "LiberationSans-Bold.ttf" : "LiberationSans-Regular.ttf";
    for (const char* folder : {"/usr/share/fonts/truetype/liberation2/", "/usr/share/fonts/truetype/liberation/"}) {
        const std::filesystem::path candidate = std::filesystem::path(folder) / name;
        if (std::filesystem::exists(candidate)) return candidate;
    }
    const std::string query =
        std::string("fc-match -f '%{file}' 'Liberation Sans:style=") + (bold ? "Bold'" : "Regular'");
    std::string found;
    if (FILE* pipe = popen(query.c_str(), "r")) {
        char buffer[512];
        while (std::fgets(buffer, sizeof buffer, pipe)) found += buffer;
        pclose(pipe);
    }
    // fc-match names the closest font it has even when Liberation Sans is not installed, so the
    // file name is checked before it is accepted. An empty path tells the caller that nothing was
    // found.
    if (found.find("LiberationSans") != std::string::npos && std::filesystem::exists(found)) return found;
    return {};
}

namespace {

// Sets every pixel the text covers (hard-edged, from FreeType's monochrome rendering) to ink.
bool render_line(FT_Face face, int pixel_size, const char* text, int centre_x, int baseline, Canvas& c, Rgb ink) {
    if (FT_Set_Pixel_Sizes(face, 0, FT_UInt(pixel_size))) return false;
    int width = 0;
    // A first pass adds up the widths so that the text can be centred. Advances are in 64ths of a
    // pixel, hence the shift by 6, and each letter gets one extra pixel of space.
    for (const char* p = text; *p; ++p) {
        if (FT_Load_Char(face, FT_ULong(*p), FT_LOAD_DEFAULT)) return false;
        width += int(face->glyph->advance.x >> 6) + 1;
    }
    int pen = centre_x - width / 2;
    for (const char* p = text; *p; ++p) {
        if (FT_Load_Char(face, FT_ULong(*p), FT_LOAD_RENDER | FT_LOAD_TARGET_MONO)) return false;
        const FT_GlyphSlot g = face->glyph;
        for (unsigned row = 0; row < g->bitmap.rows; ++row) {
            for (unsigned col = 0; col < g->bitmap.width; ++col) {
                // The monochrome bitmap packs eight pixels into a byte, leftmost in the highest
                // bit, and pitch is the byte length of a row. Column 10 is in byte 1 under the
                // mask 0x80 >> 2 = 0x20.
                const unsigned char byte = g->bitmap.buffer[row * unsigned(g->bitmap.pitch) + col / 8];
                if (byte & (0x80 >> (col % 8)))
                    c.set(pen + g->bitmap_left + int(col), baseline - g->bitmap_top + int(row), ink);
            }
        }
        pen += int(g->advance.x >> 6) + 1;
    }
    return true;
}

void grow(Canvas& c, Rgb from, Rgb to) {
    // Growth is read from c and written to the copy, so one call adds exactly one pixel. Diagonal
    // neighbours count here, unlike in add_outline.
    Canvas result = c;
    for (int y = 0; y < c.height; ++y) {
        for (int x = 0; x < c.width; ++x) {
            if (c.at(x, y) != Magenta) continue;
            for (int dy = -1; dy <= 1; ++dy) {
                for (int dx = -1; dx <= 1; ++dx) {
                    if (c.opaque(x + dx, y + dy) && c.at(x + dx, y + dy) == from) result.set(x, y, to);
                }
            }
        }
    }
    c = result;
}

}  // namespace

bool logo_picture(const std::filesystem::path& bold_font, Canvas& out) {
    FT_Library library;
    if (FT_Init_FreeType(&library)) return false;
    FT_Face face;
    bool ok = !FT_New_Face(library, bold_font.string().c_str(), 0, &face);
    const Rgb ink = rgb(0xffffff);
    Canvas letters(300, 100, Magenta);
    // Both lines have to render. The face is released only if it was opened, the library in either
    // case, and out stays untouched on failure.
    if (ok) {
        ok = render_line(face, 30, "CRISIS ON", 150, 35, letters, ink) &&
             render_line(face, 52, "KELVORA", 150, 86, letters, ink);
        FT_Done_Face(face);
    }
    FT_Done_FreeType(library);
    if (!ok) return false;
    grow(letters, ink, ink);  // chunkier strokes
    // fill: yellow at the top of each line to lava red at its foot, lit along the top-left edges
    Canvas logo(300, 100, Magenta);
    for (int y = 0; y < 100; ++y) {
        for (int x = 0; x < 300; ++x) {
            if (letters.at(x, y) == Magenta) continue;
            // t runs from 0 at the top of a text line to about 1 at its foot, and row 42 separates
            // the two lines. Row 75 gives 31 / 44 = 0.70, which is red.
            const double t = y < 42 ? (y - 8) / 30.0 : (y - 44) / 44.0;
            Rgb colour = t < 0.3 ? rgb(0xfbf236) : t < 0.62 ? rgb(0xdf7126) : rgb(0xac3232);
            if (!letters.opaque(x, y - 1) || !letters.opaque(x - 1, y)) colour = lighter(colour);
            // The upper line stays orange below its yellow part, so this overrides both the red
            // and the lighter edge just chosen.
            if (y < 42 && t >= 0.3) colour = rgb(0xdf7126);
            logo.set(x, y, colour);
        }
    }
    // a heavy dark rim and a drop shadow, so the letters sit on the star field
    Canvas rimmed = logo;
    grow(rimmed, rgb(0xfbf236), rgb(0x663931));
    // grow matches one exact colour, so each further colour the fill can hold, including the
    // lighter edge shades, needs its own pass. The passes start from the plain logo, and only
    // pixels still empty in rimmed are taken over.
    for (Rgb from : {rgb(0xdf7126), rgb(0xac3232), rgb(0xffffff), rgb(0xd9a066), rgb(0xd95763)}) {
        Canvas pass = logo;
        grow(pass, from, rgb(0x663931));
        for (std::size_t i = 0; i < pass.pixels.size(); ++i) {
            if (rimmed.pixels[i] == Magenta && pass.pixels[i] != Magenta) rimmed.pixels[i] = pass.pixels[i];
        }
    }
    Canvas shadowed(300, 100, Magenta);
    for (int y = 0; y < 100; ++y) {
        for (int x = 0; x < 300; ++x) {
            // Looking 3 pixels up and left moves the shadow 3 pixels down and right.
            if (rimmed.opaque(x - 3, y - 3)) shadowed.set(x, y, rgb(0x45283c));
        }
    }
    // The letters go on top of the shadow, and the outline comes last so that it surrounds both.
    stamp(shadowed, rimmed, 0, 0);
    add_outline(shadowed);
    out = std::move(shadowed);
    return true;
}

}  // namespace assetgen
