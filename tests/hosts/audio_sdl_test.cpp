// Real audio through SDL's disk driver: an MP3 effect and a MIDI song make sound, a missing
// file makes silence, eight effects sound at once, and the song plays at a quarter volume.
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_mixer.h>
#include <dlfcn.h>
#include <lame/lame.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "hosts/sdl.hpp"
#include "platform/host.hpp"
#include "platform/sound.hpp"
#include "platform/sound_effects.hpp"

using namespace platform;
using namespace hosts;

namespace {

namespace fs = std::filesystem;

fs::path scratch() {
    static const fs::path folder = fs::temp_directory_path() / ("kelvora_audio_" + std::to_string(getpid()));
    fs::create_directories(folder);
    return folder;
}

// A short tone as MP3, encoded with LAME (loaded at run time: the test links only the SDL host).
bool write_mp3(const fs::path& path, double seconds) {
    void* lib = dlopen("libmp3lame.so.0", RTLD_NOW);
    if (!lib) return false;
    auto init = reinterpret_cast<lame_global_flags* (*)()>(dlsym(lib, "lame_init"));
    auto set_channels = reinterpret_cast<int (*)(lame_global_flags*, int)>(dlsym(lib, "lame_set_num_channels"));
    auto set_rate = reinterpret_cast<int (*)(lame_global_flags*, int)>(dlsym(lib, "lame_set_in_samplerate"));
    auto set_mode = reinterpret_cast<int (*)(lame_global_flags*, MPEG_mode)>(dlsym(lib, "lame_set_mode"));
    auto params = reinterpret_cast<int (*)(lame_global_flags*)>(dlsym(lib, "lame_init_params"));
    auto encode = reinterpret_cast<int (*)(lame_global_flags*, const short*, const short*, int, unsigned char*, int)>(
        dlsym(lib, "lame_encode_buffer"));
    auto flush = reinterpret_cast<int (*)(lame_global_flags*, unsigned char*, int)>(dlsym(lib, "lame_encode_flush"));
    auto close = reinterpret_cast<int (*)(lame_global_flags*)>(dlsym(lib, "lame_close"));
    if (!init || !set_channels || !set_rate || !set_mode || !params || !encode || !flush || !close) return false;
    lame_global_flags* lame = init();
    set_channels(lame, 1);
    set_rate(lame, 44100);
    set_mode(lame, MONO);
    if (params(lame) < 0) return false;
    const int count = int(44100 * seconds);
    std::vector<short> pcm(count);
    for (int i = 0; i < count; ++i) pcm[i] = short(12000 * std::sin(2 * M_PI * 440.0 * i / 44100.0));
    std::vector<unsigned char> out(count * 5 / 4 + 7200 + 7200);
    int bytes = encode(lame, pcm.data(), pcm.data(), count, out.data(), int(out.size()));
    if (bytes < 0) return false;
    bytes += flush(lame, out.data() + bytes, int(out.size()) - bytes);
    close(lame);
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(out.data()), bytes);
    return true;
}

// A Standard MIDI File, format 0: a piano holds middle C and E for a second.
void write_midi(const fs::path& path) {
    const unsigned char track[] = {
        0x00, 0xC0, 0x00,                               // program: piano
        0x00, 0x90, 60,   110,                          // note on C4
        0x00, 0x90, 64,   110,                          // note on E4
        0x83, 0x00, 0x80, 60,  0,                       // 384 ticks later: off
        0x00, 0x80, 64,   0,   0x00, 0xFF, 0x2F, 0x00,  // end of track
    };
    std::vector<unsigned char> file = {'M', 'T', 'h', 'd', 0, 0,   0, 6,
                                       0,   0,   0,   1,   0, 192,  // 192 ticks a beat
                                       'M', 'T', 'r', 'k', 0, 0,   0, (unsigned char)sizeof track};
    file.insert(file.end(), track, track + sizeof track);
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(file.data()), std::streamsize(file.size()));
}

// Peak of the 16-bit samples the disk driver wrote.
int peak_of(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    int peak = 0;
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
        const short s = short((unsigned char)bytes[i] | ((unsigned char)bytes[i + 1] << 8));
        peak = std::max(peak, std::abs(int(s)));
    }
    return peak;
}

class Audio : public ::testing::Test {
  protected:
    fs::path output;
    void SetUp() override {
        output = scratch() / (std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + ".raw");
        setenv("SDL_AUDIODRIVER", "disk", 1);
        setenv("SDL_DISKAUDIOFILE", output.c_str(), 1);
        install_sdl_host();
        ASSERT_TRUE(FSOUND_Init(44100, 8, 0)) << SDL_GetError();
    }
    void TearDown() override { FSOUND_Close(); }
    static void play_for(int milliseconds) {
        for (int t = 0; t < milliseconds; t += 10) {
            FSOUND_Update();
            SDL_Delay(10);
        }
    }
};

}  // namespace

