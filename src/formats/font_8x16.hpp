// The built-in 8x16 text font: code page 437 glyphs as bit rows, and the letters past them.
#pragma once

#include <cstdint>

namespace formats {

inline constexpr int GlyphWidth = 8;
inline constexpr int GlyphHeight = 16;

// Row r of glyph c is Font8x16[c][r]; bit 7 is the leftmost pixel.
extern const std::uint8_t Font8x16[256][GlyphHeight];

// A glyph drawn for a code point of UTF-8 text.
struct LetterGlyph {
    char32_t code;
    std::uint8_t rows[GlyphHeight];
};
// Sorted by code point: Latin-1, Latin Extended-A, Cyrillic, the punctuation of the languages
// written with them, code page 437's own characters (their glyphs as in Font8x16) and U+FFFD.
extern const LetterGlyph Letters8x16[];
extern const int Letters8x16Count;
inline constexpr char32_t ReplacementCode = 0xFFFD;
// The rows of the code point's glyph, or nullptr when the font has none.
const std::uint8_t* letter_glyph_8x16(char32_t code);

}  // namespace formats
