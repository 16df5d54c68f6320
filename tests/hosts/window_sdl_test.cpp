// The real window under a virtual X display: title, a frame shown at whole-number scale, keys
// from the X server, the pointer mapped back to frame pixels, the close box as a key.
#include <gtest/gtest.h>

#include <SDL.h>

#include <sys/wait.h>
#include <unistd.h>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "hosts/sdl.hpp"
#include "hosts/sdl_present.hpp"
#include "platform/graphics.hpp"
#include "platform/input.hpp"
#include "support/command_output.hpp"

using namespace platform;
using namespace hosts;

namespace {

const char* const Title = "Kelvora window test";

// Services the window for a while, as the game's loops do.
void pump(int milliseconds) {
    for (int t = 0; t < milliseconds; t += 10) sleep_ms(10, SleepKind::Hard);
}

// Reads keys until one arrives or two seconds pass.
std::string next_key() {
    for (int t = 0; t < 200; ++t) {
        std::string key = read_key();
        if (!key.empty()) return key;
        sleep_ms(10, SleepKind::Hard);
    }
    return "";
}

struct Picture {
    int width = 0, height = 0;
    std::vector<unsigned char> rgb;
};

Picture read_ppm(const std::string& path) {
    Picture p;
    std::ifstream in(path, std::ios::binary);
    std::string magic;
    int max = 0;
    in >> magic >> p.width >> p.height >> max;
    in.get();
    if (magic != "P6" || max != 255) return Picture{};
    p.rgb.resize(std::size_t(p.width) * p.height * 3);
    in.read(reinterpret_cast<char*>(p.rgb.data()), std::streamsize(p.rgb.size()));
    return p;
}

class Window : public ::testing::Test {
  protected:
    static std::string id;
    static void SetUpTestSuite() {
        if (!std::getenv("DISPLAY")) return;
        install_sdl_host();
        set_window_title(Title);
        ASSERT_TRUE(open_screen());
        pump(300);
        id = support::command_output(std::string("xdotool search --name '") + Title + "' | head -n 1");
    }
    void SetUp() override {
        if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display (DISPLAY is unset)";
        ASSERT_FALSE(id.empty()) << "the window was not found by its title";
        while (!read_key().empty()) {}
    }
    // Compares a screenshot of the window with the frame buffer, each frame pixel a scale x scale
    // block: the count of window pixels that differ, or -1 when there is no screenshot or its size
    // is not the frame's at the window's scale.
    static int pixels_unlike_the_frame() {
        const std::string path = ::testing::TempDir() + "kelvora_window-" + std::to_string(getpid()) + ".ppm";
        support::command_output("import -window " + id + " -depth 8 ppm:" + path);
        const Picture shot = read_ppm(path);
        const int scale = sdl_window_scale();
        if (shot.width != ScreenWidth * scale || shot.height != ScreenHeight * scale) return -1;
        int wrong = 0;
        for (int y = 0; y < ScreenHeight; ++y)
            for (int x = 0; x < ScreenWidth; ++x) {
                const Colour want = get_pixel(x, y);
                for (int k = 0; k < scale * scale; ++k) {
                    const int sx = x * scale + k % scale, sy = y * scale + k / scale;
                    const unsigned char* p = &shot.rgb[(std::size_t(sy) * shot.width + sx) * 3];
                    const Colour got = 0xFF000000u | (p[0] << 16) | (p[1] << 8) | p[2];
                    if (got != want) ++wrong;
                }
            }
        return wrong;
    }
};
std::string Window::id;

}  // namespace

TEST_F(Window, OpensWithItsTitle) {
    EXPECT_NE(support::command_output("xprop -id " + id + " WM_NAME").find(Title), std::string::npos);
    EXPECT_EQ(window_title(), Title);
}

TEST_F(Window, ShowsTheFrameAtWholeNumberScale) {
    lock_screen();
    clear_screen();
    draw_line(0, 0, 319, 239, 0xFFFF0000, LineShape::FilledBox);
    draw_line(320, 240, 639, 479, 0xFF00FF00, LineShape::FilledBox);
    draw_line(0, 0, 639, 479, 0xFFFFFFFF, LineShape::Box);
    draw_text(100, 300, "Kelvora", 0xFFFFC800);
    set_pixel(17, 401, 0xFF0000FF);
    unlock_screen();
    pump(200);
    EXPECT_EQ(pixels_unlike_the_frame(), 0) << "window pixels differing from the frame buffer";
}

