// Unicode text: UTF-8 read and written, the class of a character, NFC and simple case folding.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace formats {

// Reads the code point at text[at] and moves at past it. False for a byte that does not start a
// well-formed sequence (overlong, a surrogate, past U+10FFFF, cut short): at moves one byte.
bool next_code_point(std::string_view text, std::size_t& at, char32_t& code);
void append_utf8(std::string& out, char32_t code);
bool is_valid_utf8(std::string_view text);
// Code points in well-formed text (a byte of a broken sequence counts as one).
std::size_t code_point_count(std::string_view text);

enum class CharClass { Other, Letter, Digit, Mark, Space };
// Letter: L*; Digit: Nd; Mark: M* (combining marks); Space: Zs; Other: the rest.
CharClass char_class(char32_t code);
// The punctuation names are written with: ' - . and beyond ASCII the typographic apostrophe ’,
// the middle dot · (Catalan) and the hyphens ‐ ‑.
bool is_name_punctuation(char32_t code);
// The canonical combining class (0 for a starter).
int combining_class(char32_t code);

// The character a code point's canonical decomposition starts with ('e' for 'ë' and for 'ế'),
// the code point itself when it has none.
char32_t base_character(char32_t code);

// Unicode Normalization Form C of well-formed text (broken bytes are dropped).
std::string to_nfc(std::string_view text);
// Simple case folding (CaseFolding.txt, statuses C and S): the one code point a letter's case
// forms all fold to.
char32_t fold_case(char32_t code);
std::string fold_case(std::string_view text);

// Where the last character of well-formed text starts: its base and the marks that follow it,
// so that deleting from there never leaves half a letter.
std::size_t last_character_start(std::string_view text);

}  // namespace formats