TEST_F(Audio, AnMp3EffectMakesSound) {
    ASSERT_TRUE(write_mp3(scratch() / "tone.mp3", 0.4));
    FSOUND_SAMPLE* sample = FSOUND_Sample_Load(FSOUND_FREE, (scratch() / "tone.mp3").c_str(), FSOUND_NORMAL, 0, 0);
    ASSERT_NE(sample, nullptr) << Mix_GetError();
    FSOUND_PlaySound(-1, sample);
    play_for(600);
    FSOUND_Close();
    EXPECT_GT(peak_of(output), 2000);
}

TEST_F(Audio, AMidiSongMakesSoundAtAQuarterVolume) {
    ASSERT_NE(std::string(sdl_audio::soundfont_path()), "") << "timgm6mb-soundfont is not installed";
    write_midi(scratch() / "tune.mid");
    FMUSIC_MODULE* song = FMUSIC_LoadSong((scratch() / "tune.mid").c_str());
    ASSERT_NE(song, nullptr) << Mix_GetError();
    FMUSIC_SetMasterVolume(song, 60);
    FMUSIC_PlaySong(song);
    // The mixer opens and the song loads on threads of their own; the song starts as soon as it
    // is ready, at the volume set meanwhile.
    for (int waited = 0; !Mix_PlayingMusic() && waited < 3000; waited += 10) SDL_Delay(10);
    EXPECT_TRUE(Mix_PlayingMusic());
    EXPECT_EQ(Mix_VolumeMusic(-1), 30);
    play_for(800);
    EXPECT_TRUE(Mix_PlayingMusic()) << "the song loops";
    FMUSIC_StopAllSongs();
    EXPECT_FALSE(Mix_PlayingMusic());
    FSOUND_Close();
    const int peak = peak_of(output);
    RecordProperty("midi_peak", peak);
    EXPECT_GT(peak, 200);
}

// The SDL host with its program folder moved: the folder the game looks for its data in.
std::string moved_folder;
void use_program_folder(const fs::path& folder) {
    moved_folder = folder.string() + "/";
    Host host = current_host();
    host.program_folder = [] { return moved_folder; };
    install_host(host);
}

// The game's SoundFont beside its music comes before any of the system's, and the game's song
// sounds through it; without it a system one (or none) is taken.
TEST_F(Audio, TheGamesOwnSoundFontComesFirstAndPlaysTheSong) {
    const fs::path program = KELVORA_PROGRAM_DIR;
    ASSERT_TRUE(fs::exists(program / "music" / "kelvora.sf2")) << "the data tool wrote no SoundFont";
    FSOUND_Close();
    const fs::path bare = scratch() / "bare";
    fs::create_directories(bare);
    use_program_folder(bare);
    const std::string system = sdl_audio::soundfont_path();
    EXPECT_EQ(system.find(bare.string()), std::string::npos);
    // A broken one of ours (cut short, or no SoundFont at all) is passed over like a missing one.
    fs::create_directories(bare / "music");
    std::ifstream whole(program / "music" / "kelvora.sf2", std::ios::binary);
    const std::string font((std::istreambuf_iterator<char>(whole)), std::istreambuf_iterator<char>());
    for (const std::string& broken :
         {font.substr(0, font.size() / 2), std::string("RIFF\x04\0\0\0sfbk", 12), std::string(64, 'x')}) {
        std::ofstream(bare / "music" / "kelvora.sf2", std::ios::binary | std::ios::trunc) << broken;
        ::testing::internal::CaptureStderr();
        EXPECT_EQ(sdl_audio::soundfont_path(), system);
        const std::string said = ::testing::internal::GetCapturedStderr();
        EXPECT_NE(said.find("kelvora.sf2: is not a whole SoundFont, not used"), std::string::npos) << said;
    }
    fs::remove_all(bare / "music");

    use_program_folder(program);
    EXPECT_EQ(fs::path(sdl_audio::soundfont_path()), program / "music/kelvora.sf2");
    ASSERT_TRUE(FSOUND_Init(44100, 8, 0)) << SDL_GetError();
    ASSERT_TRUE(sdl_audio::is_open());
    ASSERT_NE(Mix_GetSoundFonts(), nullptr);
    EXPECT_EQ(fs::path(Mix_GetSoundFonts()), program / "music/kelvora.sf2");
    FMUSIC_MODULE* song = FMUSIC_LoadSong((program / "music" / "tune.mid").c_str());
    ASSERT_NE(song, nullptr) << Mix_GetError();
    FMUSIC_PlaySong(song);
    for (int waited = 0; !Mix_PlayingMusic() && waited < 3000; waited += 10) SDL_Delay(10);
    EXPECT_TRUE(Mix_PlayingMusic());
    play_for(1500);
    FMUSIC_StopAllSongs();
    FSOUND_Close();
    EXPECT_GT(peak_of(output), 500) << "the song made no sound through the game's SoundFont";
    install_sdl_host();
}

