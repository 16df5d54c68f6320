// The web host's audio, through the page's Web Audio side (kelvora_page.js): the browser decodes
// the MP3 effects (their bytes as the sound layer read them), and the song plays from a recording of it made at build
// time, beside the MIDI file with the same name and ".ogg". Browsers start sound only after the first key or click;
// until then every call is taken and nothing is heard. A missing or broken file is silent.
#include <emscripten.h>

#include <deque>
#include <string>

#include "hosts/web.hpp"
#include "platform/host.hpp"

namespace hosts::web_audio {

using namespace platform;
namespace {

// clang-format off
EM_JS(int, page_audio_open, (), { return Module.kelvora.audio.open() ? 1 : 0; });
EM_JS(int, page_audio_load, (const char* path), { return Module.kelvora.audio.load(UTF8ToString(path)); });
EM_JS(int, page_file_coming, (const char* path), { return Module.kelvora.coming.has(UTF8ToString(path)) ? 1 : 0; });
EM_JS(int, page_audio_decode, (const std::uint8_t* data, std::size_t size), {
    return Module.kelvora.audio.decode(HEAPU8.slice(data, data + size).buffer);
});
EM_JS(void, page_audio_play, (int id), { Module.kelvora.audio.play(id); });
EM_JS(void, page_audio_song_volume, (double volume), { Module.kelvora.audio.songVolume(volume); });
EM_JS(void, page_audio_play_song, (int id), { Module.kelvora.audio.playSong(id); });
EM_JS(void, page_audio_stop_songs, (), { Module.kelvora.audio.stopSongs(); });
EM_JS(void, page_audio_close, (), { Module.kelvora.audio.close(); });
// clang-format on

// Handles stay valid for the whole run: the game keeps them.
struct Sound {
    int id;
};
std::deque<Sound> sounds;
bool opened = false;

void* handle_for(int id) { return id > 0 ? &sounds.emplace_back(Sound{id}) : nullptr; }
int id_of(void* handle) { return handle ? static_cast<Sound*>(handle)->id : 0; }

}  // namespace

bool open(int, int) {
    opened = opened || page_audio_open() != 0;
    return opened;
}

void* load_sample(const char* path, const std::uint8_t* data, std::size_t size) {
    if (!opened || !path || !data || size == 0) return nullptr;
    return handle_for(page_audio_decode(data, size));
}

// The song's bytes are its MIDI file, checked by the sound layer; what plays is its recording.
void* load_song(const char* path, const std::uint8_t* data, std::size_t size) {
    if (!opened || !path || !data || size == 0) return nullptr;
    std::string recording = path;
    const std::size_t dot = recording.rfind('.');
    const std::size_t slash = recording.rfind('/');
    if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) recording.resize(dot);
    recording += ".ogg";
    // The recording may still be streaming in: it plays once it has come.
    if (!is_regular_file(recording) && !page_file_coming(recording.c_str())) return nullptr;
    return handle_for(page_audio_load(recording.c_str()));
}

void play_sample(void* sample, const char*) {
    if (opened) page_audio_play(id_of(sample));
}

void set_song_volume(void* song, const char*, int volume_0_to_256) {
    if (opened && song) page_audio_song_volume(volume_0_to_256 / 256.0);
}

void play_song(void* song, const char*) {
    if (opened && song) page_audio_play_song(id_of(song));
}

void stop_songs() {
    if (opened) page_audio_stop_songs();
}

void update() {}

void close() {
    if (!opened) return;
    page_audio_close();
    opened = false;
}

}  // namespace hosts::web_audio
