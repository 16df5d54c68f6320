// The player's choices of how the game is shown: the shape of the one record the game keeps of
// them (game/choices.hpp), handed to the screens that depend on it. The defaults are the
// standard game.
#pragma once

namespace ui {

struct Choices {
    bool guided = false;  // guided play: numbers, hints and held captions for young players
    bool touch_pad = false;  // the duels' number pad on the screen, for a touch screen
    bool operator==(const Choices&) const = default;
};

}  // namespace ui