// A present sends only the rows that changed since the last one: whatever changes, however
// little, and wherever it is, the window must still show the whole frame.
TEST_F(Window, FramesThatChangeLittleStillShowWhole) {
    lock_screen();
    clear_screen();
    draw_line(0, 0, 639, 479, 0xFF204060, LineShape::FilledBox);
    unlock_screen();
    pump(100);
    ASSERT_EQ(pixels_unlike_the_frame(), 0);
    struct Change {
        const char* what;
        void (*draw)();
    };
    const Change changes[] = {
        {"the first pixel", [] { set_pixel(0, 0, 0xFFFFFFFF); }},
        {"the last pixel", [] { set_pixel(639, 479, 0xFFFFFFFF); }},
        {"one pixel changed back", [] { set_pixel(0, 0, 0xFF204060); }},
        {"rows far apart",
         [] {
             for (int y : {1, 7, 100, 101, 250, 333, 478}) set_pixel(320, y, 0xFFFFC800);
         }},
        {"more runs of rows than rectangles",
         [] {
             for (int y = 0; y < ScreenHeight; y += 3) set_pixel(y % ScreenWidth, y, 0xFF00FF00);
         }},
        {"a block in the middle", [] { draw_line(200, 200, 260, 240, 0xFFFF0000, LineShape::FilledBox); }},
        {"nothing at all", [] {}},
        {"the whole frame", [] { draw_line(0, 0, 639, 479, 0xFF000000, LineShape::FilledBox); }},
    };
    for (const Change& change : changes) {
        lock_screen();
        change.draw();
        unlock_screen();
        pump(60);
        EXPECT_EQ(pixels_unlike_the_frame(), 0) << change.what;
    }
}

// A present sends the display the changed columns of each changed row, not whole rows: a few
// moved stars are a few pixels. Each change is drawn over the one before; the window still
// shows the whole frame after each.
TEST_F(Window, APresentSendsOnlyTheColumnsThatChanged) {
    lock_screen();
    draw_line(0, 0, 639, 479, 0xFF102030, LineShape::FilledBox);
    unlock_screen();
    pump(100);
    struct Change {
        const char* what;
        void (*draw)();
        long frame_pixels;  // frame pixels sent at most (each is scale x scale in the window)
        int rectangles;     // rectangles sent at most
    };
    const Change changes[] = {
        {"nothing at all", [] {}, 0, 0},
        {"one pixel", [] { set_pixel(300, 200, 0xFFFFFFFF); }, 1, 1},
        {"two pixels far apart on one row: each alone",
         [] {
             set_pixel(10, 20, 0xFFFFFFFF);
             set_pixel(600, 20, 0xFFFFFFFF);
         },
         2, 2},
        {"two pixels close on one row: the columns between",
         [] {
             set_pixel(100, 30, 0xFFFFFFFF);
             set_pixel(110, 30, 0xFFFFFFFF);
         },
         11, 1},
        {"a block", [] { draw_line(200, 200, 260, 240, 0xFFFF0000, LineShape::FilledBox); }, 61 * 41, 1},
        {"a star field's worth of single pixels",
         [] {
             for (int i = 0; i < 200; ++i) set_pixel((i * 193) % ScreenWidth, (i * 71) % ScreenHeight, 0xFFFFC800);
         },
         ScreenWidth * ScreenHeight / 20, sdl_present::MostRectangles},
        {"the first and the last pixel",
         [] {
             set_pixel(0, 0, 0xFF00FF00);
             set_pixel(639, 479, 0xFF00FF00);
         },
         2, 2},
        {"the whole frame", [] { draw_line(0, 0, 639, 479, 0xFF000000, LineShape::FilledBox); },
         ScreenWidth * ScreenHeight, 1},
    };
    for (const Change& change : changes) {
        lock_screen();
        change.draw();
        unlock_screen();
        const sdl_present::Sent sent = sdl_present::last_sent();
        const int scale = sdl_window_scale();
        EXPECT_FALSE(sent.whole) << change.what;
        EXPECT_LE(sent.pixels, change.frame_pixels * scale * scale) << change.what;
        EXPECT_LE(sent.rectangles, change.rectangles) << change.what;
        if (change.frame_pixels > 0) {
            EXPECT_GT(sent.pixels, 0) << change.what;
        }
        pump(60);
        EXPECT_EQ(pixels_unlike_the_frame(), 0) << change.what;
    }
}

