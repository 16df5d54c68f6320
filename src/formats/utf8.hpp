// Reading drawn text as UTF-8: a well-formed sequence is one code point, any other byte stands alone.
#pragma once

#include <cstddef>
#include <string_view>

namespace formats {

// One glyph's worth of a text. length 1: the byte `code` itself (ASCII, or a byte that is not
// part of a well-formed sequence, drawn as the font's single-byte glyph); length 2..4: the code
// point `code` of a well-formed sequence of that many bytes.
struct TextUnit {
    char32_t code = 0;
    int length = 1;
};

// The unit starting at text[at]; at must be inside the text. Never reads past the text's end:
// a sequence cut short there is taken byte by byte. Overlong forms and surrogates are not
// well-formed.
TextUnit text_unit(std::string_view text, std::size_t at);
// How many units (glyphs) the text draws as.
std::size_t text_units(std::string_view text);
// The text's first `units` units (all of it when it has fewer).
std::string_view first_units(std::string_view text, std::size_t units);
// The longest start of the text of at most `bytes` bytes that ends between units.
std::string_view fit_bytes(std::string_view text, std::size_t bytes);

}  // namespace formats
