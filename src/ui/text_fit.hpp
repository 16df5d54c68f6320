// Fitting translated texts into their places: measuring in either font, wrapping at spaces and
// line breaks, and the pages whose English lines were broken by hand. English is never wrapped
// here: its lines are drawn exactly as written.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace ui {

enum class TextFont { Fixed, Proportional };

// Calls each(line) with every line of the text, split at each '\n' ("a\n" is "a", then ""), in
// place: nothing is allocated.
template <typename Each>
void for_each_line(std::string_view text, Each each) {
    for (std::size_t end = text.find('\n'); end != std::string_view::npos; end = text.find('\n')) {
        each(text.substr(0, end));
        text.remove_prefix(end + 1);
    }
    each(text);
}  // the built-in 8x16 font, the title's bitmap font

// The width of a text in pixels as the font draws it.
int text_width(TextFont font, std::string_view text);

// The text in lines of at most `width` pixels, broken at spaces and at every '\n'; a word wider
// than the width stands alone on its line (the fitting check reports it).
std::vector<std::string> wrap_text(std::string_view text, int width, TextFont font = TextFont::Fixed);

// A place for a text: so many pixels wide, so many lines of it.
struct TextBox {
    TextFont font = TextFont::Fixed;
    int width = 0;
    int lines = 1;
};
// True when the text, wrapped as the game wraps it, fits the box.
bool text_fits(std::string_view text, const TextBox& box);

// A page of lines as a table holds them: the heading first, a line of '=' for its rule, then
// paragraphs, each one entry whose hand-made line breaks are '\n'. In English, the lines as
// written; in another language, the heading and each paragraph translated, the paragraphs
// wrapped to `width` pixels of the fixed font. The rule stays a line of '='.
std::vector<std::string> page_lines(const std::string_view* entries, int count, int width);

}  // namespace ui
