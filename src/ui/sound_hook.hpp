// How the presentation plays a sound effect: the game flow owns the samples and fills this in.
#pragma once

namespace ui {

using SoundPlayer = void (*)(int effect);

// Set once at start-up by the game flow; until then effects are silent.
void set_sound_player(SoundPlayer player);
// Plays sound effect n through the player set at start-up.
void play_sound(int effect);

}  // namespace ui
