// The player's choices in force, and the one place they change.
#include "game/choices.hpp"

#include "platform/input.hpp"

namespace game {
namespace {

ui::Choices own;
bool mission_guided = false;
ui::Choices in_force;
void (*keeper)(const ui::Choices&) = nullptr;

void update_in_force() {
    in_force = own;
    in_force.guided = own.guided || mission_guided;
}

}  // namespace

// The number pad comes by itself once a finger has been on the frame.
const ui::Choices& choices() {
    in_force.touch_pad = own.touch_pad || platform::touched();
    return in_force;
}
const ui::Choices& own_choices() { return own; }

void start_with_choices(const ui::Choices& chosen) {
    own = chosen;
    mission_guided = false;
    update_in_force();
}

void choose_guided_play(bool on) {
    own.guided = on;
    update_in_force();
    if (keeper) keeper(own);
}

void set_choices_keeper(void (*keep)(const ui::Choices& own)) { keeper = keep; }

void lend_mission_guided_play(bool guided) {
    mission_guided = guided;
    update_in_force();
}

void end_mission_choices() { lend_mission_guided_play(false); }

}  // namespace game
