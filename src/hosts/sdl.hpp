// The SDL host: the real window, keyboard, mouse and clock, and SDL2_mixer audio (the mixer
// loaded when the sound opens).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace hosts {

// Makes the SDL host the one the platform services use.
void install_sdl_host();
// The open window's SDL id (0 before open_screen), for tests that send it window events.
unsigned sdl_window_id();
// Whole-number scale the frame is shown at now.
int sdl_window_scale();
// True while the window is fullscreen.
bool sdl_window_fullscreen();

// The SDL host's voice (sdl_speech.cpp): speech-dispatcher on a thread of its own. Both return at
// once; a new text stops the one being said.
namespace sdl_speech {
void speak(const char* text, const char* language);
void stop();
}  // namespace sdl_speech

// The SDL host's audio functions (sdl_audio.cpp).
namespace sdl_audio {
// Starts SDL's sound (false when it cannot); the mixer opens on a thread of its own once
// start_opening is called (the window calls it as it shows a frame), once the thread that opened
// the sound waits for it, or after a quarter of a second at most. Every call that needs the mixer
// waits for it; the music's calls never do.
bool open(int mixing_rate, int channels);
void start_opening();
// True once the mixer has opened or failed to (or was never asked to open): no thread of the
// sound's is still starting. Does not wait.
bool settled();
// Waits for the mixer and tells whether it is open.
bool is_open();
void* load_sample(const char* path, const std::uint8_t* data, std::size_t size);
void* load_song(const char* path, const std::uint8_t* data, std::size_t size);
void play_sample(void* sample, const char* file);
void set_song_volume(void* song, const char* file, int volume_0_to_256);
void play_song(void* song, const char* file);
void stop_songs();
void update();
void close();
// Runs a loading job on a thread of its own, and waits for it to end (close waits too).
void start_loading(void (*job)());
void finish_loading();
// Pauses the music while the window is away (unfocused or minimised) and resumes it after; a
// song started meanwhile starts paused. Music that is off stays off.
void hold_music(bool held);
// The SoundFont the MIDI music plays through: the game's own beside its music, else a system
// one; "" when there is none.
std::string soundfont_path();
}  // namespace sdl_audio

}  // namespace hosts
