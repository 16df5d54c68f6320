// Practice on the title menu and around a game: the mission and player chosen (on the Practice
// page or the command line), the session that asks and records during a game, and the summary
// after it. With neither chosen nothing here changes the game.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/graphics.hpp"
#include "practice/mission.hpp"

namespace game {

// The mission and the player chosen last time, kept by the program's shell between runs.
struct PracticeMemory {
    std::string mission;  // the mission's file, "" for the standard game
    std::string player;   // "" for none
};
// The mission (a name or a file) and the player from the command line; "" takes the one chosen
// last time, if any. A mission refused is said on stderr and on the title, and the game goes on
// with the standard rules.
void choose_practice(const std::string& mission, const std::string& player, const PracticeMemory& last = {});
// Called with the mission and the player each time the Practice page changes them; none by
// default, so tests keep nothing.
void set_practice_keeper(void (*keep)(const PracticeMemory&));

// The line the title menu shows under its story text ("" when nothing is chosen), and its colour.
std::string practice_title_line();
platform::Colour practice_title_colour();

// One row of the Practice page: its button, the line shown while it is highlighted, and what
// choosing it does. choose returns true to leave the page for the title menu.
struct PracticeRow {
    std::string label;
    std::string detail;
    bool marked = false;
    std::function<bool()> choose;
};
// The rows of the Practice page in order: the player, guided play, the standard game, every
// mission, read aloud, ticks and crosses, How to play, back.
std::vector<PracticeRow> practice_rows();
// The same over missions already read.
std::vector<PracticeRow> practice_rows(const practice::MissionList& missions);
// Runs the Practice page until a row leaves it; false when the window's close box was used.
bool open_practice_page();

// Around each game: the mission's difficulty (or the one chosen on the title menu), its
// questions and the player's history; afterwards the game's end recorded and the summary shown.
int begin_practice_game(int chosen_difficulty);
void end_practice_game(int game_outcome, bool show_summary);

// The system stopped the program in the middle of a game (SIGTERM, SIGINT): the game's end is
// recorded as stopped. Nothing when no game is on.
void stop_practice_game();

// Forgets the mission and the player (tests).
void reset_practice();

}  // namespace game
