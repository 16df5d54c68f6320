// Keys, the key buffer, the latching of scripted input, the mouse, sleeping, the frame budget,
// random numbers and program paths under the headless host.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "platform/host.hpp"
#include "platform/input.hpp"
#include "support/headless.hpp"

using namespace platform;

namespace {

class Input : public ::testing::Test {
  protected:
    void SetUp() override { headless::reset(); }
};

std::string extended(int code) { return std::string{char(255), char(code)}; }

}  // namespace

TEST_F(Input, PressPutsTheKeysEntryInTheBuffer) {
    struct Case {
        int scan;
        std::string entry;
    };
    const std::vector<Case> cases = {
        {scan::Enter, "\r"},
        {scan::Escape, "\x1b"},
        {14, "\b"},
        {scan::Space, " "},
        {scan::A, "a"},
        {scan::Y, "y"},
        {scan::N, "n"},
        {scan::M, "m"},
        {scan::S, "s"},
        {2, "1"},
        {10, "9"},
        {11, "0"},
        {12, "-"},
        {13, "="},
        {53, "/"},
        {scan::Up, extended(72)},
        {scan::Down, extended(80)},
        {scan::Left, extended(75)},
        {scan::Right, extended(77)},
        {scan::Pad7, extended(71)},
        {scan::Pad9, extended(73)},
        {scan::Pad1, extended(79)},
        {scan::Pad3, extended(81)},
        {59, extended(59)},
        {15, extended(15)},
    };
    for (const Case& c : cases) {
        headless::press(c.scan);
        EXPECT_TRUE(key_down(c.scan)) << c.scan;
        EXPECT_EQ(read_key(), c.entry) << c.scan;
        EXPECT_EQ(read_key(), "") << "one entry per press";
        headless::release(c.scan);
    }
}

TEST_F(Input, KeyBufferKeepsOrderAndEmptiesToNothing) {
    EXPECT_EQ(read_key(), "");
    headless::type("4+2");
    headless::push_key(extended(72));
    headless::close_window();
    headless::press(scan::Enter);
    const std::vector<std::string> expected = {"4", "+", "2", extended(72), CloseKey, "\r"};
    for (const std::string& entry : expected) EXPECT_EQ(read_key(), entry);
    EXPECT_EQ(read_key(), "");
    EXPECT_EQ(CloseKey, std::string("\xFF") + "k");
    EXPECT_FALSE(key_down(scan::A)) << "typing holds no key";
}

TEST_F(Input, AFullBufferDropsNewEntriesNotOldOnes) {
    for (int i = 0; i < 1000; ++i) headless::type("x");
    headless::type("y");
    int entries = 0;
    for (std::string key = read_key(); !key.empty(); key = read_key()) {
        EXPECT_EQ(key, "x");
        ++entries;
    }
    EXPECT_GE(entries, 16);
    EXPECT_LT(entries, 1000);
}

TEST_F(Input, KeyDownFollowsPressAndReleaseAcrossFrames) {
    // frame: what the script does at the end of it; then whether Space is seen down in the next one.
    struct Step {
        int frame;
        const char* action;
        bool down_after;
    };
    const Step steps[] = {
        {0, "press", true}, {1, "", true},      {2, "release", false}, {3, "", false},
        {4, "tap", true},  // pressed and released between the same two frames
        {5, "", false},     {6, "press", true}, {7, "press", true},    {8, "release", false},
    };
    std::vector<bool> seen;
    headless::set_script([&](int frame) {
        for (const Step& s : steps)
            if (s.frame == frame) {
                const std::string action = s.action;
                if (action == "press" || action == "tap") headless::press(scan::Space);
                if (action == "release" || action == "tap") headless::release(scan::Space);
            }
    });
    for (int frame = 0; frame < 9; ++frame) {
        sleep_ms(10, SleepKind::Hard);
        seen.push_back(key_down(scan::Space));
    }
    for (int i = 0; i < 9; ++i) EXPECT_EQ(seen[i], steps[i].down_after) << "after frame " << i;
    EXPECT_FALSE(key_down(0));
    EXPECT_FALSE(key_down(-5));
    EXPECT_FALSE(key_down(4000));
}

