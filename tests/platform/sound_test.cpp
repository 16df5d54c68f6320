// The sound library layer under the headless host: handles, null safety, recorded calls.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/sound.hpp"
#include "support/headless.hpp"

using namespace platform;

namespace {

// Every test gets a folder of its own, named after the test, so tests run at the same time in
// separate processes never share files.
class Sound : public ::testing::Test {
  protected:
    std::filesystem::path folder;
    void SetUp() override {
        // The exact call counts in the tests hold only when no call from an earlier test is left
        // over.
        headless::reset();
        folder = std::filesystem::temp_directory_path() /
                 ("kelvora_sound_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        std::filesystem::create_directories(folder / "snd");
        std::filesystem::create_directories(folder / "music");
        // Number 3 is left out on purpose: the tests use it as the missing sample. The song that
        // follows is written with its length of 34 given, since its bytes include zeros, at which
        // a plain C string would end.
        for (int n : {0, 1, 2, 4, 5, 6, 7}) std::ofstream(folder / "snd" / (std::to_string(n) + ".mp3")) << "x";
        // The smallest song the sound layer hands on: one track of one half-second note.
        std::ofstream(folder / "music" / "tune.mid", std::ios::binary) << std::string(
            "MThd\0\0\0\x06\0\0\0\x01\0\x60"
            "MTrk\0\0\0\x0C"
            "\0\x90\x3C\x40\x60\x80\x3C\0\0\xFF\x2F\0",
            34);
        headless::set_program_folder(folder.string());
    }
    void TearDown() override { std::filesystem::remove_all(folder); }
};

// Keeps the order of the recorded calls, so the result shows both how many there were and which
// file each one had.
std::vector<std::string> calls_named(const std::string& call) {
    std::vector<std::string> files;
    for (const auto& c : headless::sound_calls())
        if (c.call == call) files.push_back(c.file);
    return files;
}

}  // namespace

TEST_F(Sound, TheGamesCallsAreRecordedWithTheirFiles) {
    FSOUND_Init(44100, 8, 0);
    FSOUND_SAMPLE* samples[8];
    // The handle's index is the number in its file name, so the null for 3 keeps its place and 7
    // stays at samples[7].
    for (int n = 0; n < 8; ++n)
        samples[n] =
            FSOUND_Sample_Load(FSOUND_FREE, ("snd\\" + std::to_string(n) + ".mp3").c_str(), FSOUND_NORMAL, 0, 0);
    FMUSIC_MODULE* song = FMUSIC_LoadSong("music\\tune.mid");
    ASSERT_NE(song, nullptr);
    EXPECT_EQ(samples[3], nullptr) << "snd/3.mp3 is missing";
    EXPECT_NE(samples[7], nullptr);
    FMUSIC_SetMasterVolume(song, 60);
    FMUSIC_PlaySong(song);
    // Drops the records of loading and starting the song, so the calls below count from index 0.
    // The volume set before this must survive it, as the last check shows.
    headless::clear_sound_calls();
    FSOUND_PlaySound(-1, samples[7]);
    FSOUND_PlaySound(-1, samples[3]);
    FMUSIC_StopAllSongs();
    FSOUND_Update();
    FSOUND_Update();
    FSOUND_Close();
    // Six calls were made but four are listed: the two updates are only counted, by sound_updates.
    const auto& calls = headless::sound_calls();
    ASSERT_EQ(calls.size(), 4u);
    EXPECT_EQ(calls[0].call, "play_sample");
    EXPECT_EQ(calls[0].file, "snd/7.mp3");
    EXPECT_EQ(calls[1].call, "play_sample");
    EXPECT_EQ(calls[1].file, "") << "a null handle plays nothing";
    EXPECT_EQ(calls[2].call, "stop_songs");
    EXPECT_EQ(calls[3].call, "close");
    EXPECT_EQ(headless::sound_updates(), 2);
    EXPECT_EQ(headless::song_volume(), 60);
}

TEST_F(Sound, OnlyFilesThatExistAreLoaded) {
    FSOUND_Init(44100, 8, 0);
    EXPECT_EQ(FSOUND_Sample_Load(-1, "snd\\3.mp3", 4096, 0, 0), nullptr);
    // The folder does exist, so a test for existence alone would wrongly let it through.
    EXPECT_EQ(FSOUND_Sample_Load(-1, "snd", 4096, 0, 0), nullptr) << "a folder is no sound";
    EXPECT_EQ(FSOUND_Sample_Load(-1, nullptr, 4096, 0, 0), nullptr);
    EXPECT_EQ(FMUSIC_LoadSong("music\\other.mid"), nullptr);
    EXPECT_NE(FSOUND_Sample_Load(-1, "snd/0.mp3", 4096, 0, 0), nullptr);
    // Only the load that worked leaves a record; the refused ones leave none.
    EXPECT_EQ(calls_named("load_sample").size(), 1u);
    EXPECT_EQ(calls_named("load_song").size(), 0u);
}

TEST_F(Sound, NullHandlesAreSafeEverywhere) {
    FSOUND_Init(44100, 8, 0);
    EXPECT_FALSE(FMUSIC_SetMasterVolume(nullptr, 60));
    EXPECT_FALSE(FMUSIC_PlaySong(nullptr));
    EXPECT_EQ(FSOUND_PlaySound(-1, nullptr), -1);
    FMUSIC_StopAllSongs();
    FSOUND_Update();
    FSOUND_Close();
    FSOUND_PlaySound(-1, nullptr);
    // Playing a null song fails, yet it is recorded, with an empty file name.
    EXPECT_EQ(calls_named("play_song"), std::vector<std::string>{""});
}

// Loads and plays without FSOUND_Init, and the handle must still play after all songs were
// stopped.
TEST_F(Sound, SongPlaysAndStopsAsTheGameAsks) {
    FMUSIC_MODULE* song = FMUSIC_LoadSong("music/tune.mid");
    ASSERT_NE(song, nullptr);
    EXPECT_TRUE(FMUSIC_PlaySong(song));
    EXPECT_TRUE(FMUSIC_StopAllSongs());
    EXPECT_TRUE(FMUSIC_PlaySong(song));
    EXPECT_EQ(calls_named("play_song"), (std::vector<std::string>{"music/tune.mid", "music/tune.mid"}));
    EXPECT_EQ(calls_named("stop_songs").size(), 1u);
}
