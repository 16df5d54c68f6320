// The letters pad the name page shows for a touch screen: a panel of letter keys in alphabet
// order, with a row of keys below them for the next page of letters, a capital, the apostrophe,
// the hyphen, a space, delete, done and back. Its keys are as large as the number pad's (42 frame
// pixels, at least 9 mm on a 10-inch 1280 x 800 tablet, see the README); wide keys are two or four
// keys and their gaps.
//
// Its pages: A to Z, then the accented letters of the game's languages and of the names pupils
// bring (one page for all, so that a Zoë in a German class finds her ë); in Ukrainian the
// Ukrainian alphabet comes first. Letters are drawn, and typed, as capitals at the start of the
// name and after a space or a hyphen, small elsewhere; the shift key turns that round for the next
// letter.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/input.hpp"
#include "platform/input_edges.hpp"
#include "ui/number_pad.hpp"

namespace ui {

inline constexpr int LetterPadX = 20;
inline constexpr int LetterPadY = 264;
inline constexpr int LetterPadWidth = 600;
inline constexpr int LetterPadHeight = 208;
inline constexpr int LetterPadColumns = 13;  // keys in the pad's widest row
inline constexpr int LetterPadLetterRows = 3;

enum class LetterKeyKind { Letter, NextPage, Shift, Apostrophe, Hyphen, Space, Delete, Done, Back };

// One key where it is drawn: covers x..x+width, y..y+height inclusive.
struct LetterKey {
    LetterKeyKind kind = LetterKeyKind::Letter;
    std::string label;  // a letter as it would be typed now; the next page's first letters
    int x = 0, y = 0, width = 0, height = 0;
};

struct LetterPad {
    KeyTap tap;
    std::size_t page = 0;  // of the language's pages
    bool shift = false;    // the next letter's case turned round
};

enum class LetterAction { None, Type, Done, Back };

// What a key that was tapped asks for: text for the name (a letter, a space, "'", "-", or U+0008
// for delete, as the keyboard's text would bring them), the name done, or back without it.
struct LetterPress {
    LetterAction action = LetterAction::None;
    std::string text;
};

// The pages of letters in the language in force, each in alphabet order, as capitals.
const std::vector<std::string_view>& letter_pages();
// The pad's keys on its page for the name typed so far, in reading order.
std::vector<LetterKey> letter_pad_keys(const LetterPad& pad, std::string_view name);
// The key under the pointer (an index of letter_pad_keys), or -1.
int letter_pad_key_at(const std::vector<LetterKey>& keys, int x, int y);
// Draws the pad for the name typed so far, the key under the pointer lit.
void draw_letter_pad(const LetterPad& pad, std::string_view name, const platform::MouseState& mouse);
// Reads the button once a frame: what the key it went down and came up on asks for. A page or
// shift key changes the pad and asks for nothing.
LetterPress letter_pad_press(LetterPad& pad, std::string_view name, const platform::MouseState& mouse);

}  // namespace ui
