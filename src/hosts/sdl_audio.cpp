// The SDL host's audio: SDL2_mixer with MP3 effects, and the music streamed from the song's
// recording (MP3, made by the build) or, without one, its MIDI file synthesised through
// FluidSynth. Without a device, a SoundFont or a file every call is silent and the game runs on.
#include <SDL.h>

#include <dlfcn.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <mutex>
#include <string>
#include <vector>

#include "formats/data_file.hpp"
#include "formats/sound_files.hpp"
#include "hosts/sdl.hpp"
#include "hosts/sdl_mixer.hpp"
#include "platform/host.hpp"

namespace hosts::sdl_audio {

using namespace platform;
namespace {

// The mixer opens on a thread of its own, started with the sound: loading its library and the
// synthesiser's is most of the sound's start, and done beside the window's opening it slows that
// too. So the thread holds back until the first frame is out (start_opening), or a short while at
// most. Whatever needs the mixer waits for it, and a wait from the thread that asked for the sound
// lets it go at once.
constexpr auto LongestHoldBeforeOpening = std::chrono::milliseconds(250);
struct Opening {
    std::mutex mutex;
    std::condition_variable go;
    std::condition_variable done;
    bool pending = false;  // from open until the mixer is open or has failed to
    bool going = false;    // the thread may open it now
    // Pending and not yet going: read without the lock by start_opening, which every frame
    // calls; written with it.
    std::atomic<bool> holding{false};
    int rate = 0;
    int channels = 0;
    SDL_threadID asker = 0;
    SDL_Thread* thread = nullptr;  // waited for by close and at the program's end
};
Opening opening;

// Set once the mixer is open, before the opening is marked done; read after wait_for_mixer.
const sdl_mixer::Library* mix = nullptr;

void wait_for_mixer() {
    std::unique_lock<std::mutex> lock(opening.mutex);
    if (opening.pending && SDL_ThreadID() == opening.asker) {
        opening.going = true;
        opening.holding = false;
        opening.go.notify_all();
    }
    opening.done.wait(lock, [] { return !opening.pending; });
}

// From the thread that asked for the sound only.
void join_opener() {
    wait_for_mixer();
    if (!opening.thread) return;
    SDL_WaitThread(opening.thread, nullptr);
    opening.thread = nullptr;
}

// Handles outlive close(): the game keeps them, so they are emptied, never freed.
struct Sample {
    Mix_Chunk* chunk = nullptr;
};
// A song loads on a thread of its own: the synthesiser reads its whole SoundFont, which would
// hold up the first title frame by tens of milliseconds. Asked to play while still loading, it
// starts as soon as it is ready.
struct Song {
    Mix_Music* music = nullptr;
    std::vector<std::uint8_t> bytes;  // the file, read by the sound layer; the player reads it at load
    // The song's recording, when the build made one: the mixer streams it from these bytes as it
    // plays, decoding as it goes. Read by the loader; the song is synthesised when it will not play.
    std::string path;
    std::vector<std::uint8_t> recording;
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

// A job loading in the background: the effects decode there while the window opens.
struct BackgroundJob {
    SDL_Thread* thread = nullptr;
    void (*job)() = nullptr;
};
BackgroundJob background;

// Held while a loader decodes: the effects' job and a song's loader take turns, never decoding
// in the mixer at the same time.
std::mutex decoding_mutex;

int run_background_job(void*) {
    const std::lock_guard<std::mutex> lock(decoding_mutex);
    background.job();
    return 0;
}

}  // namespace

void finish_loading() {
    if (!background.thread) return;
    start_opening();  // the job may be waiting for the mixer: no need to hold it back now
    SDL_WaitThread(background.thread, nullptr);
    background.thread = nullptr;
}

// One job at a time, on an SDL thread as the song loader's. The samples need no lock: until the
// job's end is waited for, only it adds samples, and nobody plays one.
void start_loading(void (*job)()) {
    finish_loading();
    background.job = job;
    background.thread = SDL_CreateThread(run_background_job, "effects loader", nullptr);
    if (!background.thread) job();  // no thread to be had: load here
}

namespace {

// Guards the songs' music, loading and wanted fields, the playing song and the music volume:
// the loader thread starts a wanted song itself. Defined before the songs, so it outlives them.
std::mutex song_mutex;

struct Audio {
    // A program that ends without closing the sound library still waits for its loaders.
    ~Audio() {
        join_opener();
        finish_loading();
        for (Song& song : songs) wait_for_loader(song);
    }
    // Written by the mixer's opener and close, read from every thread.
    std::atomic<bool> open{false};
    int music_volume = MIX_MAX_VOLUME / 4;
    std::deque<Sample> samples;
    std::deque<Song> songs;
    Song* playing = nullptr;
    bool held = false;  // paused while the window is away
};
Audio audio;

// Eight effects at once must never take each other's channel.
constexpr int MinimumChannels = 16;

}  // namespace

// The game's own SoundFont beside its music, or a General MIDI one of the system's when ours is
// missing.
std::string soundfont_path() {
    // Ours is read and its chunks checked: a broken one falls back like a missing one.
    const std::string own = program_path("music/kelvora.sf2");
    std::vector<std::uint8_t> bytes;
    if (formats::read_data_file(own, formats::MostSoundFontBytes, bytes) == formats::DataRead::Read) {
        const std::string problem = formats::soundfont_problem(bytes.data(), bytes.size());
        if (problem.empty()) return own;
        formats::report_refused_file(own, problem);
    }
    static const char* const candidates[] = {
        "/usr/share/sounds/sf2/TimGM6mb.sf2",
        "/usr/share/sounds/sf2/default-GM.sf2",
        "/usr/share/sounds/sf2/FluidR3_GM.sf2",
    };
    // The system's are the system's to keep whole; they still must be files, and no larger
    // than the largest General MIDI set a distribution ships.
    constexpr std::size_t MostSystemSoundFontBytes = std::size_t(512) << 20;
    for (const char* path : candidates)
        if (formats::is_readable_data_file(path, MostSystemSoundFontBytes)) return path;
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

// The synthesiser's own messages: a broken song can make it repeat one for ever. A few reach
// stderr in each minute, then one line says the rest are held back.
void synthesiser_message(int level, const char* message, void*) {
    constexpr int FluidWarning = 2;
    constexpr int MostLines = 4;
    using Clock = std::chrono::steady_clock;
    static std::mutex mutex;
    static Clock::time_point window_start{};
    static int lines = 0;
    if (level > FluidWarning || !message) return;
    const std::lock_guard<std::mutex> lock(mutex);
    const auto now = Clock::now();
    if (lines == 0 || now - window_start >= std::chrono::minutes(1)) {
        window_start = now;
        lines = 0;
    }
    if (lines > MostLines) return;
    if (lines++ == MostLines) {
        std::fprintf(stderr, "kelvora: synthesiser: more messages this minute are not shown\n");
        return;
    }
    std::fprintf(stderr, "kelvora: synthesiser: %s\n", message);
}

void route_synthesiser_log() {
    using Handler = void (*)(int, const char*, void*);
    static bool done = false;
    if (done) return;
    done = true;
    void* fluid = dlopen("libfluidsynth.so.3", RTLD_NOW | RTLD_NOLOAD);
    if (!fluid) return;
    if (auto set = reinterpret_cast<Handler (*)(int, Handler, void*)>(dlsym(fluid, "fluid_set_log_function")))
        for (int level = 0; level <= 4; ++level) set(level, synthesiser_message, nullptr);
}

}  // namespace

namespace {

// Sample frames the mixer fills at each wake-up of its thread: 4096 at 44.1 kHz is 93 ms, so it
// wakes 11 times a second (at 1024, 43 times: each wake-up costs about what decoding the music
// between two does). An effect starts at most that much later than it would with no buffer.
constexpr int MixerBufferFrames = 4096;

bool open_mixer(int mixing_rate, int channels) {
    const sdl_mixer::Library* library = sdl_mixer::load();
    if (!library) return false;
    library->Init(MIX_INIT_MP3 | MIX_INIT_MID);
    route_synthesiser_log();
    if (library->OpenAudio(mixing_rate > 0 ? mixing_rate : 44100, MIX_DEFAULT_FORMAT, 2, MixerBufferFrames) != 0) {
        library->Quit();
        return false;
    }
    library->AllocateChannels(std::max(MinimumChannels, channels * 2));
    if (const std::string font = soundfont_path(); !font.empty()) library->SetSoundFonts(font.c_str());
    mix = library;
    return true;
}

int run_opening(void*) {
    {
        std::unique_lock<std::mutex> lock(opening.mutex);
        opening.go.wait_for(lock, LongestHoldBeforeOpening, [] { return opening.going; });
    }
    const bool opened = open_mixer(opening.rate, opening.channels);
    if (!opened) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    const std::lock_guard<std::mutex> lock(opening.mutex);
    audio.open = opened;
    opening.pending = false;
    opening.holding = false;
    opening.done.notify_all();
    return 0;
}

}  // namespace

// True once SDL's sound has started; the mixer then opens in the background (here, when no
// thread is to be had). Should it fail, every call stays silent as with no device.
bool open(int mixing_rate, int channels) {
    join_opener();
    if (audio.open) return true;
    quiet_alsa();
    // With no session bus to talk to, the sound server's client would start one (dbus-launch),
    // tens of milliseconds before the first frame, for a bus the game never uses.
    const bool no_bus = !SDL_getenv("DBUS_SESSION_BUS_ADDRESS");
    if (no_bus) setenv("DBUS_SESSION_BUS_ADDRESS", "disabled:", 1);
    const bool started = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
    if (no_bus) unsetenv("DBUS_SESSION_BUS_ADDRESS");
    if (!started) return false;
    {
        const std::lock_guard<std::mutex> lock(opening.mutex);
        opening.pending = true;
        opening.going = false;
        opening.holding = true;
        opening.rate = mixing_rate;
        opening.channels = channels;
        opening.asker = SDL_ThreadID();
    }
    opening.thread = SDL_CreateThread(run_opening, "mixer opener", nullptr);
    if (!opening.thread) {  // no thread to be had: open it here
        start_opening();
        run_opening(nullptr);
    }
    return true;
}

void start_opening() {
    if (!opening.holding) return;
    const std::lock_guard<std::mutex> lock(opening.mutex);
    if (!opening.pending || opening.going) return;
    opening.going = true;
    opening.holding = false;
    opening.go.notify_all();
}

bool is_open() {
    wait_for_mixer();
    return audio.open;
}

bool settled() {
    const std::lock_guard<std::mutex> lock(opening.mutex);
    return !opening.pending;
}

namespace {
bool open_or_opening() { return !settled() || audio.open; }
}  // namespace

void* load_sample(const char* path, const std::uint8_t* data, std::size_t size) {
    if (!is_open() || !path || !data || size == 0) return nullptr;
    // Our own handle on the bytes, closed here: on some broken files (a lone MP3 frame header)
    // the mixer fails without freeing a handle it was given to own.
    SDL_RWops* file = SDL_RWFromConstMem(data, int(size));
    if (!file) return nullptr;
    Mix_Chunk* chunk = mix->LoadWAV_RW(file, 0);
    SDL_RWclose(file);
    if (!chunk) return nullptr;
    // The frame count caught long MPEG audio before decoding; any other kind is measured here.
    int rate = 0, channels = 0;
    Uint16 format = 0;
    mix->QuerySpec(&rate, &format, &channels);
    const double bytes_a_second = double(rate) * channels * (SDL_AUDIO_BITSIZE(format) / 8);
    if (bytes_a_second > 0 && chunk->alen / bytes_a_second > formats::MostEffectSeconds) {
        mix->FreeChunk(chunk);
        formats::report_refused_file(path, "lasts longer than any sound effect");
        return nullptr;
    }
    audio.samples.push_back(Sample{chunk});
    return &audio.samples.back();
}

// Plays the song from the top, looping, unless it is already the one playing. Call with
// song_mutex held.
void start_song(Song& song) {
    if (audio.playing == &song && mix->PlayingMusic()) return;
    mix->VolumeMusic(audio.music_volume);
    if (mix->PlayMusic(song.music, -1) == 0) audio.playing = &song;
    if (audio.held) mix->PauseMusic();
}

// The recording beside a song: SONG.mp3 for SONG.mid; empty for a song of another name.
std::string recording_path(const std::string& song_path) {
    const std::size_t dot = song_path.rfind('.');
    if (dot == std::string::npos || song_path.compare(dot, std::string::npos, ".mid") != 0) return "";
    return song_path.substr(0, dot) + ".mp3";
}

// True for an MP3 file whose first frame holds the encoder's own count of the file's bytes (a
// Xing or Info header, as LAME and libsndfile write) and that count is the file's size: a file
// cut short or grown is told apart before the decoder (which would trust the header's length,
// and loop a fragment) is given it.
bool is_whole_mp3(const std::vector<std::uint8_t>& b) {
    if (b.size() < 64 || b[0] != 0xFF || (b[1] & 0xE0) != 0xE0) return false;
    const bool mpeg1 = (b[1] & 0x18) == 0x18;
    const bool mono = (b[3] & 0xC0) == 0xC0;
    const std::size_t at = 4 + (mpeg1 ? (mono ? 17 : 32) : (mono ? 9 : 17));
    if (std::memcmp(&b[at], "Xing", 4) != 0 && std::memcmp(&b[at], "Info", 4) != 0) return false;
    auto be32 = [&b](std::size_t i) {
        return std::uint32_t(b[i]) << 24 | std::uint32_t(b[i + 1]) << 16 | std::uint32_t(b[i + 2]) << 8 | b[i + 3];
    };
    const std::uint32_t flags = be32(at + 4);
    constexpr std::uint32_t HasFrames = 1, HasBytes = 2;
    if (!(flags & HasBytes)) return false;
    return be32(at + 8 + ((flags & HasFrames) ? 4 : 0)) == b.size();
}

// The song's recording as music the mixer can loop, an MP3 file read whole (about a megabyte,
// where the song decoded would take 14); null when there is none or it will not do. One that is
// not whole, or lasts less than a second (or the mixer cannot tell how long), is refused: the
// mixer would go round it for ever.
Mix_Music* load_recording(Song& song) {
    constexpr std::size_t MostRecordingBytes = std::size_t(8) << 20;
    constexpr double ShortestRecordingSeconds = 1.0;
    const std::string path = recording_path(song.path);
    if (path.empty() || !mix->MusicDuration || !mix->LoadMUSType_RW) return nullptr;
    if (formats::read_data_file(path, MostRecordingBytes, song.recording) != formats::DataRead::Read) {
        song.recording.clear();
        return nullptr;
    }
    // Only ever the MP3 decoder: a MIDI file here would skip the checks the sound layer makes.
    SDL_RWops* file = is_whole_mp3(song.recording)
                          ? SDL_RWFromConstMem(song.recording.data(), int(song.recording.size()))
                          : nullptr;
    Mix_Music* music = file ? mix->LoadMUSType_RW(file, MUS_MP3, 1) : nullptr;
    if (music && mix->MusicDuration(music) >= ShortestRecordingSeconds) return music;
    if (music) mix->FreeMusic(music);
    formats::report_refused_file(path, "is not a whole recording of a second or more");
    song.recording.clear();
    song.recording.shrink_to_fit();
    return nullptr;
}

int load_in_background(void* data) {
    Song& song = *static_cast<Song*>(data);
    Mix_Music* music = nullptr;
    if (is_open()) {
        const std::lock_guard<std::mutex> decoding(decoding_mutex);
        music = load_recording(song);
        if (music) {
            song.bytes.clear();
            song.bytes.shrink_to_fit();
        } else {
            SDL_RWops* file = SDL_RWFromConstMem(song.bytes.data(), int(song.bytes.size()));
            music = file ? mix->LoadMUS_RW(file, 1) : nullptr;
        }
    }
    const std::lock_guard<std::mutex> lock(song_mutex);
    song.music = music;
    song.loading = false;
    if (music && song.wanted) start_song(song);
    return 0;
}

// The sound layer hands on only MIDI songs the synthesiser plays to an end: the mixer loops
// songs, and one it cannot play to any length would keep its thread busy for ever.
// While the mixer is still opening the song is taken on trust: its loader waits for the mixer, and
// a mixer that failed leaves it silent.
void* load_song(const char* path, const std::uint8_t* data, std::size_t size) {
    if (!open_or_opening() || !path || !data || size == 0) return nullptr;
    Song& song = audio.songs.emplace_back();  // a deque: earlier songs keep their place
    song.bytes.assign(data, data + size);
    song.path = path;
    song.loading = true;
    song.loader = SDL_CreateThread(load_in_background, "song loader", &song);
    if (!song.loader) load_in_background(&song);  // no thread to be had: load it here
    return &song;
}

void play_sample(void* sample, const char*) {
    auto* handle = static_cast<Sample*>(sample);
    if (!is_open() || !handle || !handle->chunk) return;
    mix->PlayChannel(-1, handle->chunk, 0);
}

// The music's calls never wait for the mixer: the volume, the song wanted and the hold are kept,
// and a song loaded once the mixer is open starts as they say.
void set_song_volume(void* song, const char*, int volume_0_to_256) {
    if (!song) return;
    const std::lock_guard<std::mutex> lock(song_mutex);
    audio.music_volume = std::clamp(volume_0_to_256 * MIX_MAX_VOLUME / 256, 0, MIX_MAX_VOLUME);
    if (audio.open) mix->VolumeMusic(audio.music_volume);
}

void play_song(void* song, const char*) {
    auto* handle = static_cast<Song*>(song);
    if (!handle || !open_or_opening()) return;
    const std::lock_guard<std::mutex> lock(song_mutex);
    if (handle->loading) {
        handle->wanted = true;
        return;
    }
    if (handle->music) start_song(*handle);
}

void stop_songs() {
    if (!open_or_opening()) return;
    const std::lock_guard<std::mutex> lock(song_mutex);
    for (Song& song : audio.songs) song.wanted = false;
    if (audio.open) mix->HaltMusic();
    audio.playing = nullptr;
}

void update() {}

void hold_music(bool held) {
    const std::lock_guard<std::mutex> lock(song_mutex);
    if (audio.held == held) return;
    audio.held = held;
    if (!audio.open) return;
    // Resuming music that M stopped starts nothing: a halted song stays halted.
    if (held) mix->PauseMusic();
    else mix->ResumeMusic();
}

void close() {
    join_opener();
    finish_loading();
    if (!audio.open) return;
    for (Song& song : audio.songs) wait_for_loader(song);
    mix->HaltChannel(-1);
    mix->HaltMusic();
    for (Sample& sample : audio.samples) {
        mix->FreeChunk(sample.chunk);
        sample.chunk = nullptr;
    }
    for (Song& song : audio.songs) {
        mix->FreeMusic(song.music);
        song.music = nullptr;
    }
    audio.playing = nullptr;
    mix->CloseAudio();
    mix->Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    audio.open = false;
}

}  // namespace hosts::sdl_audio
