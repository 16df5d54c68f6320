// Broken sound files as the game's start-up meets them under the headless host: a file that is
// not there, or not a file, gives a null handle and silent calls, and so does a song that is no
// song the synthesiser can play; any other effect goes to the host.
#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/sound.hpp"
#include "support/headless.hpp"

using namespace platform;

namespace {

namespace fs = std::filesystem;

enum class Kind { Missing, Folder, Empty, Junk, Truncated };

struct Case {
    const char* name;
    Kind kind;
    bool loads;  // the layer hands the effect to the host (which decodes it or refuses it)
};

const Case Cases[] = {
    {"missing", Kind::Missing, false},
    {"a folder in its place", Kind::Folder, false},
    {"empty", Kind::Empty, true},
    {"junk", Kind::Junk, true},
    {"cut off after its first bytes", Kind::Truncated, true},
};
// None of these songs is one: the layer's check keeps each from the host.
constexpr bool SongLoads = false;

void make(const fs::path& path, Kind kind, const std::string& magic) {
    fs::remove_all(path);
    switch (kind) {
        case Kind::Missing: break;
        case Kind::Folder: fs::create_directories(path); break;
        case Kind::Empty: std::ofstream(path, std::ios::binary).flush(); break;
        case Kind::Junk: std::ofstream(path, std::ios::binary) << std::string(300, '\xA5'); break;
        case Kind::Truncated: std::ofstream(path, std::ios::binary) << magic; break;
    }
}

class BadSoundFiles : public ::testing::Test {
  protected:
    fs::path folder;
    void SetUp() override {
        headless::reset();
        folder = fs::temp_directory_path() / ("kelvora_bad_sound_files_" + std::to_string(::getpid()));
        fs::create_directories(folder / "snd");
        fs::create_directories(folder / "music");
        headless::set_program_folder(folder.string());
    }
    void TearDown() override { fs::remove_all(folder); }
};

std::vector<headless::SoundCall> calls_named(const std::string& call) {
    std::vector<headless::SoundCall> found;
    for (const auto& c : headless::sound_calls())
        if (c.call == call) found.push_back(c);
    return found;
}

}  // namespace

TEST_F(BadSoundFiles, StartUpAndPlayingStaySilentForWhatIsNotThere) {
    for (const Case& c : Cases) {
        SCOPED_TRACE(c.name);
        headless::clear_sound_calls();
        make(folder / "snd" / "3.mp3", c.kind, "\xFF\xFB\x90");
        make(folder / "music" / "tune.mid", c.kind, "MThd");
        FSOUND_Init(44100, 8, 0);
        FSOUND_SAMPLE* sample = FSOUND_Sample_Load(FSOUND_FREE, "snd\\3.mp3", FSOUND_NORMAL, 0, 0);
        FMUSIC_MODULE* song = FMUSIC_LoadSong("music\\tune.mid");
        EXPECT_EQ(sample != nullptr, c.loads);
        EXPECT_EQ(song != nullptr, SongLoads);
        EXPECT_EQ(FMUSIC_SetMasterVolume(song, 60), SongLoads);
        EXPECT_EQ(FMUSIC_PlaySong(song), SongLoads);
        FSOUND_PlaySound(FSOUND_FREE, sample);
        FMUSIC_StopAllSongs();
        FSOUND_Update();
        FSOUND_Close();
        FSOUND_PlaySound(FSOUND_FREE, sample);  // the game keeps its handles after closing

        EXPECT_EQ(calls_named("load_sample").size(), c.loads ? 1u : 0u);
        EXPECT_EQ(calls_named("load_song").size(), 0u);
        const auto plays = calls_named("play_sample");
        ASSERT_EQ(plays.size(), 2u);
        for (const auto& play : plays) EXPECT_EQ(play.file, c.loads ? "snd/3.mp3" : "");
        const auto songs = calls_named("play_song");
        ASSERT_EQ(songs.size(), 1u);
        EXPECT_EQ(songs[0].file, "");
    }
}
