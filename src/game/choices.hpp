// The player's choices in force: made once at start by the program's shell (option over
// settings over default), changed only here, by the title's G and the Practice page, and lent
// for one game to a mission that asks for guided play. Every other module reads them or is
// handed what it needs of them.
#pragma once

#include <string>
#include <string_view>

#include "ui/choices.hpp"

namespace game {

// The choices the screens follow now: the player's own, with the mission's for its game.
const ui::Choices& choices();
// The player's own choices, as kept for the next run.
const ui::Choices& own_choices();

// The shell, once at start: the player's own choices. Nothing is kept for this.
void start_with_choices(const ui::Choices& chosen);
// The title's G and the Practice page's row: the player switches guided play, kept for the
// next run through the keeper.
void choose_guided_play(bool on);
// The Practice page's language row: the catalogue is put in force and kept for the next run.
// False with the reason when it cannot be used (the language in force stays).
bool choose_language(std::string_view code, std::string& why);
// The Practice page's row (and the browser's button): the player switches reading aloud, kept
// for the next run through the keeper.
void choose_read_aloud(bool on);
// The Practice page's row: ticks and crosses beside right and wrong answers, kept for the next run.
void choose_marks(bool on);
// The Practice page's row: the number and letter pads shown from the start, not only after a
// touch (to play with a mouse alone), kept for the next run.
void choose_touch_pad(bool on);
// Called with the player's own choices each time the player changes them (the shell writes its
// settings); none by default, so tests keep nothing.
void set_choices_keeper(void (*keep)(const ui::Choices& own));

// Around a mission game: guided play for that game alone when the mission asks for it. Every
// game's start sets it anew and its end takes it off, so it never reaches the next game.
void lend_mission_guided_play(bool guided);
void end_mission_choices();

}  // namespace game
