// The game's eight sound effects: what each one means, its file, the samples loaded at start-up
// and playing one. Every layer plays them by name.
#pragma once

#include <array>

#include "platform/sound.hpp"

namespace platform {

enum class SoundEffect : int {
    Click = 0,             // a menu highlight moves or an item is chosen; a Scan selection opens
    Toggle = 1,            // a terminal answer is entered; a teleporter square goes on or off
    Depart = 2,            // the teleport departure begins
    Arrive = 3,            // the teleport arrival begins
    Pickup = 4,            // an object is collected, before its message
    AccessGranted = 5,     // a terminal grants access and the barriers fall
    InvaderDestroyed = 6,  // an invader is destroyed
    Hit = 7,               // the hero's attack hits, lava freezes, a block fails in the enemy turn
};

inline constexpr int SoundEffectCount = 8;
// Effect n is "snd\" + n + ".mp3".
inline constexpr std::array<const char*, SoundEffectCount> SoundEffectPaths = {
    "snd\\0.mp3", "snd\\1.mp3", "snd\\2.mp3", "snd\\3.mp3", "snd\\4.mp3", "snd\\5.mp3", "snd\\6.mp3", "snd\\7.mp3"};

// Null until loaded, and for a file that could not be loaded: that effect is silent.
extern std::array<FSOUND_SAMPLE*, SoundEffectCount> SoundEffectSamples;

// Start-up, after FSOUND_Init: loads every effect's file, in the order of the table; where the
// host can, off the path to the first frame (decoding them is the host's work).
void load_sound_effects();
// Waits until the effects' loading has ended: every entry of SoundEffectSamples is then its
// load's answer (null for an effect that could not be loaded). play_sound waits so.
void finish_loading_sound_effects();
// Plays the effect on any free channel; effects overlap and are never cut off.
void play_sound(SoundEffect effect);

}  // namespace platform
