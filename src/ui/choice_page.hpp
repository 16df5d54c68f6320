// A page of choices in the game's look (the Practice page and the pages it opens), a name
// typed in, and the summary after a practice game.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/graphics.hpp"

namespace ui {

struct ChoiceRow {
    std::string label;    // on the row's button
    std::string detail;   // shown under the list while the row is highlighted
    bool marked = false;  // drawn as the current choice
};

struct ChoicePage {
    std::string title;
    std::string heading;  // a line above the rows
    std::vector<ChoiceRow> rows;
    std::vector<std::string> notes;  // red lines at the foot: files refused and the like
    int selection = 0;               // the row highlighted on entry, and on return
};

inline constexpr int ChoiceBack = -1;
inline constexpr int ChoiceClose = -2;  // the window's close box

// Runs the page: Up/Down or the pointer highlight a row, Enter, Space or a click choose it;
// Escape goes back. The row chosen, ChoiceBack or ChoiceClose.
int run_choice_page(ChoicePage& page);

// Asks for a name: the letters, digits and marks of any script as the keyboard types them
// (dead keys, compose and input methods included), spaces and the punctuation of names, at most
// limit characters (code points, composed); Backspace deletes a whole character; Enter ends.
// False on Escape (or the close box) with name unchanged. With letters_pad, or once the frame
// has been touched, the letters pad (ui/letter_pad.hpp) types too, its done and back keys acting
// as Enter and Escape.
bool ask_for_name(std::string_view prompt, std::string& name, std::size_t limit, bool letters_pad = false);

// A page of lines (the first green, a line of "=" under it as a rule, the rest white; lines
// starting with "!" red), "Click to continue!" and a wait for the click.
void show_report_page(std::string_view title, const std::vector<std::string>& lines);

}  // namespace ui
