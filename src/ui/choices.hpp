// The player's choices of how the game is shown: the shape of the one record the game keeps of
// them (game/choices.hpp), handed to the screens that depend on it. The defaults are the
// standard game.
#pragma once

#include <string_view>

namespace ui {

struct Choices {
    bool guided = false;               // guided play: numbers, hints and held captions for young players
    std::string_view language = "en";  // the language in force: a code of ui::Languages
    bool read_aloud = false;           // the questions, answers, messages and pages said by a voice
    bool marks = false;                // right and wrong shown by a tick or a cross too, never by colour alone
    bool touch_pad = false;            // the duels' number pad on the screen, for a touch screen
    bool operator==(const Choices&) const = default;
};

}  // namespace ui
