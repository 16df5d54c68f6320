// The sound-effect hook the game flow fills in at start-up.
#include "ui/sound_hook.hpp"

namespace ui {

namespace {
void silent(int) {}
SoundPlayer Player = silent;
}  // namespace

void set_sound_player(SoundPlayer player) { Player = player ? player : silent; }

void play_sound(int effect) { Player(effect); }

}  // namespace ui
