// The web host: the frame on the page's canvas, keys and the pointer from the browser, the
// browser's clock, and Web Audio. Built with Emscripten; the game's blocking loops stay as they
// are and each wait yields to the browser.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace hosts {

// Makes the web host the one the platform services use.
void install_web_host();
// A key pressed and let go before the next frame, with its key-buffer entry (0: no key held,
// the entry alone): what the page's text field types comes this way.
void web_key_tap(int scan_code, std::string_view entry);

// The web host's voice (web_speech.cpp): the browser's speechSynthesis.
namespace web_speech {
void speak(const char* text, const char* language);
void stop();
void switched(bool on);
}  // namespace web_speech

// The web host's audio functions (web_audio.cpp).
namespace web_audio {
bool open(int mixing_rate, int channels);
void* load_sample(const char* path, const std::uint8_t* data, std::size_t size);
void* load_song(const char* path, const std::uint8_t* data, std::size_t size);
void play_sample(void* sample, const char* file);
void set_song_volume(void* song, const char* file, int volume_0_to_256);
void play_song(void* song, const char* file);
void stop_songs();
void update();
void close();
}  // namespace web_audio

}  // namespace hosts