TEST_F(Window, KeysFromTheDisplayReachTheServices) {
    support::command_output("xdotool windowfocus --sync " + id + " 2>/dev/null; xdotool mousemove --window " + id +
                            " 20 20");
    pump(100);
    support::command_output("xdotool key --clearmodifiers a");
    EXPECT_EQ(next_key(), "a");
    support::command_output("xdotool key Return");
    EXPECT_EQ(next_key(), "\r");
    support::command_output("xdotool keydown Escape");
    EXPECT_EQ(next_key(), "\x1b");
    EXPECT_TRUE(key_down(scan::Escape));
    support::command_output("xdotool keyup Escape");
    // Every key the game polls is seen held while it is down.
    const struct {
        const char* name;
        int code;
    } held[] = {
        {"Return", scan::Enter}, {"space", scan::Space}, {"Down", scan::Down},  {"Left", scan::Left},
        {"Right", scan::Right},  {"Home", scan::Pad7},   {"Prior", scan::Pad9}, {"End", scan::Pad1},
        {"Next", scan::Pad3},    {"a", scan::A},         {"y", scan::Y},        {"n", scan::N},
        {"m", scan::M},          {"s", scan::S},
    };
    for (const auto& k : held) {
        support::command_output(std::string("xdotool keydown ") + k.name);
        next_key();
        EXPECT_TRUE(key_down(k.code)) << k.name;
        support::command_output(std::string("xdotool keyup ") + k.name);
        pump(30);
        EXPECT_FALSE(key_down(k.code)) << k.name;
    }
    // A tap quicker than a frame is still seen down for one frame.
    support::command_output("xdotool key space");
    next_key();
    EXPECT_TRUE(key_down(scan::Space));
    pump(30);
    EXPECT_FALSE(key_down(scan::Space));
    support::command_output("xdotool key BackSpace");
    EXPECT_EQ(next_key(), "\b");
    support::command_output("xdotool keydown Up");
    EXPECT_EQ(next_key(), (std::string{char(255), char(72)}));
    EXPECT_TRUE(key_down(scan::Up));
    support::command_output("xdotool keyup Up");
    pump(100);
    EXPECT_FALSE(key_down(scan::Up));
    support::command_output("xdotool key KP_Home");
    EXPECT_EQ(next_key(), (std::string{char(255), char(71)}));
    support::command_output("xdotool key KP_Next");
    EXPECT_EQ(next_key(), (std::string{char(255), char(81)}));
    // With NumLock on the pad types its digits and keeps its scan codes.
    support::command_output("xdotool key Num_Lock");
    pump(50);
    support::command_output("xdotool keydown KP_7");
    EXPECT_EQ(next_key(), "7");
    EXPECT_TRUE(key_down(scan::Pad7));
    support::command_output("xdotool keyup KP_7; xdotool key KP_3");
    EXPECT_EQ(next_key(), "3");
    support::command_output("xdotool key Num_Lock");
    pump(50);
}

TEST_F(Window, ThePointerIsMappedBackToFramePixels) {
    const int scale = sdl_window_scale();
    support::command_output("xdotool mousemove --window " + id + " " + std::to_string(100 * scale + scale / 2) + " " +
                            std::to_string(50 * scale + scale / 2));
    pump(100);
    MouseState m = get_mouse();
    EXPECT_EQ(m.x, 100);
    EXPECT_EQ(m.y, 50);
    EXPECT_EQ(m.buttons, 0);
    support::command_output("xdotool mousedown 1");
    pump(100);
    EXPECT_EQ(get_mouse().buttons, 1);
    support::command_output("xdotool mouseup 1");
    support::command_output("xdotool mousemove 0 0");  // the window is centred: the corner of the display is outside
    pump(100);
    m = get_mouse();
    EXPECT_EQ(m.x, -1);
    EXPECT_EQ(m.y, -1);
    EXPECT_EQ(m.buttons, -1);
}

