// What the game flow tells the player in guided play: the messages the rules leave silent, the
// die, the burst, the counters as numbers. Every call reads the game and draws or shows; none
// changes the game, and with guided play off none does anything.
#pragma once

#include <string_view>

namespace actors {
struct Enemy;
}

namespace game {

// The counters' numbers beside their squares.
void draw_guided_counters();
// The die, the message and the burst over this frame's map, and the invaders' turn notice.
void draw_guided_frame();

void guided_roll_made();
// Before the terminal's barriers are lowered: says how many and which way they lie.
void guided_barriers_lowering();
void guided_health_restored();
void guided_invader_destroyed(const actors::Enemy& invader);
void guided_invaders_move();
// After "Invaders moving..." has been up long enough to read.
void guided_turn_begins();

// The message that says which way the lowered barriers lie from the hero, for the area's
// barrier cells counted, their cells' sums of columns and rows, and the hero's cell.
std::string_view barrier_message(int count, long column_sum, long row_sum, int hero_col, int hero_row);

}  // namespace game
