// The SDL host's audio: SDL2_mixer with MP3 effects and MIDI music through FluidSynth. Without
// a device, a SoundFont or a file every call is silent and the game runs on.
#include <SDL.h>
#include <SDL_mixer.h>

#include <dlfcn.h>
#include <sys/stat.h>

#include <algorithm>
#include <deque>

#include "platform/host_sdl.hpp"

namespace platform::sdl_audio {
namespace {

// Handles outlive close(): the game keeps them, so they are emptied, never freed.
struct Sample {
    Mix_Chunk* chunk = nullptr;
};
struct Song {
    Mix_Music* music = nullptr;
};

struct Audio {
    bool open = false;
    int music_volume = MIX_MAX_VOLUME / 4;
    std::deque<Sample> samples;
    std::deque<Song> songs;
    Song* playing = nullptr;
};
Audio audio;

// Eight effects at once must never take each other's channel.
constexpr int MinimumChannels = 16;

bool exists(const char* path) {
    struct stat info {};
    return stat(path, &info) == 0 && S_ISREG(info.st_mode);
}

}  // namespace

const char* soundfont_path() {
    static const char* const candidates[] = {
        "/usr/share/sounds/sf2/TimGM6mb.sf2",
        "/usr/share/sounds/sf2/default-GM.sf2",
        "/usr/share/sounds/sf2/FluidR3_GM.sf2",
    };
    for (const char* path : candidates)
        if (exists(path)) return path;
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
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
    Mix_Init(MIX_INIT_MP3 | MIX_INIT_MID);
    if (Mix_OpenAudio(mixing_rate > 0 ? mixing_rate : 44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    Mix_AllocateChannels(std::max(MinimumChannels, channels * 2));
    if (const char* font = soundfont_path(); *font) Mix_SetSoundFonts(font);
    audio.open = true;
    return true;
}

void* load_sample(const char* path) {
    if (!audio.open || !path) return nullptr;
    Mix_Chunk* chunk = Mix_LoadWAV(path);
    if (!chunk) return nullptr;
    audio.samples.push_back(Sample{chunk});
    return &audio.samples.back();
}

void* load_song(const char* path) {
    if (!audio.open || !path) return nullptr;
    Mix_Music* music = Mix_LoadMUS(path);
    if (!music) return nullptr;
    audio.songs.push_back(Song{music});
    return &audio.songs.back();
}

void play_sample(void* sample, const char*) {
    auto* handle = static_cast<Sample*>(sample);
    if (!audio.open || !handle || !handle->chunk) return;
    Mix_PlayChannel(-1, handle->chunk, 0);
}

void set_song_volume(void* song, const char*, int volume_0_to_256) {
    if (!song) return;
    audio.music_volume = std::clamp(volume_0_to_256 * MIX_MAX_VOLUME / 256, 0, MIX_MAX_VOLUME);
    if (audio.open) Mix_VolumeMusic(audio.music_volume);
}

void play_song(void* song, const char*) {
    auto* handle = static_cast<Song*>(song);
    if (!audio.open || !handle || !handle->music) return;
    if (audio.playing == handle && Mix_PlayingMusic()) return;
    Mix_VolumeMusic(audio.music_volume);
    if (Mix_PlayMusic(handle->music, -1) == 0) audio.playing = handle;
}

void stop_songs() {
    if (!audio.open) return;
    Mix_HaltMusic();
    audio.playing = nullptr;
}

void update() {}

void close() {
    if (!audio.open) return;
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
