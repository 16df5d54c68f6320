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

// Start-up: creates FontImage filled with magenta and loads the font picture into it.
void load_font();
// Recolours every glyph pixel (rows 1..height-1, all but &h00FF00FF) to the colour, alpha 0.
// Reports "Font error!" with print_line when the picture cannot be queried.
void tint_font(int red, int green, int blue);
// Sum of the character widths; characters outside the font's range measure 0.
int font_text_width(std::string_view text);
// Top-left of the first glyph at (x, y), transparent pixels skipped, clipped to the screen.
void draw_font_text(int x, int y, std::string_view text);
// Centred on the 640-pixel screen, the start x rounded half to even.
void draw_font_text_centred(int y, std::string_view text);

}  // namespace ui
