// The player's choices in force, and the one place they change.
#include "game/choices.hpp"

#include "ui/language.hpp"
#include "platform/speech.hpp"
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
    // The voice speaks the language the screens are in.
    if (platform::speech_on() != in_force.read_aloud || platform::speech_language() != in_force.language)
        platform::set_speech(in_force.read_aloud, std::string(in_force.language));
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

bool choose_language(std::string_view code, std::string& why) {
    if (!ui::use_language(code, why)) {
        std::string ignored;
        ui::use_language(own.language, ignored);
        return false;
    }
    own.language = ui::language_in_force();
    update_in_force();
    if (keeper) keeper(own);
    return true;
}

void choose_read_aloud(bool on) {
    own.read_aloud = on;
    update_in_force();
    if (keeper) keeper(own);
}

void choose_marks(bool on) {
    own.marks = on;
    update_in_force();
    if (keeper) keeper(own);
}

void choose_touch_pad(bool on) {
    own.touch_pad = on;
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
