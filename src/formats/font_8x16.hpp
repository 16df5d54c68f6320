// The built-in 8x16 text font: code page 437 glyphs as bit rows.
#pragma once

#include <cstdint>

namespace formats {

inline constexpr int GlyphWidth = 8;
inline constexpr int GlyphHeight = 16;

// Row r of glyph c is Font8x16[c][r]; bit 7 is the leftmost pixel.
extern const std::uint8_t Font8x16[256][GlyphHeight];

}  // namespace formats
