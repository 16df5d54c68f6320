// The number pad a duel shows for a touch screen: the ten digits, delete and enter as buttons on
// a panel left of the duel's, over the map, where the duel shows nothing. Its keys are 42 frame
// pixels square (at least 9 mm on a 10-inch 1280 x 800 tablet, see the README).
#pragma once

#include <string_view>

#include "platform/input.hpp"
#include "platform/input_edges.hpp"

namespace ui {

inline constexpr int PadX = 0;
inline constexpr int PadY = 82;
inline constexpr int PadWidth = 142;
inline constexpr int PadHeight = 214;
inline constexpr int PadKeySize = 42;

// A pad's keys under a button: a key counts when the button went down and came up on it.
struct KeyTap {
    platform::EdgeLatch button;
    int pressed = -1;  // the key the button went down on, -1 for none
};
// Reads the button once a frame with the key now under the pointer (-1 for none): the key tapped,
// or -1. A pointer away is not read: a finger's pointer comes and goes with every tap.
int tapped_key(KeyTap& tap, int under, const platform::MouseState& mouse);

struct NumberPad {
    KeyTap tap;
};

// The key under the pointer (0..11 in reading order: 1 2 3, 4 5 6, 7 8 9, Del 0 Enter), or -1.
int number_pad_key_at(int x, int y);
// The key's entry as the key buffer would hold it: its digit, 8 for delete, 13 for enter.
char number_pad_entry(int key);
// Draws the pad, the key under the pointer lit.
void draw_number_pad(const platform::MouseState& mouse);
// Reads the button once a frame: the entry of the key it went down and came up on, or '\0'.
char number_pad_press(NumberPad& pad, const platform::MouseState& mouse);

}  // namespace ui
