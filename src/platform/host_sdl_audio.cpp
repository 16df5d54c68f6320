// The SDL host's audio: SDL2_mixer with MP3 effects and MIDI music through FluidSynth. Without
// a device, a SoundFont or a file every call is silent and the game runs on.
#include <SDL.h>
#include <SDL_mixer.h>

#include <dlfcn.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <deque>
#include <mutex>
#include <string>
#include <vector>

#include "platform/host.hpp"
#include "platform/host_sdl.hpp"

namespace platform::sdl_audio {
namespace {

// Handles outlive close(): the game keeps them, so they are emptied, never freed.
struct Sample {
    Mix_Chunk* chunk = nullptr;
};
// A song loads on a thread of its own: the synthesiser reads its whole SoundFont, which would
// hold up the first title frame by tens of milliseconds. Asked to play while still loading, it
// starts as soon as it is ready.
struct Song {
    Mix_Music* music = nullptr;
    std::string path;
    // An SDL thread, not a std::thread: SDL frees its per-thread state (the error text the
    // mixer sets) only for threads of its own.
    SDL_Thread* loader = nullptr;
    bool loading = false;
    bool wanted = false;
};

void wait_for_loader(Song& song) {
    if (!song.loader) return;
    SDL_WaitThread(song.loader, nullptr);
    song.loader = nullptr;
}

// Guards the songs' music, loading and wanted fields, the playing song and the music volume:
// the loader thread starts a wanted song itself. Defined before the songs, so it outlives them.
std::mutex song_mutex;

struct Audio {
    // A program that ends without closing the sound library still waits for a loading song.
    ~Audio() {
        for (Song& song : songs) wait_for_loader(song);
    }
    bool open = false;
    int music_volume = MIX_MAX_VOLUME / 4;
    std::deque<Sample> samples;
    std::deque<Song> songs;
    Song* playing = nullptr;
    bool held = false;  // paused while the window is away
};
Audio audio;

// Eight effects at once must never take each other's channel.
constexpr int MinimumChannels = 16;

std::uint32_t be32(const unsigned char* p) { return (std::uint32_t(p[0]) << 24) | (p[1] << 16) | (p[2] << 8) | p[3]; }
std::uint32_t le32(const unsigned char* p) { return (std::uint32_t(p[3]) << 24) | (p[2] << 16) | (p[1] << 8) | p[0]; }

// Reads a variable-length number of at most four bytes; false past the end or when longer.
bool read_number(const unsigned char*& p, const unsigned char* end, std::uint32_t& value) {
    value = 0;
    for (int i = 0; i < 4; ++i) {
        if (p >= end) return false;
        const unsigned char byte = *p++;
        value = (value << 7) | (byte & 0x7F);
        if (!(byte & 0x80)) return true;
    }
    return false;
}

// Walks one track; false when it is malformed. Counts sounding notes and the track's length.
bool walk_track(const unsigned char* p, const unsigned char* end, int& notes, std::uint64_t& ticks) {
    std::uint64_t now = 0;
    unsigned char running = 0;
    while (p < end) {
        std::uint32_t delta;
        if (!read_number(p, end, delta)) return false;
        now += delta;
        if (p >= end) return false;
        unsigned char status = *p;
        if (status & 0x80) {
            ++p;
        } else if (running) {
            status = running;
        } else {
            return false;  // data bytes with no status
        }
        if (status == 0xFF || status == 0xF0 || status == 0xF7) {
            if (status == 0xFF) {
                if (p >= end) return false;
                const unsigned char type = *p++;
                std::uint32_t length;
                if (!read_number(p, end, length) || length > std::uint32_t(end - p)) return false;
                p += length;
                if (type == 0x2F) break;
            } else {
                std::uint32_t length;
                if (!read_number(p, end, length) || length > std::uint32_t(end - p)) return false;
                p += length;
            }
            running = 0;
            continue;
        }
        if (status >= 0xF0) return false;  // system messages have no place in a file
        running = status;
        const int data = (status & 0xE0) == 0xC0 ? 1 : 2;
        if (end - p < data) return false;
        if ((status & 0xF0) == 0x90 && p[1] > 0) ++notes;
        p += data;
    }
    ticks = std::max(ticks, now);
    return true;
}

// True for a well-formed Standard MIDI File that sounds for some time. SDL2_mixer's FluidSynth
// player spins for ever looping a song of no length, and trusts a file's sizes.
bool is_playable_midi(const std::vector<unsigned char>& file) {
    const unsigned char* p = file.data();
    const unsigned char* end = p + file.size();
    if (file.size() >= 20 && std::memcmp(p, "RIFF", 4) == 0 && std::memcmp(p + 8, "RMIDdata", 8) == 0) {
        const std::uint32_t length = le32(p + 16);
        if (length > file.size() - 20) return false;
        p += 20;
        end = p + length;
    }
    if (end - p < 14 || std::memcmp(p, "MThd", 4) != 0) return false;
    const std::uint32_t header = be32(p + 4);
    if (header < 6 || header > std::uint32_t(end - p - 8)) return false;
    const int division = (p[12] << 8) | p[13];
    if (division == 0 || ((p[10] << 8) | p[11]) == 0) return false;
    p += 8 + header;
    int tracks = 0, notes = 0;
    std::uint64_t ticks = 0;
    while (end - p >= 8) {
        const std::uint32_t length = be32(p + 4);
        if (length > std::uint32_t(end - p - 8)) return false;
        if (std::memcmp(p, "MTrk", 4) == 0) {
            if (!walk_track(p + 8, p + 8 + length, notes, ticks)) return false;
            ++tracks;
        }
        p += 8 + length;
    }
    return tracks > 0 && notes > 0 && ticks > 0;
}

std::vector<unsigned char> read_whole(const char* path) {
    std::vector<unsigned char> data;
    if (FILE* file = std::fopen(path, "rb")) {
        unsigned char chunk[16384];
        std::size_t got;
        while ((got = std::fread(chunk, 1, sizeof chunk, file)) > 0) data.insert(data.end(), chunk, chunk + got);
        std::fclose(file);
    }
    return data;
}

}  // namespace

// The game's own SoundFont beside its music, or a General MIDI one of the system's when ours is
// missing.
std::string soundfont_path() {
    const std::string own = program_path("music/kelvora.sf2");
    if (is_regular_file(own)) return own;
    static const char* const candidates[] = {
        "/usr/share/sounds/sf2/TimGM6mb.sf2",
        "/usr/share/sounds/sf2/default-GM.sf2",
        "/usr/share/sounds/sf2/FluidR3_GM.sf2",
    };
    for (const char* path : candidates)
        if (is_regular_file(path)) return path;
    return "";
}

namespace {

void ignore_alsa_message(const char*, int, const char*, int, const char*, ...) {}

// ALSA reports every missing card on stderr; with no card the game is silent, not noisy.
void quiet_alsa() {
    using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
    static bool done = false;
    if (done) return;
    done = true;
    void* alsa = dlopen("libasound.so.2", RTLD_NOW | RTLD_GLOBAL);
    if (!alsa) return;
    if (auto set = reinterpret_cast<int (*)(Handler)>(dlsym(alsa, "snd_lib_error_set_handler")))
        set(ignore_alsa_message);
}

}  // namespace

bool open(int mixing_rate, int channels) {
    if (audio.open) return true;
    quiet_alsa();
    // With no session bus to talk to, the sound server's client would start one (dbus-launch),
    // tens of milliseconds before the first frame, for a bus the game never uses.
    const bool no_bus = !SDL_getenv("DBUS_SESSION_BUS_ADDRESS");
    if (no_bus) setenv("DBUS_SESSION_BUS_ADDRESS", "disabled:", 1);
    const bool started = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
    if (no_bus) unsetenv("DBUS_SESSION_BUS_ADDRESS");
    if (!started) return false;
    Mix_Init(MIX_INIT_MP3 | MIX_INIT_MID);
    if (Mix_OpenAudio(mixing_rate > 0 ? mixing_rate : 44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    Mix_AllocateChannels(std::max(MinimumChannels, channels * 2));
    if (const std::string font = soundfont_path(); !font.empty()) Mix_SetSoundFonts(font.c_str());
    audio.open = true;
    return true;
}

void* load_sample(const char* path) {
    if (!audio.open || !path) return nullptr;
    // Our own file handle, closed here: on some broken files (a lone MP3 frame header) the mixer
    // fails without freeing a handle it was given to own.
    SDL_RWops* file = SDL_RWFromFile(path, "rb");
    if (!file) return nullptr;
    Mix_Chunk* chunk = Mix_LoadWAV_RW(file, 0);
    SDL_RWclose(file);
    if (!chunk) return nullptr;
    audio.samples.push_back(Sample{chunk});
    return &audio.samples.back();
}

// Plays the song from the top, looping, unless it is already the one playing. Call with
// song_mutex held.
void start_song(Song& song) {
    if (audio.playing == &song && Mix_PlayingMusic()) return;
    Mix_VolumeMusic(audio.music_volume);
    if (Mix_PlayMusic(song.music, -1) == 0) audio.playing = &song;
    if (audio.held) Mix_PauseMusic();
}

int load_in_background(void* data) {
    Song& song = *static_cast<Song*>(data);
    Mix_Music* music = Mix_LoadMUS(song.path.c_str());
    const std::lock_guard<std::mutex> lock(song_mutex);
    song.music = music;
    song.loading = false;
    if (music && song.wanted) start_song(song);
    return 0;
}

void* load_song(const char* path) {
    if (!audio.open || !path) return nullptr;
    // The song is MIDI music, and only a sound file is handed on: the mixer loops songs, and a
    // file it cannot play to any length (empty, cut, junk) would keep its thread busy for ever.
    if (!is_playable_midi(read_whole(path))) return nullptr;
    Song& song = audio.songs.emplace_back();  // a deque: earlier songs keep their place
    song.path = path;
    song.loading = true;
    song.loader = SDL_CreateThread(load_in_background, "song loader", &song);
    if (!song.loader) load_in_background(&song);  // no thread to be had: load it here
    return &song;
}

void play_sample(void* sample, const char*) {
    auto* handle = static_cast<Sample*>(sample);
    if (!audio.open || !handle || !handle->chunk) return;
    Mix_PlayChannel(-1, handle->chunk, 0);
}

void set_song_volume(void* song, const char*, int volume_0_to_256) {
    if (!song) return;
    const std::lock_guard<std::mutex> lock(song_mutex);
    audio.music_volume = std::clamp(volume_0_to_256 * MIX_MAX_VOLUME / 256, 0, MIX_MAX_VOLUME);
    if (audio.open) Mix_VolumeMusic(audio.music_volume);
}

void play_song(void* song, const char*) {
    auto* handle = static_cast<Song*>(song);
    if (!audio.open || !handle) return;
    const std::lock_guard<std::mutex> lock(song_mutex);
    if (handle->loading) {
        handle->wanted = true;
        return;
    }
    if (handle->music) start_song(*handle);
}

void stop_songs() {
    if (!audio.open) return;
    const std::lock_guard<std::mutex> lock(song_mutex);
    for (Song& song : audio.songs) song.wanted = false;
    Mix_HaltMusic();
    audio.playing = nullptr;
}

void update() {}

void hold_music(bool held) {
    const std::lock_guard<std::mutex> lock(song_mutex);
    if (audio.held == held) return;
    audio.held = held;
    if (!audio.open) return;
    // Resuming music that M stopped starts nothing: a halted song stays halted.
    if (held)
        Mix_PauseMusic();
    else
        Mix_ResumeMusic();
}

void close() {
    if (!audio.open) return;
    for (Song& song : audio.songs) wait_for_loader(song);
    Mix_HaltChannel(-1);
    Mix_HaltMusic();
    for (Sample& sample : audio.samples) {
        Mix_FreeChunk(sample.chunk);
        sample.chunk = nullptr;
    }
    for (Song& song : audio.songs) {
        Mix_FreeMusic(song.music);
        song.music = nullptr;
    }
    audio.playing = nullptr;
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    audio.open = false;
}

}  // namespace platform::sdl_audio
