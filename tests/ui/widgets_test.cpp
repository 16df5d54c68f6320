// Panels, buttons, text pages and the three dialogs, read back off the frame.
#include "ui/widgets.hpp"

#include <gtest/gtest.h>

#include <string>

#include "platform/colours.hpp"
#include "platform/input.hpp"
#include "screen_checks.hpp"
#include "support/headless.hpp"

namespace {

using namespace platform::scan;

class Widgets : public ::testing::Test {
  protected:
    void SetUp() override {
        headless::reset(1);
        headless::set_frame_budget(400);
    }
};

TEST_F(Widgets, PanelIsABlackBoxWithRedFrameRuleAndAmberTitle) {
    checks::fill_screen(0xFF123456);
    ui::draw_panel(150, 112, 340, 128, "Attention!");
    EXPECT_EQ(platform::get_pixel(150, 112), platform::FrameRed);
    EXPECT_EQ(platform::get_pixel(490, 240), platform::FrameRed);
    EXPECT_EQ(platform::get_pixel(300, 128), platform::FrameRed);  // the rule at y + 16
    EXPECT_EQ(platform::get_pixel(300, 200), platform::Black);
    EXPECT_EQ(platform::get_pixel(491, 240), 0xFF123456u);
    EXPECT_EQ(headless::read_text(152, 113, platform::Amber), "Attention!");
    platform::draw_text(0, 300, "after");  // the current text colour is amber afterwards
    EXPECT_EQ(headless::read_text(0, 300, platform::Amber), "after");
}

TEST_F(Widgets, ButtonColourFollowsStyleHoverAndSelection) {
    struct Case {
        ui::ButtonStyle style;
        int hovered;
        int selected;
        platform::Colour colour;
    } cases[] = {
        {ui::ButtonStyle::Disabled, 0, 0, platform::DarkGrey}, {ui::ButtonStyle::Disabled, 1, 0, platform::DarkGrey},
        {ui::ButtonStyle::Disabled, 0, 1, platform::DarkGrey}, {ui::ButtonStyle::Disabled, 1, 1, platform::DarkGrey},
        {ui::ButtonStyle::Enabled, 0, 0, platform::SkyBlue},   {ui::ButtonStyle::Enabled, 1, 0, platform::Amber},
        {ui::ButtonStyle::Enabled, 0, 1, platform::Amber},     {ui::ButtonStyle::Enabled, 1, 1, platform::Amber},
    };
    for (const Case& c : cases) {
        checks::fill_screen(0xFF777777);
        ui::draw_button(100, 200, 120, 32, "Label", c.style, c.hovered, c.selected);
        const std::string what = "style " + std::to_string(int(c.style)) + " hovered " + std::to_string(c.hovered) +
                                 " selected " + std::to_string(c.selected);
        for (auto [x, y] :
             {std::pair{101, 200}, {219, 200}, {100, 201}, {220, 231}, {101, 201}, {219, 231}, {160, 231}})
            EXPECT_EQ(platform::get_pixel(x, y), c.colour) << what << " at " << x << "," << y;
        for (auto [x, y] : {std::pair{100, 200}, {220, 200}, {100, 232}, {220, 232}})
            EXPECT_EQ(platform::get_pixel(x, y), platform::Black) << what << " corner " << x << "," << y;
        EXPECT_EQ(platform::get_pixel(102, 202), platform::Black) << what;  // inside the two-pixel frame
        EXPECT_EQ(platform::get_pixel(221, 200), 0xFF777777u) << what;
        EXPECT_EQ(headless::read_text(116, 209, c.colour), "Label") << what;
    }
}

TEST_F(Widgets, TextPageHasHeadingDoubleRuleAndBodyLines14Apart) {
    checks::fill_screen(platform::Black);
    const std::array<std::string_view, 11> lines = {"Heading 10", "==========", "first line", "", "third line"};
    ui::draw_text_page(40, 60, lines, 560);
    EXPECT_TRUE(checks::heading_with_rule(40, 60, "Heading 10", platform::Green));
    EXPECT_EQ(headless::count_pixels(40, 73, 120, 73, platform::Green), 81);  // x .. x + 80 inclusive
    EXPECT_EQ(headless::count_pixels(40, 75, 120, 75, platform::Green), 81);
    EXPECT_EQ(headless::read_text(40, 60 + 28, platform::White), "first line");
    EXPECT_EQ(headless::count_pixels(0, 60 + 44, 639, 60 + 55, platform::White), 0);  // the empty slot writes nothing
    EXPECT_EQ(headless::read_text(40, 60 + 56, platform::White), "third line");
}

TEST_F(Widgets, ShadedBoxHalvesEveryByteInsideAndFrames) {
    checks::fill_screen(0xFF80FF41);
    ui::draw_shaded_box(100, 100, 192, 32, "Tree ");
    EXPECT_EQ(platform::get_pixel(150, 120), 0x7F407F20u);
    EXPECT_EQ(platform::get_pixel(100, 100), platform::FrameRed);
    EXPECT_EQ(platform::get_pixel(292, 132), platform::FrameRed);
    EXPECT_EQ(platform::get_pixel(293, 120), 0xFF80FF41u);
    EXPECT_EQ(platform::get_pixel(150, 133), 0xFF80FF41u);
    EXPECT_EQ(headless::read_text(102, 101, platform::Amber), "Tree");
}

// Whatever the arguments, the shade is cut to the screen: the part on it is halved, the rest of
// the screen is left alone and nothing outside the frame buffer is touched.
TEST_F(Widgets, ShadedBoxStaysInsideTheScreen) {
    constexpr platform::Colour Fill = 0xFF808080, Halved = 0x7F404040;
    struct Case {
        int x, y, width, height;
        int shaded_x, shaded_y;  // -1: no shaded pixel to look at
        int plain_x, plain_y;    // -1: no untouched pixel to look at
    } cases[] = {
        {-100, -100, 2000, 2000, 639, 479, -1, -1},
        {600, 460, 192, 48, 639, 479, 599, 470},
        {-500, 10, 100, 10, -1, -1, 0, 15},
        {10, 900, 10, 10, -1, -1, 15, 479},
        {0, 0, -50, -50, -1, -1, 1, 1},
        {639, 479, 1, 1, -1, -1, 638, 478},
    };
    for (const Case& c : cases) {
        checks::fill_screen(Fill);
        ui::draw_shaded_box(c.x, c.y, c.width, c.height, "");
        const std::string what = std::to_string(c.x) + "," + std::to_string(c.y);
        if (c.shaded_x >= 0) {
            EXPECT_EQ(platform::get_pixel(c.shaded_x, c.shaded_y), Halved) << what;
        }
        if (c.plain_x >= 0) {
            EXPECT_EQ(platform::get_pixel(c.plain_x, c.plain_y), Fill) << what;
        }
    }
}

TEST_F(Widgets, WaitForClickActsOnTheReleaseOnly) {
    struct Case {
        const char* what;
        int press_frame;
        int release_frame;
        std::function<void(bool)> input;
    } cases[] = {
        {"space", 2, 9, [](bool down) { down ? headless::press(Space) : headless::release(Space); }},
        {"enter", 0, 5, [](bool down) { down ? headless::press(Enter) : headless::release(Enter); }},
        {"left button", 3, 7,
         [](bool down) {
             headless::move_mouse(300, 300);
             headless::set_buttons(down ? 1 : 0);
         }},
    };
    for (const Case& c : cases) {
        headless::reset(1);
        headless::set_frame_budget(100);
        headless::set_script([&](int frame) {
            if (frame == c.press_frame) c.input(true);
            if (frame == c.release_frame) c.input(false);
            if (frame == 4) headless::type("abc");
        });
        ui::wait_for_click();
        EXPECT_EQ(headless::frame(), c.release_frame + 2) << c.what;  // the pass after the release
        EXPECT_EQ(platform::read_key(), "") << c.what << ": keys typed during the wait are eaten";
    }
}

TEST_F(Widgets, WaitForClickIgnoresAReleaseOutsideTheWindowThenSeesTheNextOne) {
    headless::set_script([](int frame) {
        if (frame == 0) {
            headless::move_mouse(10, 10);
            headless::set_buttons(1);
        }
        if (frame == 1) headless::mouse_out();  // the mouse is not looked at: its latch stays
        if (frame == 5) {
            headless::move_mouse(10, 10);
            headless::set_buttons(0);
        }
    });
    ui::wait_for_click();
    EXPECT_EQ(headless::frame(), 7);
}

TEST_F(Widgets, AttentionShowsTheMessageThenWaits) {
    headless::set_script([](int frame) {
        if (frame == 0) {
            // Drawn outside a locked frame, the panel is in the window while the dialog waits.
            const auto& shown = headless::shown_frame();
            EXPECT_EQ(shown[112 * 640 + 150], platform::FrameRed);
            EXPECT_EQ(shown[200 * 640 + 300], platform::Black);
            EXPECT_EQ(shown[211 * 640 + 167], platform::Amber);  // in the C of "Click to continue!"
            headless::press(Space);
        }
        if (frame == 1) headless::release(Space);
    });
    ui::show_attention("Enemy teleport detected!");
    EXPECT_EQ(headless::read_text(152, 113, platform::Amber), "Attention!");
    EXPECT_EQ(headless::read_text(166, 176, platform::White), "Enemy teleport detected!");
    EXPECT_EQ(headless::read_text(166, 208, platform::Amber), "Click to continue!");
}

// Centre points of the two buttons and a spot on neither.
constexpr int YesX = 248, NoX = 392, ButtonY = 200;

struct ConfirmCase {
    const char* what;
    std::function<void()> before;           // input already there when the dialog opens
    std::function<void(int frame)> script;  // input at the end of each frame
    int result;
    int closes_after_frames;  // -1: do not check
};

void press_release(int key, int frame, int at) {
    if (frame == at) headless::press(key);
    if (frame == at + 1) headless::release(key);
}

void click(int frame, int at) {
    if (frame == at) headless::set_buttons(1);
    if (frame == at + 1) headless::set_buttons(0);
}

TEST_F(Widgets, ConfirmEdgeCases) {
    const ConfirmCase cases[] = {
        {"Enter at once gives No", [] { headless::press(Enter); },
         [](int f) {
             if (f == 0) headless::release(Enter);
         },
         0, 2},
        {"Space at once gives No", [] {}, [](int f) { press_release(Space, f, 0); }, 0, 3},
        {"Y gives Yes at once", [] {},
         [](int f) {
             if (f == 0) headless::press(Y);
         },
         1, 2},
        {"N gives No at once", [] {},
         [](int f) {
             if (f == 0) headless::press(N);
         },
         0, 2},
        {"a held Y closes on the first pass", [] { headless::press(Y); }, [](int) {}, 1, 1},
        {"Left then Enter gives Yes", [] {},
         [](int f) {
             press_release(Left, f, 0);
             press_release(Enter, f, 3);
         },
         1, 6},
        {"Left, Right, Enter gives No", [] {},
         [](int f) {
             press_release(Left, f, 0);
             press_release(Right, f, 2);
             press_release(Enter, f, 4);
         },
         0, 7},
        {"pointer resting on Yes at open does not select it", [] { headless::move_mouse(YesX, ButtonY); },
         [](int f) { press_release(Enter, f, 2); }, 0, 5},
        {"moving off Yes and back on selects it", [] { headless::move_mouse(YesX, ButtonY); },
         [](int f) {
             if (f == 1) headless::move_mouse(100, 100);
             if (f == 2) headless::move_mouse(YesX, ButtonY);
             press_release(Enter, f, 4);
         },
         1, 7},
        {"entering Yes then Right, then a click on Yes gives No", [] { headless::move_mouse(100, 100); },
         [](int f) {
             if (f == 0) headless::move_mouse(YesX, ButtonY);
             press_release(Right, f, 2);
             click(f, 4);
         },
         0, 7},
        {"a click on Yes after entering it gives Yes", [] { headless::move_mouse(100, 100); },
         [](int f) {
             if (f == 0) headless::move_mouse(YesX + 20, ButtonY + 10);
             click(f, 2);
         },
         1, 5},
        {"a click on No gives No", [] { headless::move_mouse(100, 100); },
         [](int f) {
             if (f == 0) headless::move_mouse(NoX, ButtonY);
             click(f, 2);
         },
         0, 5},
        {"a release outside both buttons does nothing", [] { headless::move_mouse(100, 100); },
         [](int f) {
             click(f, 0);
             if (f == 10) headless::press(Y);
         },
         1, 12},
        {"a release on a button's edge is outside it", [] { headless::move_mouse(216, 200); },
         [](int f) {
             click(f, 0);
             if (f == 10) headless::press(N);
         },
         0, 12},
    };
    for (const ConfirmCase& c : cases) {
        headless::reset(1);
        headless::set_frame_budget(100);
        c.before();
        headless::set_script(c.script);
        EXPECT_EQ(ui::confirm("Quit this game?"), c.result) << c.what;
        if (c.closes_after_frames >= 0) {
            EXPECT_EQ(headless::frame(), c.closes_after_frames) << c.what;
        }
        EXPECT_EQ(platform::read_key(), "") << c.what;
    }
}

TEST_F(Widgets, ConfirmDrawsItsPanelAndPreselectsNo) {
    headless::set_script([](int f) {
        if (f == 0) {
            EXPECT_EQ(headless::read_text(202, 129, platform::Amber), "Confirmation");
            EXPECT_EQ(headless::read_text(216, 160, platform::White), "Attack again?");
            EXPECT_EQ(headless::read_text(232, 193, platform::SkyBlue), "Yes");
            EXPECT_EQ(headless::read_text(376, 193, platform::Amber), "No");
            headless::press(N);
        }
    });
    headless::move_mouse(YesX, ButtonY);
    EXPECT_EQ(ui::confirm("Attack again?"), 0);
}

TEST(Latch, PressAndReleaseEdges) {
    platform::EdgeLatch latch;
    const bool downs[] = {false, true, true, false, false, true};
    const platform::Edge edges[] = {platform::Edge::None,    platform::Edge::Press, platform::Edge::None,
                                    platform::Edge::Release, platform::Edge::None,  platform::Edge::Press};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(platform::poll_edge(latch, downs[i]), edges[i]) << i;
}

TEST(ButtonRecord, LabelIsCutTo31Characters) {
    const ui::Button b = ui::make_button(1, 2, 3, 4, std::string(40, 'x'));
    EXPECT_EQ(ui::button_label(b), std::string(31, 'x'));
    EXPECT_EQ(b.label[31], '\0');
}

}  // namespace
