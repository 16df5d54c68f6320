// A turn: the die, the six actions, the cursor and what it hovers, and the handlers of the
// Scan, Move, Attack, RollResult, duel and enemy-turn phases.
#pragma once

namespace game {

// A new number of action points for the current difficulty: Easy 6..12, else 2..12.
int roll_die();
// Performs action 0..5 (Roll, Scan, Move, Attack, Teleport, Done) when its button is enabled.
void do_action(int index);

// While drawing Scan (through ScanView) and Move or Attack (through PlayerView): follow the
// pointer, draw the cursor and work out HoverCode.
void update_scan_cursor();
void update_mode_cursor();

void roll_result_handler();
void scan_keyboard_handler();
void scan_click_handler();
void move_keyboard_handler();
void move_click_handler();
void attack_keyboard_handler();
void attack_click_handler();
void player_attack_handler();
void enemy_turn_handler();
void enemy_attack_handler();

// After a step: collect what lies there, then an enemy in the hero's cell attacks at once.
void after_step_checks();

// Button helpers over the action bar.
bool button_enabled(int index);
void set_button_enabled(int index, bool enabled);
void disable_all_buttons();

}  // namespace game