TEST_F(Audio, TheShippedSongLoadsAndSongsThatCannotPlayDoNot) {
    const fs::path shipped = fs::path(KELVORA_PROGRAM_DIR) / "music" / "tune.mid";
    if (fs::exists(shipped)) {
        EXPECT_NE(FMUSIC_LoadSong(shipped.c_str()), nullptr) << "the game's own song";
    }
    // No length, or not MIDI: the mixer would loop such a song for ever without a sound.
    const std::vector<std::vector<unsigned char>> unplayable = {
        {},
        {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1, 0, 96},
        {'M', 'T', 'h', 'd', 0, 0, 0, 6,    0,    0,  0,   1,    0,    96,   'M',
         'T', 'r', 'k', 0,   0, 0, 8, 0x00, 0x90, 60, 100, 0x00, 0xFF, 0x2F, 0x00},  // a note of no length
        {'I', 'D', '3', 3, 0, 0, 0, 0, 0, 0, 0xFF, 0xFB, 0x90, 0x64},
    };
    for (std::size_t i = 0; i < unplayable.size(); ++i) {
        const fs::path path = scratch() / ("bad" + std::to_string(i) + ".mid");
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(unplayable[i].data()), std::streamsize(unplayable[i].size()));
        EXPECT_EQ(FMUSIC_LoadSong(path.c_str()), nullptr) << i;
    }
}

// The effects load off the path to the first frame; once asked for, each entry is its load's
// answer, as if loaded in place: a broken or missing effect null, a good one playing.
TEST_F(Audio, EffectsLoadInTheBackgroundWithTheAnswersOfLoadingInPlace) {
    const fs::path data = scratch() / "effects_data";
    fs::create_directories(data / "snd");
    ASSERT_TRUE(write_mp3(data / "snd" / "0.mp3", 0.3));
    std::ofstream(data / "snd" / "1.mp3") << "not a sound at all";
    for (int n = 2; n < SoundEffectCount; ++n)
        fs::copy_file(data / "snd" / "0.mp3", data / "snd" / (std::to_string(n) + ".mp3"),
                      fs::copy_options::overwrite_existing);
    fs::remove(data / "snd" / "5.mp3");  // missing
    set_data_folder(data.string() + "/");
    load_sound_effects();
    finish_loading_sound_effects();
    for (int n = 0; n < SoundEffectCount; ++n) {
        const bool loads = n != 1 && n != 5;
        EXPECT_EQ(SoundEffectSamples[n] != nullptr, loads) << "effect " << n;
    }
    play_sound(SoundEffect::Toggle);  // the broken one: silence
    play_for(200);
    set_data_folder("");
    FSOUND_Close();
    EXPECT_EQ(peak_of(output), 0) << "a broken effect plays nothing";
    SoundEffectSamples.fill(nullptr);
}

// Playing an effect waits for the loading: the first play, right after loading starts, sounds.
TEST_F(Audio, AnEffectPlayedWhileTheEffectsLoadStillSounds) {
    const fs::path data = scratch() / "effects_soon";
    fs::create_directories(data / "snd");
    ASSERT_TRUE(write_mp3(data / "snd" / "0.mp3", 0.3));
    set_data_folder(data.string() + "/");
    load_sound_effects();
    play_sound(SoundEffect::Click);
    play_for(400);
    set_data_folder("");
    FSOUND_Close();
    EXPECT_GT(peak_of(output), 1000);
    SoundEffectSamples.fill(nullptr);
}

TEST_F(Audio, AMissingOrBrokenSampleIsSilence) {
    std::ofstream(scratch() / "broken.mp3") << "not a sound at all";
    FSOUND_SAMPLE* missing = FSOUND_Sample_Load(FSOUND_FREE, (scratch() / "nothing.mp3").c_str(), FSOUND_NORMAL, 0, 0);
    FSOUND_SAMPLE* broken = FSOUND_Sample_Load(FSOUND_FREE, (scratch() / "broken.mp3").c_str(), FSOUND_NORMAL, 0, 0);
    EXPECT_EQ(missing, nullptr);
    EXPECT_EQ(broken, nullptr);
    FSOUND_PlaySound(-1, missing);
    FSOUND_PlaySound(-1, broken);
    FMUSIC_PlaySong(FMUSIC_LoadSong((scratch() / "none.mid").c_str()));
    play_for(300);
    FSOUND_Close();
    EXPECT_TRUE(fs::exists(output));
    EXPECT_EQ(peak_of(output), 0);
}

