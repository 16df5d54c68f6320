// The built game in a real window on a virtual display: real key presses and clicks from the
// title menu into a game, screenshots of the title menu and the play screen checked against
// what the game draws, and the program ending with status 0 from the title menu, and promptly
// on SIGTERM or SIGINT from any screen.
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <csignal>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "support/command_output.hpp"
#include "support/real_window.hpp"

namespace {

namespace fs = std::filesystem;

using real_window::key;
using real_window::pause_ms;

using real_window::count_colour;
using real_window::Geometry;
using real_window::screenshot;
using real_window::Shot;
using real_window::window_geometry;

constexpr std::uint32_t Amber = 0xFFFFC800, SkyBlue = 0xFF00C8FF, DarkGrey = 0xFF404040, FrameRed = 0xFFFF0000,
                        White = 0xFFFFFFFF;

TEST(RealWindow, TitleMenuIntoAGameAndOut) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
    if (support::command_output("command -v xdotool").empty() || support::command_output("command -v import").empty())
        GTEST_SKIP() << "xdotool or ImageMagick missing";
    const fs::path program = fs::path(KELVORA_PROGRAM_DIR) / "kelvora";
    ASSERT_TRUE(fs::exists(program));

    pid_t pid = 0;
    char* argv[] = {const_cast<char*>(program.c_str()), nullptr};
    ASSERT_EQ(posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv, environ), 0);
    std::string id;
    for (int i = 0; i < 100 && id.empty(); ++i) {
        pause_ms(100);
        id = support::command_output("xdotool search --name 'Crisis on Kelvora' 2>/dev/null | head -1");
    }
    ASSERT_FALSE(id.empty()) << "no window";
    EXPECT_EQ(
        support::command_output("xdotool getwindowname " + id).rfind("Crisis on Kelvora [v0.5b (15/08/2014)] ", 0), 0u);
    pause_ms(800);

    // The screenshots land in the build tree; KELVORA_UPDATE_SCREENSHOTS=1 also copies them to the
    // README's docs/ folder.
    const fs::path docs = fs::path(KELVORA_BINARY_DIR) / "docs";
    fs::create_directories(docs);
    // The title menu: the first item amber (selected), the other three sky blue, on black.
    const Shot title = screenshot(id, docs / "screen-title.png");
    ASSERT_EQ(title.rgb.size(), 640u * 480 * 3);
    EXPECT_GT(count_colour(title, 136, 256, 504, 288, Amber), 700);
    for (int item = 1; item < 4; ++item)
        EXPECT_GT(count_colour(title, 136, 256 + 48 * item, 504, 288 + 48 * item, SkyBlue), 700) << item;
    EXPECT_GT(count_colour(title, 0, 448, 300, 479, Amber), 100);  // competition and version lines

    // Start on Easy, skip both intro scenes, dismiss the roll explanation.
    key(id, "Return");
    pause_ms(300);
    key(id, "space");
    pause_ms(300);
    key(id, "space");
    pause_ms(500);
    key(id, "space");
    pause_ms(500);
    // Move the pointer into the window over the map and click nothing in particular.
    const Geometry g = window_geometry(id);
    support::command_output("xdotool mousemove " + std::to_string(g.x + g.width / 2) + " " +
                            std::to_string(g.y + g.height / 4));
    pause_ms(300);

    // Until the opening roll's explanation is gone and the turn is in Scan mode.
    Shot play = screenshot(id, docs / "screen-play.png");
    for (int i = 0; i < 6 && count_colour(play, 106, 352, 211, 384, Amber) < 200; ++i) {
        key(id, "space");
        pause_ms(400);
        play = screenshot(id, docs / "screen-play.png");
    }
    // The action bar: Roll disabled (grey), Scan the current mode (amber), the rest sky blue.
    EXPECT_GT(count_colour(play, 0, 352, 105, 384, DarkGrey), 200);
    EXPECT_GT(count_colour(play, 106, 352, 211, 384, Amber), 200);
    EXPECT_GT(count_colour(play, 212, 352, 317, 384, SkyBlue), 200);
    // The status area's red frame and the white counter labels and amber pips.
    EXPECT_GT(count_colour(play, 0, 386, 639, 479, FrameRed), 1000);
    EXPECT_GT(count_colour(play, 0, 400, 80, 464, White), 100);
    EXPECT_GT(count_colour(play, 88, 400, 300, 430, Amber), 300);
    // The map: tiles, not a black or single-coloured view.
    int colours = 0;
    std::uint32_t last = 0;
    for (int x = 0; x < 640; x += 7) {
        const std::uint32_t c = play.at(x, 170);
        colours += c != last;
        last = c;
    }
    EXPECT_GT(colours, 20);
    EXPECT_LT(count_colour(play, 0, 0, 639, 351, 0xFF000000), 640 * 352 / 4);

    if (std::getenv("KELVORA_UPDATE_SCREENSHOTS"))
        for (const char* name : {"screen-title.png", "screen-play.png"})
            fs::copy_file(docs / name, fs::path(KELVORA_SOURCE_DIR) / "docs" / name,
                          fs::copy_options::overwrite_existing);

    // Escape, Yes: back to the title menu; "Quit Game!" there ends the program with status 0.
    key(id, "Escape");
    pause_ms(300);
    key(id, "y");
    pause_ms(500);
    const Shot back = screenshot(id, fs::temp_directory_path() / "kelvora_back.png");
    EXPECT_GT(count_colour(back, 136, 256, 504, 288, Amber), 700)
        << "Escape and Yes in a game did not return to the title menu";
    key(id, "Up");
    key(id, "Return");
    int status = -1;
    for (int i = 0; i < 50; ++i) {
        if (waitpid(pid, &status, WNOHANG) == pid) break;
        pause_ms(100);
    }
    if (!WIFEXITED(status)) {
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
        FAIL() << "the program did not end: Escape and Yes, then Quit Game! on the title menu";
    }
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

