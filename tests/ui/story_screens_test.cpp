// The intro's scenes and their skips, the result panels, and the ending's skips.
#include "ui/story_screens.hpp"

#include <gtest/gtest.h>

#include <functional>

#include "font_fixture.hpp"
#include "platform/colours.hpp"
#include "platform/input.hpp"
#include "screen_checks.hpp"
#include "support/headless.hpp"
#include "ui/bitmap_font.hpp"
#include "ui/title.hpp"
#include "ui/widgets.hpp"

namespace {

using namespace platform::scan;

// Pixels of the fixture font's glyphs in the thank-you page's yellow tint (alpha 0: no star).
constexpr platform::Colour ThankYouInk = 0x00FFFF00;

class Stories : public ::testing::Test {
  protected:
    void SetUp() override {
        headless::reset(1);
        headless::set_frame_budget(2000);
        fixture::install_font(fixture::make_font(), "ui_story_fixture");
        ui::load_font();
        ui::init_star_field();
        ui::load_title_graphics();
    }
};

void tap(int key, int frame, int at) {
    if (frame == at) headless::press(key);
    if (frame == at + 1) headless::release(key);
}

void click(int frame, int at) {
    if (frame == at) {
        headless::move_mouse(320, 240);
        headless::set_buttons(1);
    }
    if (frame == at + 1) headless::set_buttons(0);
}

struct IntroCase {
    const char* what;
    std::function<void(int)> script;
    int frames;  // frames the whole intro lasts
};

TEST_F(Stories, IntroSkipEndsOnlyTheCurrentScene) {
    const IntroCase cases[] = {
        {"no input: two scenes of 500 frames", [](int) {}, 1000},
        {"Space released in scene one", [](int f) { tap(Space, f, 10); }, 13 + 500},
        {"Enter released in scene one", [](int f) { tap(Enter, f, 10); }, 13 + 500},
        {"a click in scene one", [](int f) { click(f, 10); }, 13 + 500},
        {"a skip in each scene",
         [](int f) {
             tap(Space, f, 10);
             tap(Space, f, 100);
         },
         103},
        {"a press alone skips nothing",
         [](int f) {
             if (f == 10) headless::press(Space);
         },
         1000},
        {"a typed space skips nothing",
         [](int f) {
             if (f == 10) headless::type(" ");
         },
         1000},
    };
    for (const IntroCase& c : cases) {
        headless::reset(1);
        headless::set_frame_budget(2000);
        headless::set_script(c.script);
        ui::play_intro_story({});
        EXPECT_EQ(headless::frame(), c.frames) << c.what;
    }
}

TEST_F(Stories, SceneTwoStartsAtItsFirstFrameAfterASkip) {
    // Scene two's first frame: the ship at x 0, the sky's top band deep blue, the ground at 0.
    bool checked = false;
    headless::set_script([&](int f) {
        tap(Space, f, 10);
        if (f == 13) {
            checked = true;
            EXPECT_EQ(platform::get_pixel(0, 0), 0xFF0000FFu);
            EXPECT_EQ(platform::get_pixel(0, 23), 0xFF0000FFu);
            EXPECT_EQ(platform::get_pixel(0, 24), 0xFF0C0CF3u) << "band 0's last row is band 1's";
            EXPECT_EQ(platform::get_pixel(0, 400), 0xFFC0C03Fu);
            EXPECT_EQ(platform::get_pixel(127, 223), platform::UnloadedGreen);  // the ship at (0, 160)
            EXPECT_NE(platform::get_pixel(128, 223), platform::UnloadedGreen);
            EXPECT_EQ(platform::get_pixel(0, 416), platform::UnloadedGreen);  // tree and grass at g = 0
            EXPECT_EQ(platform::get_pixel(639, 479), platform::UnloadedGreen);
        }
    });
    ui::play_intro_story({});
    EXPECT_TRUE(checked);
}

TEST_F(Stories, SceneOneShipFliesThenSinks) {
    std::vector<std::pair<int, int>> corner;  // the ship's top-left corner on frames 0, 377, 378, 400
    headless::set_script([&](int f) {
        if (f == 0 || f == 377 || f == 378 || f == 400) {
            // Find the light green block's top-left corner.
            for (int y = 0; y < 480; ++y)
                for (int x = 0; x < 640; ++x)
                    if (platform::get_pixel(x, y) == platform::UnloadedGreen) {
                        corner.emplace_back(x, y);
                        return;
                    }
        }
        tap(Space, f, 401);
        tap(Space, f, 410);
    });
    ui::play_intro_story({});
    const std::vector<std::pair<int, int>> expected = {{0, 160}, {377, 160}, {378, 161}, {400, 183}};
    EXPECT_EQ(corner, expected);
}

TEST_F(Stories, WinAndLoseScreens) {
    headless::set_script([](int f) { tap(Space, f, 0); });
    platform::clear_screen();
    ui::show_win_screen();
    EXPECT_EQ(headless::read_text(152, 113, platform::Amber), "Well Done!");
    EXPECT_TRUE(checks::heading_with_rule(166, 138, "Congratulations!", platform::Green));
    EXPECT_EQ(checks::read_line(166, 138 + 28, platform::White), "Everyone has been rescued and the");
    EXPECT_EQ(checks::read_line(166, 138 + 42, platform::White), "invaders have been defeated.");
    EXPECT_EQ(checks::read_line(166, 138 + 56, platform::White), "All thanks to your hard work!");
    EXPECT_EQ(headless::read_text(166, 224, platform::Amber), "Click to continue!");
    EXPECT_EQ(platform::get_pixel(490, 240), platform::FrameRed);

    headless::reset(1);
    headless::set_script([](int f) { tap(Enter, f, 0); });
    platform::clear_screen();
    ui::show_lose_screen();
    EXPECT_EQ(headless::read_text(162, 113, platform::Amber), "Game Over!");
    EXPECT_TRUE(checks::heading_with_rule(176, 138, "Mission Failed!", platform::Green));
    EXPECT_EQ(checks::read_line(176, 138 + 28, platform::White), "You did not defeat the enemy");
    EXPECT_EQ(checks::read_line(176, 138 + 42, platform::White), "invaders this time...");
    EXPECT_EQ(headless::read_text(176, 224, platform::Amber), "Click to continue!");
    EXPECT_EQ(platform::get_pixel(480, 240), platform::FrameRed);
}

struct EndingCase {
    const char* what;
    std::function<void(int)> input;
    int thank_you_frame;  // the first frame that shows the thank-you page
};

TEST_F(Stories, EndingSkipsOnATypedSpaceOrAClickButNotOnEnter) {
    const EndingCase cases[] = {
        {"no input runs 500 frames", [](int) {}, 500},
        {"a typed space",
         [](int f) {
             if (f == 20) headless::type(" ");
         },
         22},
        {"a click", [](int f) { click(f, 20); }, 23},
        {"Enter does not skip",
         [](int f) {
             tap(Enter, f, 20);
             if (f == 30) headless::type("\r");
         },
         500},
        {"another typed key does not skip",
         [](int f) {
             if (f == 20) headless::type("x");
         },
         500},
    };
    for (const EndingCase& c : cases) {
        headless::reset(1);
        headless::set_frame_budget(2000);
        int shown_at = -1;
        headless::set_script([&](int f) {
            if (shown_at < 0) {
                c.input(f);
                if (headless::count_pixels(0, 232, 639, 254, ThankYouInk) > 0) shown_at = f;
            }
            if (shown_at >= 0 && f == shown_at + 5) headless::press(Space);
            if (shown_at >= 0 && f == shown_at + 6) headless::release(Space);
        });
        ui::play_ending_story();
        EXPECT_EQ(shown_at, c.thank_you_frame) << c.what;
        EXPECT_EQ(headless::frame(), c.thank_you_frame + 8) << c.what;
    }
}

TEST_F(Stories, EndingShipClimbsOnePixelEveryTwoFrames) {
    std::vector<std::pair<int, int>> corner;
    headless::set_script([&](int f) {
        if (f == 0 || f == 1 || f == 2 || f == 101) {
            for (int y = 0; y < 416; ++y)
                for (int x = 0; x < 640; ++x)
                    if (platform::get_pixel(x, y) == platform::UnloadedGreen) {
                        corner.emplace_back(x, y);
                        return;
                    }
        }
        if (f == 102) headless::type(" ");
        if (f > 110) tap(Space, f, 111);
    });
    ui::play_ending_story();
    const std::vector<std::pair<int, int>> expected = {{0, 352}, {1, 352}, {2, 351}, {101, 302}};
    EXPECT_EQ(corner, expected);
}

TEST_F(Stories, ThankYouPageTexts) {
    headless::set_script([](int f) {
        if (f == 0) headless::type(" ");
        if (f == 3) {
            const int width = ui::font_text_width("Thank you for playing!");
            int x = (640 - width) / 2;
            if ((640 - width) % 2 != 0 && x % 2 != 0) ++x;
            EXPECT_EQ(platform::get_pixel(x, 232), ThankYouInk);
            EXPECT_NE(platform::get_pixel(x - 1, 232), ThankYouInk);
            EXPECT_GT(headless::count_pixels(0, 460, 639, 479, 0x00808080), 0);
        }
        tap(Space, f, 4);
    });
    ui::play_ending_story();
}

}  // namespace