TEST_F(Input, MouseReadsAllMinusOneOutsideTheWindow) {
    auto expect_outside = [](const MouseState& m) {
        EXPECT_EQ(m.x, -1);
        EXPECT_EQ(m.y, -1);
        EXPECT_EQ(m.wheel, -1);
        EXPECT_EQ(m.buttons, -1);
        EXPECT_FALSE(pointer_in_window(m));
    };
    expect_outside(get_mouse());
    headless::move_mouse(320, 200);
    headless::set_buttons(1);
    headless::set_wheel(3);
    MouseState m = get_mouse();
    EXPECT_EQ(m.x, 320);
    EXPECT_EQ(m.y, 200);
    EXPECT_EQ(m.buttons, 1);
    EXPECT_EQ(m.wheel, 3);
    EXPECT_TRUE(pointer_in_window(m));
    headless::set_buttons(0);
    EXPECT_TRUE(pointer_in_window(get_mouse()));  // no button held is still in the window
    const int outside[][2] = {{-1, 5}, {5, -1}, {640, 5}, {5, 480}};
    for (const auto& p : outside) {
        headless::move_mouse(p[0], p[1]);
        expect_outside(get_mouse());
    }
    headless::move_mouse(639, 479);
    EXPECT_EQ(get_mouse().x, 639);
    EXPECT_TRUE(pointer_in_window(get_mouse()));
    headless::move_mouse(0, 0);
    EXPECT_TRUE(pointer_in_window(get_mouse()));
    headless::mouse_out();
    expect_outside(get_mouse());
}

TEST_F(Input, AClickWithinOneFrameIsSeenForOneFrame) {
    headless::move_mouse(10, 10);
    headless::set_script([](int frame) {
        if (frame == 0) {
            headless::set_buttons(2);
            headless::set_buttons(0);
        }
    });
    sleep_ms(10, SleepKind::Hard);
    EXPECT_EQ(get_mouse().buttons, 2);
    sleep_ms(10, SleepKind::Hard);
    EXPECT_EQ(get_mouse().buttons, 0);
}

TEST_F(Input, SleepsAdvanceVirtualTimeAndEndFrames) {
    std::vector<int> frames;
    headless::set_script([&](int frame) { frames.push_back(frame); });
    sleep_ms(10, SleepKind::Hard);
    sleep_ms(250, SleepKind::Ordinary);
    sleep_ms(0, SleepKind::Hard);
    EXPECT_EQ(headless::elapsed_ms(), 260u);
    EXPECT_EQ(headless::frame(), 3);
    EXPECT_EQ(frames, (std::vector<int>{0, 1, 2}));
}

TEST_F(Input, PassingTheFrameBudgetThrows) {
    headless::set_frame_budget(5);
    int frames = 0;
    auto runaway = [&] {
        for (;;) {
            sleep_ms(10, SleepKind::Hard);
            ++frames;
        }
    };
    EXPECT_THROW(runaway(), headless::FrameBudgetExceeded);
    EXPECT_EQ(frames, 5);
    headless::reset();
    EXPECT_EQ(headless::frame(), 0);
    EXPECT_NO_THROW(for (int i = 0; i < 1000; ++i) sleep_ms(10, SleepKind::Hard));
}

TEST_F(Input, ResetPutsEverythingBack) {
    headless::press(scan::Up);
    headless::type("abc");
    headless::move_mouse(5, 5);
    sleep_ms(10, SleepKind::Hard);
    headless::set_script([](int) {});
    headless::reset();
    EXPECT_FALSE(key_down(scan::Up));
    EXPECT_EQ(read_key(), "");
    EXPECT_EQ(get_mouse().x, -1);
    EXPECT_EQ(headless::elapsed_ms(), 0u);
    EXPECT_EQ(headless::frames_shown(), 0);
}

TEST_F(Input, RandomNumbersAreOursAndRepeatWithTheSeed) {
    // splitmix64 from seed 1: fixed on every compiler and library.
    seed_random(1);
    const double first = random_unit();
    EXPECT_DOUBLE_EQ(first, double(0x910A2DEC89025CC1ull >> 11) * 0x1.0p-53);
    std::vector<double> a, b;
    seed_random(42);
    for (int i = 0; i < 1000; ++i) a.push_back(random_unit());
    seed_random(42);
    for (int i = 0; i < 1000; ++i) b.push_back(random_unit());
    EXPECT_EQ(a, b);
    int counts[6] = {};
    for (double r : a) {
        ASSERT_GE(r, 0.0);
        ASSERT_LT(r, 1.0);
        ++counts[int(r * 6)];
    }
    for (int c : counts) EXPECT_GT(c, 120) << "every face of a die comes up";
}

