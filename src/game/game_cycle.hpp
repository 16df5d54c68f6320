// The title cycle, the new game set-up, the frame loop with its phase machine, and the end of
// a game.
#pragma once

namespace game {

// Title menu, intro (first game only), a game, its ending, again; returns when the player quits
// from the title menu or confirmed closing the window. The caller closes the sound library.
void title_cycle();

// A fresh game at the current Difficulty, starting in RollResult with the first roll made.
void new_game();
// One pass of the frame loop.
void run_frame();
// Frames until the game is won, lost or quit.
void play_game();
// The screens that fit how the game ended.
void end_game();

// Frame steps of their own, for the loop above.
// Locks the screen, draws what the phase shows with the action bar and the HUD, and shows it.
void draw_frame();
void draw_phase();
void run_phase_handler();
void mouse_step();
// Carries the hero across the edge of the area into the area that touches it.
void area_passage();
void draw_counters();
void draw_at_player_view();

void pickup_handler();
void terminal_handler();
void teleport_handler();

}  // namespace game
