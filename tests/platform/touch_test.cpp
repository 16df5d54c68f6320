// Fingers under the headless host, read as the game reads its mouse: a tap is one left click
// where it landed, a long press or a two-finger tap one right click, a drag moves the pointer and
// clicks nothing, and once the fingers are up no pointer is left over the frame.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/input.hpp"
#include "platform/input_edges.hpp"
#include "support/headless.hpp"

using namespace platform;

namespace {

// One finger action, done at the end of a frame; `frames` frames of 10 ms pass after it.
struct Action {
    char what;  // 'd' down, 'm' move, 'u' up
    int finger, x, y;
    int frames = 1;
};

// What the game made of the pointer: each release of a button over the frame, as "L x,y" or
// "R x,y", and the pointer at the end.
struct Reading {
    std::vector<std::string> clicks;
    std::string last;
    std::vector<std::string> places;  // every place the pointer was seen over the frame
};

Reading play(const std::vector<Action>& actions, int frames_after = 6) {
    Reading reading;
    EdgeLatch left, right;
    auto read_frame = [&] {
        const MouseState m = get_mouse();
        if (!pointer_in_window(m)) {
            reading.last = "away";
            return;
        }
        const std::string at = std::to_string(m.x) + "," + std::to_string(m.y);
        if (reading.places.empty() || reading.places.back() != at) reading.places.push_back(at);
        if (released(left, (m.buttons & 1) != 0)) reading.clicks.push_back("L " + at);
        if (released(right, (m.buttons & 2) != 0)) reading.clicks.push_back("R " + at);
        reading.last = at;
    };
    auto frame = [&] {
        read_frame();
        sleep_ms(10, SleepKind::Hard);
    };
    frame();
    for (const Action& a : actions) {
        if (a.what == 'd') headless::finger_down(a.finger, a.x, a.y);
        if (a.what == 'm') headless::finger_move(a.finger, a.x, a.y);
        if (a.what == 'u') headless::finger_up(a.finger);
        for (int i = 0; i < a.frames; ++i) frame();
    }
    for (int i = 0; i < frames_after; ++i) frame();
    return reading;
}

class Touch : public ::testing::Test {
  protected:
    void SetUp() override { headless::reset(); }
};

}  // namespace

TEST_F(Touch, GesturesAreTheClicksTheyMean) {
    struct Case {
        const char* name;
        std::vector<Action> actions;
        std::vector<std::string> clicks;
    };
    const std::vector<Case> cases = {
        {"a tap between two frames", {{'d', 1, 100, 200, 0}, {'u', 1, 0, 0}}, {"L 100,200"}},
        {"a tap over a few frames", {{'d', 1, 100, 200, 5}, {'u', 1, 0, 0}}, {"L 100,200"}},
        {"a tap that wobbles clicks where it landed",
         {{'d', 1, 100, 200}, {'m', 1, 104, 197}, {'u', 1, 0, 0}},
         {"L 100,200"}},
        {"two taps, two clicks",
         {{'d', 1, 10, 20, 0}, {'u', 1, 0, 0, 3}, {'d', 2, 30, 40, 0}, {'u', 2, 0, 0}},
         {"L 10,20", "L 30,40"}},
        {"a long press", {{'d', 1, 320, 240, 60}, {'u', 1, 0, 0}}, {"R 320,240"}},
        {"a press just short of long", {{'d', 1, 320, 240, 48}, {'u', 1, 0, 0}}, {"L 320,240"}},
        {"a two-finger tap", {{'d', 1, 50, 60, 0}, {'d', 2, 200, 60}, {'u', 2, 0, 0}, {'u', 1, 0, 0}}, {"R 50,60"}},
        {"two fingers held long are still one right click",
         {{'d', 1, 50, 60}, {'d', 2, 200, 60, 80}, {'u', 1, 0, 0}, {'u', 2, 0, 0}},
         {"R 50,60"}},
        {"a drag", {{'d', 1, 100, 100}, {'m', 1, 150, 100}, {'m', 1, 200, 120}, {'u', 1, 0, 0}}, {}},
        {"a drag that stops and waits is no long press",
         {{'d', 1, 100, 100}, {'m', 1, 150, 100, 80}, {'u', 1, 0, 0}},
         {}},
        {"a finger in the border is not followed", {{'d', 1, 700, 100, 0}, {'u', 1, 0, 0}}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        headless::reset();
        const Reading r = play(c.actions);
        EXPECT_EQ(r.clicks, c.clicks);
        EXPECT_EQ(r.last, "away") << "a pointer left over the frame once the fingers are up";
    }
}

// The long press held with no frame between its start and its end is a right click once the
// clock passes: one frame of 600 ms.
TEST_F(Touch, ALongPressCountsTheTimeOfAWaitWithNoFrames) {
    EdgeLatch right;
    get_mouse();
    headless::finger_down(1, 80, 90);
    sleep_ms(600, SleepKind::Hard);
    bool right_click = false;
    for (int i = 0; i < 4; ++i) {
        const MouseState m = get_mouse();
        if (pointer_in_window(m) && released(right, (m.buttons & 2) != 0)) right_click = true;
        sleep_ms(10, SleepKind::Hard);
    }
    EXPECT_TRUE(right_click);
}

TEST_F(Touch, ADragMovesThePointerAlongAndTheMouseTakesOver) {
    const Reading r = play({{'d', 1, 100, 100}, {'m', 1, 150, 100}, {'m', 1, 200, 120}, {'u', 1, 0, 0}});
    EXPECT_EQ(r.places, (std::vector<std::string>{"100,100", "150,100", "200,120"}));
    headless::finger_down(1, 100, 100);
    sleep_ms(10, SleepKind::Hard);
    headless::move_mouse(30, 40);
    const MouseState m = get_mouse();
    EXPECT_EQ(m.x, 30);
    EXPECT_EQ(m.y, 40);
    EXPECT_EQ(m.buttons, 0);
}

TEST_F(Touch, OnlyAFingerOnTheFrameCountsAsTouched) {
    EXPECT_FALSE(touched());
    headless::move_mouse(10, 10);
    headless::set_buttons(1);
    headless::press(scan::Enter);
    headless::finger_down(1, 700, 10);  // in the border
    EXPECT_FALSE(touched());
    headless::finger_down(2, 10, 10);
    EXPECT_TRUE(touched());
    headless::reset();
    EXPECT_FALSE(touched());
}