// SIGTERM (a desktop's logout) and SIGINT (Ctrl+C in a terminal) end the game with status 0 within
// a moment, from the title menu and from the intro's waiting screen, and the window's question is
// not asked: nothing is left but the ended program.
TEST(RealWindow, SignalsEndTheGameFromAnyScreen) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
    if (support::command_output("command -v xdotool").empty()) GTEST_SKIP() << "xdotool missing";
    const fs::path program = fs::path(KELVORA_PROGRAM_DIR) / "kelvora";
    struct Case {
        const char* name;
        int signal;
        std::vector<std::string> keys;  // from the title menu to the screen
    };
    const Case cases[] = {
        {"SIGTERM on the title menu", SIGTERM, {}},
        {"SIGTERM in the intro, which waits", SIGTERM, {"Return"}},
        {"SIGINT in the intro, which waits", SIGINT, {"Return"}},
        {"SIGTERM in a game", SIGTERM, {"Return", "space", "space", "space"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        pid_t pid = 0;
        char* argv[] = {const_cast<char*>(program.c_str()), nullptr};
        ASSERT_EQ(posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv, environ), 0);
        const std::string id = support::command_output("timeout 20 xdotool search --sync --pid " + std::to_string(pid) +
                                                       " --name 'Crisis on Kelvora' 2>/dev/null | head -1");
        ASSERT_FALSE(id.empty()) << "no window";
        pause_ms(800);
        for (const auto& name : c.keys) {
            key(id, name);
            pause_ms(200);
        }
        const auto sent = std::chrono::steady_clock::now();
        kill(pid, c.signal);
        int status = -1;
        bool ended = false;
        while (!ended && std::chrono::steady_clock::now() - sent < std::chrono::seconds(3)) {
            ended = waitpid(pid, &status, WNOHANG) == pid;
            if (!ended) pause_ms(10);
        }
        if (!ended) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            ADD_FAILURE() << "the game did not end within 3 s";
            continue;
        }
        const auto took =
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - sent);
        EXPECT_LT(took.count(), 1000);
        ASSERT_TRUE(WIFEXITED(status)) << "ended by a signal, not by the game";
        EXPECT_EQ(WEXITSTATUS(status), 0);
    }
}

}  // namespace
