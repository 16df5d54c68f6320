// Numbers and sums as the words a voice reads: 87 is "eighty-seven" in English and
// "siebenundachtzig" in German, "7 x 8" is "seven times eight". For every language the game ships.
#pragma once

#include <string>
#include <string_view>

namespace ui {

enum class Operation { Plus, Minus, Times, DividedBy };

// True for the codes the words are made for: en, de, fr, es, pt-BR, pl, uk.
bool has_number_words(std::string_view language);
// The number in words, -9999..9999 (outside it, its digits); an unknown language reads English.
std::string number_words(int number, std::string_view language);
// The word of a sum's operation ("times", "mal", "fois"...).
std::string_view operation_word(Operation operation, std::string_view language);
// A text as a voice should read it: every number in words, and an operation sign (+ - x and the
// font's division sign) between two numbers, and "=" after one, in words too. A number joined to
// a letter or a slash ("F1", "1/2") stays as written. The rest as it is.
std::string spoken_words(std::string_view text, std::string_view language);

}  // namespace ui
