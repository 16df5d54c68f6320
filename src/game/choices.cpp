// The player's choices in force, and the one place they change.
#include "game/choices.hpp"

#include "platform/speech.hpp"

namespace game {
namespace {

// The voice reads the English texts until the game speaks other languages.
constexpr const char* SpeechLanguage = "en";

ui::Choices own;
bool mission_guided = false;
ui::Choices in_force;
void (*keeper)(const ui::Choices&) = nullptr;

void update_in_force() {
    in_force = own;
    in_force.guided = own.guided || mission_guided;
    if (platform::speech_on() != in_force.read_aloud) platform::set_speech(in_force.read_aloud, SpeechLanguage);
}

}  // namespace

const ui::Choices& choices() { return in_force; }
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

void set_choices_keeper(void (*keep)(const ui::Choices& own)) { keeper = keep; }

void lend_mission_guided_play(bool guided) {
    mission_guided = guided;
    update_in_force();
}

void end_mission_choices() { lend_mission_guided_play(false); }

}  // namespace game
