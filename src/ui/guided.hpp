// Guided play: what the screen adds for a young player when it is switched on. Nothing here
// changes a rule, a number drawn or a judgement, and with guided play off nothing is drawn.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace ui {

// How a HUD counter's number reads beside its squares.
enum class CounterWords { Number, OfMaximum, Left };
// The counter's value written after its squares ("7", "4 of 10", "5 left"), kept inside the
// status area: squares that would lie under the words are left out.
void draw_counter_number(int x, int y, int value, int maximum, CounterWords words);

// How long the things below stay on screen, in frames of the play loop.
inline constexpr int RollShowFrames = 200;
inline constexpr int MessageFrames = 250;
inline constexpr int MessageReadFrames = 120;  // the least a message stays before the next
inline constexpr int BurstFrames = 36;
inline constexpr int LoweredFrames = 300;

// The roll just made, shown as a die with its number for a moment.
void show_roll(int points);
// A short message at the top of the map for a moment (copied, cut to one line).
void show_message(std::string_view text);
// The same once the message up now has been there MessageReadFrames (at once if none is up).
void show_message_after(std::string_view text);
// The message box at the top of the map, drawn at once (the invaders' turn keeps one up).
void draw_notice(std::string_view text);
// The cells (in the area's own numbers: bit c of rows[r] is column c) whose barriers a terminal
// just lowered, outlined where the view shows them, blinking.
void show_lowered(int area, const std::array<std::uint32_t, 16>& rows);
int lowered_frames_left();
// A small burst over the cell (in the area's own cell numbers) where an invader fell.
void show_burst(int area, int col, int row);
// Draws what is showing over the map seen from view (x, y) of the area, and counts the frame.
void draw_guided_overlays(int area, int view_x, int view_y);
// The frames left of the roll, the message and the burst (0 when not showing).
int roll_frames_left();
int message_frames_left();
int burst_frames_left();
std::string_view message_text();
// A new game shows nothing left over from the last one.
void reset_guided_overlays();

}  // namespace ui
