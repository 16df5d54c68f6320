// The action bar, the status area's frame and counters, and the red tint of a lost game.
#pragma once

#include <array>
#include <string_view>

#include "ui/widgets.hpp"

namespace ui {

// The six action buttons, 0 "1:Roll" to 5 "6:Done"; filled by init_action_bar, kept for the
// whole run. The game flow switches their styles.
extern std::array<Button, 6> ActionBar;

inline constexpr int ActionBarY = 352;
inline constexpr int ActionBarHeight = 32;

// Start-up: labels, positions and sizes, all enabled.
void init_action_bar();
// Stores each button's hovered flag, draws the six buttons (the mode's button of the
// GamePhase code: 3 Scan, 4 Move, 5 Attack, as selected) and the status area's frame.
void draw_action_bar(int mouse_x, int mouse_y, int game_phase);
// Index of the enabled button strictly under the pointer, or -1.
int action_bar_hit(int mouse_x, int mouse_y);
// White label at (x - 80, y + 1); maximum grey 15x15 pips 16 apart, the first value of them amber.
void draw_counter(int x, int y, int value, int maximum, std::string_view label);
// Rows 0..351: red = round((r + g + b) / 3), green and blue 0, alpha kept.
void tint_view_red();

}  // namespace ui