TEST_F(Audio, EightEffectsSoundAtOnce) {
    ASSERT_TRUE(write_mp3(scratch() / "long.mp3", 1.5));
    FSOUND_SAMPLE* sample = FSOUND_Sample_Load(FSOUND_FREE, (scratch() / "long.mp3").c_str(), FSOUND_NORMAL, 0, 0);
    ASSERT_NE(sample, nullptr);
    EXPECT_GE(Mix_AllocateChannels(-1), 16);
    for (int i = 0; i < 8; ++i) FSOUND_PlaySound(-1, sample);
    EXPECT_EQ(Mix_Playing(-1), 8) << "no effect took another's channel";
}

TEST_F(Audio, HandlesStaySafeAfterClose) {
    ASSERT_TRUE(write_mp3(scratch() / "tone.mp3", 0.2));
    FSOUND_SAMPLE* sample = FSOUND_Sample_Load(FSOUND_FREE, (scratch() / "tone.mp3").c_str(), FSOUND_NORMAL, 0, 0);
    ASSERT_NE(sample, nullptr);
    FSOUND_Close();
    FSOUND_PlaySound(-1, sample);
    FMUSIC_StopAllSongs();
    FSOUND_Update();
    SUCCEED();
}

TEST(NoAudioDevice, EveryCallIsSilentAndSafe) {
    setenv("SDL_AUDIODRIVER", "no_such_driver", 1);
    install_sdl_host();
    EXPECT_FALSE(FSOUND_Init(44100, 8, 0));
    ASSERT_TRUE(write_mp3(scratch() / "tone.mp3", 0.1));
    write_midi(scratch() / "tune.mid");
    FSOUND_SAMPLE* sample = FSOUND_Sample_Load(FSOUND_FREE, (scratch() / "tone.mp3").c_str(), FSOUND_NORMAL, 0, 0);
    FMUSIC_MODULE* song = FMUSIC_LoadSong((scratch() / "tune.mid").c_str());
    EXPECT_EQ(sample, nullptr);
    EXPECT_EQ(song, nullptr);
    FMUSIC_SetMasterVolume(song, 60);
    FMUSIC_PlaySong(song);
    FSOUND_PlaySound(-1, sample);
    FSOUND_Update();
    FMUSIC_StopAllSongs();
    FSOUND_Close();
    unsetenv("SDL_AUDIODRIVER");
}

// SDL's sound starts but the mixer cannot open its device (here the disk driver's file cannot be
// made): that is known only on the mixer's own thread, after the game has gone on. The effects
// then load as nothing, the song taken on trust stays silent, and nothing waits for ever.
TEST(NoAudioDevice, AMixerThatFailsToOpenInTheBackgroundLeavesEverythingSilent) {
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", (scratch() / "no such folder" / "out.raw").c_str(), 1);
    install_sdl_host();
    EXPECT_TRUE(FSOUND_Init(44100, 8, 0)) << "SDL's sound itself starts";
    ASSERT_TRUE(write_mp3(scratch() / "tone.mp3", 0.1));
    write_midi(scratch() / "tune.mid");
    FMUSIC_MODULE* song = FMUSIC_LoadSong((scratch() / "tune.mid").c_str());
    FMUSIC_SetMasterVolume(song, 60);
    FMUSIC_PlaySong(song);
    FSOUND_SAMPLE* sample = FSOUND_Sample_Load(FSOUND_FREE, (scratch() / "tone.mp3").c_str(), FSOUND_NORMAL, 0, 0);
    EXPECT_EQ(sample, nullptr) << "an effect loads only into an open mixer";
    EXPECT_FALSE(sdl_audio::is_open());
    EXPECT_FALSE(Mix_PlayingMusic());
    FSOUND_PlaySound(-1, sample);
    sdl_audio::hold_music(true);
    sdl_audio::hold_music(false);
    FMUSIC_StopAllSongs();
    FSOUND_Close();
    // Once closed, a device that works opens as ever.
    setenv("SDL_DISKAUDIOFILE", (scratch() / "out.raw").c_str(), 1);
    EXPECT_TRUE(FSOUND_Init(44100, 8, 0));
    EXPECT_TRUE(sdl_audio::is_open());
    FSOUND_Close();
    unsetenv("SDL_DISKAUDIOFILE");
    unsetenv("SDL_AUDIODRIVER");
}
