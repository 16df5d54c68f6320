// Reading the presentation back off the frame: text under a rule, screen fills.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "formats/font_8x16.hpp"
#include "platform/graphics.hpp"
#include "support/headless.hpp"

namespace checks {

inline void fill_screen(platform::Colour colour) {
    platform::draw_line(0, 0, platform::ScreenWidth - 1, platform::ScreenHeight - 1, colour,
                        platform::LineShape::FilledBox);
}

// Text lines of a page stand 14 pixels apart, so each 16-row cell shares its top and bottom two
// rows with the lines around it. Reads a line like headless::read_text, matching a cell exactly
// when it can and otherwise on glyph rows 2..13 only.
inline bool cell_is(int x, int y, platform::Colour colour, int code, int first_row, int last_row) {
    for (int row = first_row; row <= last_row; ++row)
        for (int column = 0; column < formats::GlyphWidth; ++column) {
            const bool ink = (formats::Font8x16[code][row] & (0x80u >> column)) != 0;
            const bool lit = platform::get_pixel(x + column, y + row) == colour;
            if (ink != lit) return false;
        }
    return true;
}

inline std::string read_line(int x, int y, platform::Colour colour, int max_chars = 80) {
    std::string text;
    for (int i = 0; i < max_chars; ++i) {
        const int cx = x + 8 * i;
        int found = -1;
        for (int code = 32; code < 127 && found < 0; ++code)
            if (cell_is(cx, y, colour, code, 0, 15)) found = code;
        for (int code = 32; code < 127 && found < 0; ++code)
            if (cell_is(cx, y, colour, code, 2, 13)) found = code;
        if (found < 0) break;
        text += char(found);
    }
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return text;
}

// A heading with its double rule through glyph rows 13 and 15: every other row of every cell
// must match the built-in font exactly, and the rule rows must be lit from x to x + 8n.
inline bool heading_with_rule(int x, int y, std::string_view text, platform::Colour colour) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto code = static_cast<unsigned char>(text[i]);
        for (int row = 0; row < formats::GlyphHeight; ++row) {
            if (row == 13 || row == 15) continue;
            for (int column = 0; column < formats::GlyphWidth; ++column) {
                const bool ink = (formats::Font8x16[code][row] & (0x80u >> column)) != 0;
                const bool lit = platform::get_pixel(x + int(i) * 8 + column, y + row) == colour;
                if (ink != lit) return false;
            }
        }
    }
    const int n = static_cast<int>(text.size());
    for (int px = x; px <= x + 8 * n; ++px) {
        if (platform::get_pixel(px, y + 13) != colour || platform::get_pixel(px, y + 15) != colour) return false;
    }
    return platform::get_pixel(x + 8 * n + 1, y + 13) != colour &&
           platform::get_pixel(x + 8 * n + 1, y + 15) != colour && platform::get_pixel(x - 1, y + 13) != colour;
}

}  // namespace checks
