// Guided play's drawing: counters as numbers, the die, messages, the burst, the held intro
// captions and the How to play pages; none of it allocates a frame, and the intro's random
// numbers come out as without it.
#include "ui/guided.hpp"

#include <gtest/gtest.h>

#include <functional>

#include "font_fixture.hpp"
#include "platform/colours.hpp"
#include "platform/input.hpp"
#include "support/allocation_count.hpp"
#include "support/headless.hpp"
#include "ui/bitmap_font.hpp"
#include "ui/how_to_play.hpp"
#include "ui/hud.hpp"
#include "ui/story_screens.hpp"
#include "ui/title.hpp"
#include "ui/widgets.hpp"

namespace {

constexpr ui::Choices Guided{.guided = true};

std::string text_at(int x, int y, platform::Colour colour, int chars) {
    std::string text = headless::read_text(x, y, colour, chars);
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return text;
}

TEST(GuidedCounters, WriteTheNumberBesideTheSquares) {
    struct Case {
        int value, maximum;
        ui::CounterWords words;
        const char* reads;
        int x;  // where the words start
    };
    const Case cases[] = {
        // value, maximum, how it reads: the text, its x
        {7, 12, ui::CounterWords::Number, "7", 88 + 16 * 12 + 6},
        {3, 12, ui::CounterWords::Number, "3", 88 + 16 * 12 + 6},
        {4, 10, ui::CounterWords::OfMaximum, "4 of 10", 88 + 16 * 10 + 6},
        {5, 24, ui::CounterWords::Left, "5 left", 88 + 16 * 24 + 6},
        // 31 squares run to the upgrade icons' column: the words stay inside, over the squares
        {30, 31, ui::CounterWords::Left, "30 left", 596 - 8 * 7},
        {0, 0, ui::CounterWords::OfMaximum, "0 of 0", 88 + 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reads);
        headless::reset(1);
        platform::clear_screen();
        ui::draw_counter(88, 448, c.value, c.maximum, "INVADERS:");
        ui::draw_counter_number(88, 448, c.value, c.maximum, c.words);
        EXPECT_EQ(text_at(c.x, 449, platform::Amber, 12), c.reads);
        EXPECT_EQ(headless::count_pixels(597, 440, 639, 479, platform::Amber), 0) << "nothing past the status area";
        // No square shows under the words.
        EXPECT_EQ(headless::count_pixels(c.x, 448, 596, 462, 0xFF323232), 0);
    }
}

TEST(GuidedOverlays, ShowForTheirFramesThenGo) {
    headless::reset(1);
    ui::reset_guided_overlays();
    ui::show_roll(9);
    ui::show_message("Your turn: roll the die");
    ui::show_burst(2, 5, 3);
    int frames = 0;
    for (; ui::roll_frames_left() > 0 || ui::message_frames_left() > 0; ++frames) {
        platform::clear_screen();
        ui::draw_guided_overlays(2, 0, 0);
        if (frames == 0) {
            EXPECT_EQ(text_at(506, 263, platform::Amber, 9), "Dice roll");
            EXPECT_EQ(text_at(572, 294, platform::White, 6), "action");
            EXPECT_EQ(text_at(228, 11, platform::White, 30), "Your turn: roll the die");
            EXPECT_GT(headless::count_pixels(160, 96, 191, 127, platform::Amber), 0) << "the burst at cell (5, 3)";
        }
        if (frames == ui::BurstFrames) {
            EXPECT_EQ(ui::burst_frames_left(), 0);
        }
    }
    EXPECT_EQ(frames, std::max(ui::RollShowFrames, ui::MessageFrames));
    platform::clear_screen();
    ui::draw_guided_overlays(2, 0, 0);
    EXPECT_EQ(headless::count_pixels(0, 0, 639, 479, platform::Black), 640 * 480) << "nothing left on screen";
}

TEST(GuidedOverlays, ABurstShowsOnlyInItsAreaAndView) {
    struct Case {
        int area, view_x, view_y;
        bool shows;
    };
    for (const Case c : {Case{1, 0, 0, true}, Case{0, 0, 0, false}, Case{1, 6, 0, false}, Case{1, 0, 4, false}}) {
        headless::reset(1);
        ui::reset_guided_overlays();
        ui::show_burst(1, 5, 3);
        platform::clear_screen();
        ui::draw_guided_overlays(c.area, c.view_x, c.view_y);
        EXPECT_EQ(headless::count_pixels(0, 0, 639, 351, platform::Amber) > 0, c.shows)
            << c.area << c.view_x << c.view_y;
    }
}

TEST(GuidedOverlays, AMessageAfterAnotherWaitsUntilTheFirstHasBeenRead) {
    headless::reset(1);
    ui::reset_guided_overlays();
    ui::show_message_after("first");
    EXPECT_EQ(ui::message_text(), "first") << "nothing up: at once";
    for (int i = 0; i < ui::MessageReadFrames - 1; ++i) ui::draw_guided_overlays(0, 0, 0);
    ui::show_message_after("second");
    EXPECT_EQ(ui::message_text(), "first");
    ui::draw_guided_overlays(0, 0, 0);
    EXPECT_EQ(ui::message_text(), "first");
    ui::draw_guided_overlays(0, 0, 0);
    EXPECT_EQ(ui::message_text(), "second");
    EXPECT_EQ(ui::message_frames_left(), ui::MessageFrames - 1);
    ui::show_message("third");  // a message of its own replaces one waiting
    ui::show_message_after("fourth");
    ui::show_message("fifth");
    for (int i = 0; i < ui::MessageFrames; ++i) ui::draw_guided_overlays(0, 0, 0);
    EXPECT_EQ(ui::message_text(), "fifth");
}

TEST(GuidedOverlays, LoweredBarriersBlinkWhereTheViewShowsThem) {
    headless::reset(1);
    ui::reset_guided_overlays();
    std::array<std::uint32_t, 16> rows{};
    rows[5] = 1u << 14 | 1u << 31;  // cells (14, 5) and (31, 5) of area 2
    ui::show_lowered(2, rows);
    auto amber_in_cell = [](int col, int row) {
        return headless::count_pixels(32 * col, 32 * row, 32 * col + 31, 32 * row + 31, platform::Amber);
    };
    int on = 0, off = 0;
    for (int frame = 0; ui::lowered_frames_left() > 0; ++frame) {
        platform::clear_screen();
        ui::draw_guided_overlays(2, 12, 2);  // view from (12, 2): the cells at view (2, 3) and (19, 3)
        const int a = amber_in_cell(2, 3), b = amber_in_cell(19, 3);
        EXPECT_EQ(a, b) << frame;
        (a > 0 ? on : off) += 1;
        if (a > 0) EXPECT_EQ(a, 4 * 30 + 4 * 28 - 8) << "a frame two pixels wide inside the cell";
        EXPECT_EQ(headless::count_pixels(0, 0, 639, 351, platform::Amber), a + b);
    }
    EXPECT_EQ(on + off, ui::LoweredFrames);
    EXPECT_EQ(on, ui::LoweredFrames * 2 / 3);
    ui::show_lowered(2, rows);
    platform::clear_screen();
    ui::draw_guided_overlays(1, 12, 2);
    EXPECT_EQ(headless::count_pixels(0, 0, 639, 351, platform::Amber), 0) << "another area shows none";
}

TEST(GuidedOverlays, AMessageIsCutToOneLine) {
    headless::reset(1);
    ui::show_message(std::string(200, 'x'));
    EXPECT_EQ(ui::message_text().size(), 48u);
    ui::reset_guided_overlays();
    EXPECT_EQ(ui::message_frames_left(), 0);
}

class GuidedScreens : public ::testing::Test {
  protected:
    void SetUp() override {
        headless::reset(1);
        headless::set_frame_budget(6000);
        fixture::install_font(fixture::make_font(), "ui_guided_fixture");
        ui::load_font();
        ui::init_star_field();
        ui::load_title_graphics();
    }
    void TearDown() override { headless::set_script(nullptr); }
};

void tap(int key, int frame, int at) {
    if (frame == at) headless::press(key);
    if (frame == at + 1) headless::release(key);
}

// The intro's captions, as long as the scenes show them: 41, 64, 56, 23 characters, then 19, 30,
// 36, 39. A caption held until read stays up for its reading time (60 ms a character, 3 s at
// least: 300, 384, 336, 300 frames, and 300 for each of the second scene's) and one frame more.
constexpr int SceneOneGuided = 301 + 385 + 337 + 301;
constexpr int SceneTwoGuided = 4 * 301;

TEST_F(GuidedScreens, IntroHoldsEachCaptionUntilReadOrAKey) {
    struct Case {
        const char* what;
        std::function<void(int)> script;
        int frames;
    };
    using platform::scan::Space;
    const Case cases[] = {
        {"no key: every caption for its reading time", [](int) {}, SceneOneGuided + SceneTwoGuided},
        {"Space while the first caption is held goes on to the next", [](int f) { tap(Space, f, 200); },
         204 + 385 + 337 + 301 + SceneTwoGuided},
        {"Space before the hold: the caption is read, no hold", [](int f) { tap(Space, f, 10); },
         126 + 385 + 337 + 301 + SceneTwoGuided},
        {"Space on the last caption ends the scene", [](int f) { tap(Space, f, 1100); }, 1103 + SceneTwoGuided},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        headless::reset(1);
        headless::set_frame_budget(6000);
        ui::init_star_field();
        headless::set_script(c.script);
        ui::play_intro_story(Guided);
        EXPECT_EQ(headless::frame(), c.frames);
    }
}

// The star field moves, and draws its random numbers, on the scenes' own frames only: after a
// held intro it stands where it stands after the intro without guided play, and the next
// random number drawn is the same.
TEST_F(GuidedScreens, IntroDrawsTheSameRandomNumbers) {
    std::array<ui::Star, 201> stars[2];
    double next[2];
    for (int guided = 0; guided < 2; ++guided) {
        headless::reset(4);
        platform::seed_random(4);
        ui::init_star_field();
        ui::play_intro_story({.guided = guided == 1});
        stars[guided] = ui::StarField;
        next[guided] = platform::random_unit();
    }
    for (std::size_t i = 0; i < stars[0].size(); ++i) {
        EXPECT_EQ(stars[1][i].x, stars[0][i].x) << i;
        EXPECT_EQ(stars[1][i].y, stars[0][i].y) << i;
    }
    EXPECT_EQ(next[1], next[0]);
}

TEST_F(GuidedScreens, IntroSaysHowToGoOnWhileHolding) {
    int hinted = 0;
    headless::set_script([&hinted](int frame) {
        const bool hint = text_at(2, 24, platform::Amber, 20) == "Press Space to go on";
        if (frame < 125) EXPECT_FALSE(hint) << frame;
        if (frame > 130 && frame < 290) hinted += hint ? 1 : 0;
    });
    ui::play_intro_story(Guided);
    EXPECT_EQ(hinted, 289 - 131 + 1);
}

TEST_F(GuidedScreens, HowToPlayTurnsItsPagesAndCloses) {
    struct Case {
        const char* what;
        std::function<void(int)> script;
        int frames;
        const char* last_title;
    };
    using namespace platform::scan;
    const Case cases[] = {
        {"Escape closes on its release", [](int f) { tap(Escape, f, 5); }, 8, "How to play (page 1 of 2)"},
        {"F1 closes", [](int f) { tap(F1, f, 5); }, 7, "How to play (page 1 of 2)"},
        {"Right, then Left, then Escape",
         [](int f) {
             tap(Right, f, 3);
             tap(Left, f, 8);
             tap(Escape, f, 12);
         },
         15, "How to play (page 1 of 2)"},
        {"Right twice: past the last page",
         [](int f) {
             tap(Right, f, 3);
             tap(Right, f, 8);
         },
         10, "How to play (page 2 of 2)"},
        {"Space turns, Enter closes",
         [](int f) {
             tap(Space, f, 3);
             tap(Enter, f, 8);
         },
         11, "How to play (page 2 of 2)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        headless::reset(1);
        headless::set_frame_budget(100);
        std::string title;
        headless::set_script([&](int frame) {
            title = text_at(18, 9, platform::Amber, 30);
            c.script(frame);
        });
        ui::show_how_to_play();
        EXPECT_EQ(headless::frame(), c.frames);
        EXPECT_EQ(title, c.last_title);
    }
}

TEST_F(GuidedScreens, TitleOpensHowToPlayWithF1AndKeepsItsStandardFrame) {
    using namespace platform::scan;
    std::vector<std::string> seen;
    headless::set_script([&seen](int frame) {
        seen.push_back(text_at(18, 9, platform::Amber, 30));
        tap(F1, frame, 5);
        tap(Escape, frame, 12);                    // closes the pages on its release
        if (frame == 20) headless::press(Escape);  // held on the menu: quits
    });
    bool guided = false;
    EXPECT_EQ(ui::title_menu(guided), ui::TitleQuit);
    ASSERT_GT(seen.size(), 20u);
    EXPECT_EQ(seen[4], "");
    EXPECT_EQ(seen[7], "How to play (page 1 of 2)");
    EXPECT_EQ(seen[16], "") << "back on the menu, which did not take the Escape for itself";
    EXPECT_EQ(text_at(434, 448, platform::Amber, 17), "") << "no guided words on the standard menu";
}

TEST_F(GuidedScreens, DrawingAllocatesNothing) {
    ui::reset_guided_overlays();
    ui::show_roll(12);
    ui::show_message("Invader destroyed! 23 invaders left");
    ui::show_burst(0, 3, 3);
    const long before = Allocations.load();
    for (int frame = 0; frame < 60; ++frame) {
        ui::draw_counter_number(88, 448, frame % 31, 31, ui::CounterWords::Left);
        ui::draw_counter_number(88, 432, frame % 10, 10, ui::CounterWords::OfMaximum);
        ui::draw_guided_overlays(0, 0, 0);
        ui::draw_notice("Invaders moving...");
        ui::draw_how_to_play(frame % 2);
    }
    EXPECT_EQ(Allocations.load() - before, 0);
}

}  // namespace
