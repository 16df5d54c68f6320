// The real window on a desktop: F11 and Alt+Enter switch fullscreen without the game seeing a
// key (an answer being typed is not submitted), and the music waits while the window is away
// (unfocused or minimised), on SDL's disk audio driver.
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_mixer.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "hosts/sdl.hpp"
#include "platform/graphics.hpp"
#include "platform/input.hpp"
#include "platform/sound.hpp"
#include "platform/window_mode.hpp"
#include "support/command_output.hpp"

using namespace platform;
using namespace hosts;
namespace fs = std::filesystem;

namespace {

const char* const Title = "Kelvora desktop test";

void pump(int milliseconds) {
    for (int t = 0; t < milliseconds; t += 10) sleep_ms(10, SleepKind::Hard);
}

// Every key in the buffer after the display's keys have arrived.
std::string keys_after(int milliseconds) {
    pump(milliseconds);
    std::string keys;
    for (std::string key = read_key(); !key.empty(); key = read_key()) keys += key;
    return keys;
}

std::vector<bool> switches;
void heard(bool fullscreen) { switches.push_back(fullscreen); }

// A Standard MIDI File, format 0: one note held for eight seconds, so the song is still playing
// when the test looks.
void write_midi(const fs::path& path) {
    const unsigned char track[] = {
        0x00, 0xC0, 0x00, 0x00, 0x90, 60, 100,  // piano, note on
        0x81, 0xBC, 0x00, 0x80, 60,   0,        // 24576 ticks later: off
        0x00, 0xFF, 0x2F, 0x00,
    };
    std::vector<unsigned char> file = {'M', 'T',  'h',  'd', 0,   0,   0,   6, 0, 0, 0,
                                       1,   0x0C, 0x00, 'M', 'T', 'r', 'k', 0, 0, 0, (unsigned char)sizeof track};
    file.insert(file.end(), track, track + sizeof track);
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(file.data()), std::streamsize(file.size()));
}

void send_window_event(SDL_WindowEventID what) {
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.windowID = sdl_window_id();
    event.window.event = Uint8(what);
    SDL_PushEvent(&event);
    pump(30);
}

class Desktop : public ::testing::Test {
  protected:
    static std::string id;
    static fs::path folder;
    static void SetUpTestSuite() {
        if (!std::getenv("DISPLAY")) return;
        folder = fs::temp_directory_path() / ("kelvora_desktop_" + std::to_string(getpid()));
        fs::create_directories(folder);
        setenv("SDL_AUDIODRIVER", "disk", 1);
        setenv("SDL_DISKAUDIOFILE", (folder / "out.raw").c_str(), 1);
        install_sdl_host();
        ASSERT_TRUE(FSOUND_Init(44100, 8, 0)) << SDL_GetError();
        set_window_title(Title);
        set_window_mode({false, 1});
        set_fullscreen_listener(&heard);
        ASSERT_TRUE(open_screen()) << "no window on DISPLAY=" << std::getenv("DISPLAY");
        // The window is mapped a moment after it opens.
        for (int i = 0; i < 50 && id.empty(); ++i) {
            pump(100);
            id = support::command_output(std::string("xdotool search --onlyvisible --name '") + Title +
                                         "' 2>/dev/null | head -n 1");
        }
    }
    static void TearDownTestSuite() {
        FSOUND_Close();
        set_fullscreen_listener(nullptr);
        std::error_code ignored;
        fs::remove_all(folder, ignored);
    }
    void SetUp() override {
        if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display (DISPLAY is unset)";
        ASSERT_FALSE(id.empty()) << "the window was not found by its title";
        support::command_output("xdotool windowfocus --sync " + id + " 2>/dev/null");
        keys_after(50);
        switches.clear();
    }
};
std::string Desktop::id;
fs::path Desktop::folder;

}  // namespace