TEST_F(Input, ClockSeedUnderTheHeadlessHostFollowsTheResetSeed) {
    auto first_after = [](unsigned seed) {
        headless::reset(seed);
        seed_random_from_clock();
        return random_unit();
    };
    EXPECT_EQ(first_after(7), first_after(7));
    EXPECT_NE(first_after(7), first_after(8));
}

TEST_F(Input, PathsUseEitherSeparatorUnderTheProgramFolder) {
    headless::set_program_folder("/opt/kelvora");
    EXPECT_EQ(program_path("gfx\\ship\\0.bmp"), "/opt/kelvora/gfx/ship/0.bmp");
    EXPECT_EQ(program_path("gfx/player/1.bmp"), "/opt/kelvora/gfx/player/1.bmp");
    EXPECT_EQ(program_path("screen.bmp"), "/opt/kelvora/screen.bmp");
    headless::set_program_folder("/opt/kelvora/");
    EXPECT_EQ(program_path("map\\0.bmp"), "/opt/kelvora/map/0.bmp");
    EXPECT_EQ(headless::program_folder(), "/opt/kelvora/");
}

TEST_F(Input, WindowTitleKeepsTheFirst127Characters) {
    set_window_title(std::string(200, 'k'));
    EXPECT_EQ(window_title().size(), 127u);
    set_window_title("Crisis on Kelvora");
    EXPECT_EQ(window_title(), "Crisis on Kelvora");
    EXPECT_TRUE(open_screen());
}

// Text typed reaches the name page whole and in order, with Backspace where it came; the key
// buffer the game reads gets what it always got (ASCII only).
TEST_F(Input, TypedTextIsQueuedWholeBesideTheKeyBuffer) {
    headless::type("Zo");
    headless::press(14);  // Backspace
    headless::type("ë李");
    EXPECT_EQ(take_typed_text(), "Zo\bë李");
    EXPECT_EQ(take_typed_text(), "") << "taken once";
    EXPECT_EQ(read_key(), "Z");
    EXPECT_EQ(read_key(), "o");
    EXPECT_EQ(read_key(), "\b");
    EXPECT_EQ(read_key(), "") << "no entry for a letter beyond ASCII";

    // Bounded: a piece that does not fit whole is dropped, never cut inside a character.
    for (int i = 0; i < 200; ++i) host_text("ë");
    const std::string waiting = take_typed_text();
    EXPECT_EQ(waiting.size(), 256u);
    EXPECT_EQ(waiting.substr(254), "ë");
    headless::type("x");
    headless::reset();
    EXPECT_EQ(take_typed_text(), "") << "a new host starts with nothing typed";
}

// Keys remapped in the settings: the key is held as the one it stands for, on every screen, and
// the one it stands for still works; pairs that are not two key names are named and skipped.
TEST_F(Input, RemappedKeysAreHeldAsTheKeysTheyStandFor) {
    struct Case {
        const char* pairs;
        int pressed;          // set-1 code
        int held_as;          // what key_down sees
        const char* problems;  // "" when every pair was read
    };
    using namespace platform::scan;
    const Case cases[] = {
        {"", 17, 17, ""},
        {"ArrowUp=KeyW", 17, Up, ""},
        {"ArrowUp=KeyW", Up, Up, ""},
        {"  Enter=KeyJ   Space=KeyK ", 37, Space, ""},
        {"Enter=KeyJ Space=KeyK", 36, Enter, ""},
        {"F2=KeyR", 19, 60, ""},
        {"ArrowUp=Wobble ArrowLeft=KeyA", 30, Left, "the key pair 'ArrowUp=Wobble' is not two key names such as ArrowUp=KeyW\n"},
        {"ArrowUp KeyW", 17, 17, "the key pair 'ArrowUp' is not two key names such as ArrowUp=KeyW\n"
                            "the key pair 'KeyW' is not two key names such as ArrowUp=KeyW\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pairs);
        headless::reset();
        EXPECT_EQ(platform::remap_keys(c.pairs), c.problems);
        headless::press(c.pressed);
        EXPECT_TRUE(platform::key_down(c.held_as));
        if (c.held_as != c.pressed) EXPECT_FALSE(platform::key_down(c.pressed));
        headless::release(c.pressed);
        platform::get_mouse();
    }
    platform::remap_keys("");
}