TEST_F(Window, AResizedWindowIsLetterboxedAndItsBarsAreOutside) {
    SDL_Window* window = SDL_GetWindowFromID(sdl_window_id());
    int old_w = 0, old_h = 0;
    SDL_GetWindowSize(window, &old_w, &old_h);
    SDL_SetWindowSize(window, 1000, 700);  // room for 1x only: bars 180 wide and 110 high
    pump(300);
    lock_screen();
    draw_line(0, 0, 639, 479, 0xFFFFFFFF, LineShape::FilledBox);
    unlock_screen();
    pump(100);
    const std::string path = ::testing::TempDir() + "kelvora_letterbox-" + std::to_string(getpid()) + ".ppm";
    support::command_output("import -window " + id + " -depth 8 ppm:" + path);
    const Picture shot = read_ppm(path);
    ASSERT_EQ(shot.width, 1000);
    ASSERT_EQ(shot.height, 700);
    EXPECT_EQ(sdl_window_scale(), 1);
    auto at = [&](int x, int y) {
        const unsigned char* p = &shot.rgb[(std::size_t(y) * shot.width + x) * 3];
        return (p[0] << 16) | (p[1] << 8) | p[2];
    };
    EXPECT_EQ(at(179, 350), 0) << "left bar";
    EXPECT_EQ(at(180, 110), 0xFFFFFF) << "the frame's top-left corner";
    EXPECT_EQ(at(819, 589), 0xFFFFFF) << "the frame's bottom-right corner";
    EXPECT_EQ(at(820, 350), 0) << "right bar";
    EXPECT_EQ(at(500, 109), 0) << "top bar";
    EXPECT_EQ(at(500, 590), 0) << "bottom bar";
    support::command_output("xdotool mousemove --window " + id + " 185 115");
    pump(100);
    EXPECT_EQ(get_mouse().x, 5);
    EXPECT_EQ(get_mouse().y, 5);
    support::command_output("xdotool mousemove --window " + id + " 100 300");  // over the left bar
    pump(100);
    EXPECT_EQ(get_mouse().x, -1);
    EXPECT_EQ(get_mouse().buttons, -1);
    SDL_SetWindowSize(window, old_w, old_h);
    pump(300);
}

TEST_F(Window, AWindowMadeHugeIsBroughtBackWithinWhatSdlCanAllocate) {
    SDL_Window* window = SDL_GetWindowFromID(sdl_window_id());
    int old_w = 0, old_h = 0;
    SDL_GetWindowSize(window, &old_w, &old_h);
    // As a tool or a window manager could: straight to the X server, past SDL's own limits.
    support::command_output("xdotool windowsize " + id + " 32767 32767");
    pump(500);
    int w = 0, h = 0;
    SDL_GetWindowSize(window, &w, &h);
    EXPECT_LE(w, 7680);
    EXPECT_LE(h, 4320);
    EXPECT_GE(w, ScreenWidth);
    SDL_SetWindowSize(window, old_w, old_h);
    pump(300);
    lock_screen();
    draw_line(0, 0, 639, 479, 0xFF336699, LineShape::FilledBox);
    unlock_screen();
    pump(100);
    EXPECT_EQ(pixels_unlike_the_frame(), 0) << "frames show again at the old size";
}

TEST_F(Window, TheCloseBoxIsAKeyAndTheWindowStays) {
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.event = SDL_WINDOWEVENT_CLOSE;
    event.window.windowID = sdl_window_id();
    SDL_PushEvent(&event);
    EXPECT_EQ(next_key(), CloseKey);
    EXPECT_EQ(read_key(), "") << "one close request, one key";
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    EXPECT_EQ(next_key(), CloseKey);
    EXPECT_FALSE(support::command_output("xdotool search --name '" + std::string(Title) + "'").empty())
        << "the window is still open";
}

TEST(NoDisplay, TheGameSaysSoInOneLineAndFails) {
    const std::string program = std::string(KELVORA_PROGRAM_DIR) + "/kelvora";
    const std::string err = ::testing::TempDir() + "kelvora_no_display-" + std::to_string(getpid()) + ".txt";
    const int status = std::system(("env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER SDL_AUDIODRIVER=dummy " +
                                    program + " </dev/null >/dev/null 2>" + err)
                                       .c_str());
    ASSERT_NE(status, -1);
    EXPECT_TRUE(WIFEXITED(status));
    EXPECT_NE(WEXITSTATUS(status), 0);
    std::ifstream in(err);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    ASSERT_EQ(lines.size(), 1u) << (lines.empty() ? "" : lines[0]);
    EXPECT_NE(lines[0].find("window"), std::string::npos) << lines[0];
}