TEST_F(Desktop, AltEnterAndF11SwitchFullscreenAndTheGameSeesNoKey) {
    ASSERT_FALSE(sdl_window_fullscreen());
    // The scale asked for (--scale 1), though the 1280 x 1024 display would take 2.
    EXPECT_EQ(sdl_window_scale(), 1);
    support::command_output("xdotool type 12");
    EXPECT_EQ(keys_after(200), "12");
    // Alt held, Enter down: no Enter in the buffer and none held.
    support::command_output("xdotool keydown alt keydown Return");
    pump(100);
    EXPECT_FALSE(key_down(scan::Enter));
    support::command_output("xdotool keyup Return keyup alt");
    EXPECT_EQ(keys_after(200), "");
    EXPECT_FALSE(key_down(scan::Enter));
    EXPECT_TRUE(sdl_window_fullscreen());
    EXPECT_TRUE(window_mode().fullscreen);
    EXPECT_EQ(switches, std::vector<bool>{true});
    // The frame is shown at a whole-number scale, letterboxed.
    EXPECT_GE(sdl_window_scale(), 1);

    support::command_output("xdotool key F11");
    EXPECT_EQ(keys_after(200), "");
    EXPECT_FALSE(sdl_window_fullscreen());
    support::command_output("xdotool key F11");
    EXPECT_EQ(keys_after(200), "");
    EXPECT_TRUE(sdl_window_fullscreen());
    support::command_output("xdotool key alt+KP_Enter");
    EXPECT_EQ(keys_after(200), "");
    EXPECT_FALSE(sdl_window_fullscreen());
    EXPECT_EQ(switches, (std::vector<bool>{true, false, true, false}));

    // Enter alone still submits, and is held while down.
    support::command_output("xdotool keydown Return");
    pump(100);
    EXPECT_TRUE(key_down(scan::Enter));
    support::command_output("xdotool keyup Return");
    EXPECT_EQ(keys_after(200), "\r");
}

TEST_F(Desktop, TheMusicWaitsWhileTheWindowIsAwayAndMStillRules) {
    write_midi(folder / "song.mid");
    FMUSIC_MODULE* song = FMUSIC_LoadSong((folder / "song.mid").c_str());
    ASSERT_NE(song, nullptr);
    FMUSIC_PlaySong(song);
    for (int i = 0; i < 100 && !Mix_PlayingMusic(); ++i) pump(20);
    ASSERT_TRUE(Mix_PlayingMusic());
    EXPECT_FALSE(Mix_PausedMusic());

    send_window_event(SDL_WINDOWEVENT_FOCUS_LOST);
    EXPECT_TRUE(Mix_PausedMusic());
    send_window_event(SDL_WINDOWEVENT_FOCUS_GAINED);
    EXPECT_FALSE(Mix_PausedMusic());
    EXPECT_TRUE(Mix_PlayingMusic());

    // Minimised, then unfocused too: back only when both are over.
    send_window_event(SDL_WINDOWEVENT_MINIMIZED);
    EXPECT_TRUE(Mix_PausedMusic());
    send_window_event(SDL_WINDOWEVENT_FOCUS_LOST);
    send_window_event(SDL_WINDOWEVENT_RESTORED);
    EXPECT_TRUE(Mix_PausedMusic());
    send_window_event(SDL_WINDOWEVENT_FOCUS_GAINED);
    EXPECT_FALSE(Mix_PausedMusic());

    // Music switched off stays off when the window comes back.
    FMUSIC_StopAllSongs();
    send_window_event(SDL_WINDOWEVENT_FOCUS_LOST);
    send_window_event(SDL_WINDOWEVENT_FOCUS_GAINED);
    EXPECT_FALSE(Mix_PlayingMusic());

    // Switched on while the window is away, it starts paused, and plays on return.
    send_window_event(SDL_WINDOWEVENT_FOCUS_LOST);
    FMUSIC_PlaySong(song);
    EXPECT_TRUE(Mix_PlayingMusic());
    EXPECT_TRUE(Mix_PausedMusic());
    send_window_event(SDL_WINDOWEVENT_FOCUS_GAINED);
    EXPECT_FALSE(Mix_PausedMusic());
    EXPECT_TRUE(Mix_PlayingMusic());
    FMUSIC_StopAllSongs();
}
