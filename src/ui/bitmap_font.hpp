// The proportional bitmap font: its picture, recolouring, measuring and drawing.
#pragma once

#include <string_view>

#include "platform/graphics.hpp"

namespace ui {

// 1073 x 24; row 0 is the header (version, first and last character, one width a character),
// rows 1..height-1 the glyphs side by side. Created once by load_font, never freed.
extern platform::Image FontImage;

inline constexpr int FontImageWidth = 1073;
inline constexpr int FontImageHeight = 24;
inline constexpr const char* FontPath = "fonts\\arial_16_white.bmp";

// The letters past ASCII drawn from UTF-8 text, 3039 x 24; row 0 is the header (version and
// count, then one pixel a glyph: code point and width, in code point order), rows 1..23 the
// glyphs side by side. Loaded with the font; the standard game's English texts never draw it.
extern platform::Image LettersImage;

inline constexpr int LettersImageWidth = 3039;
inline constexpr int LettersImageHeight = 24;
inline constexpr const char* LettersPath = "fonts\\arial_16_letters.bmp";

// Start-up: creates FontImage and LettersImage filled with magenta and loads their pictures.
void load_font();
// Recolours every glyph pixel (rows 1..height-1, all but &h00FF00FF) to the colour, alpha 0.
// Reports "Font error!" with print_line when the picture cannot be queried.
void tint_font(int red, int green, int blue);
// The texts are UTF-8: a well-formed sequence draws its letter (U+FFFD's hollow square when the
// font has none, a question mark when the letters' picture is missing), any other byte the
// font's glyph for that byte, as the font always has.
// Sum of the glyph widths; bytes outside the font's range measure 0, as they draw nothing.
int font_text_width(std::string_view text);
// Top-left of the first glyph at (x, y), transparent pixels skipped, clipped to the screen.
void draw_font_text(int x, int y, std::string_view text);
// Centred on the 640-pixel screen, the start x rounded half to even.
void draw_font_text_centred(int y, std::string_view text);

}  // namespace ui
