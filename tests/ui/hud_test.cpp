// The action bar, its hit test, the pip counters and the red tint of a lost game.
#include "ui/hud.hpp"

#include <gtest/gtest.h>

#include "platform/colours.hpp"
#include "screen_checks.hpp"
#include "support/headless.hpp"

namespace {

// Values for the phase argument of draw_action_bar. Phases 3, 4 and 5 light the buttons with index
// 1, 2 and 3 (Scan, Move, Attack); phase 2 lights none of the enabled ones.
constexpr int ScanPhase = 3, MovePhase = 4, AttackPhase = 5, RollResultPhase = 2;

// The action bar is a global that some tests change by disabling a button, so it is built anew
// before each test.
class Hud : public ::testing::Test {
  protected:
    void SetUp() override {
        headless::reset(1);
        ui::init_action_bar();
    }
};

// The buttons start 106 pixels apart and are 105 wide. The last one is wider, 530 + 109 = 639, so
// that it reaches the screen's last column.
TEST_F(Hud, ActionBarLayout) {
    struct Row {
        const char* label;
        int x, width;
    } rows[] = {{"1:Roll", 0, 105},     {"2:Scan", 106, 105},     {"3:Move", 212, 105},
                {"4:Attack", 318, 105}, {"5:Teleport", 424, 105}, {"6:Done", 530, 109}};
    for (int i = 0; i < 6; ++i) {
        const ui::Button& b = ui::ActionBar[i];
        EXPECT_EQ(ui::button_label(b), rows[i].label);
        EXPECT_EQ(b.x, rows[i].x) << i;
        EXPECT_EQ(b.y, 352) << i;
        EXPECT_EQ(b.width, rows[i].width) << i;
        EXPECT_EQ(b.height, 32) << i;
        EXPECT_EQ(b.style, ui::ButtonStyle::Enabled) << i;
    }
}

// The edges do not count as hits: a point must lie strictly between x and x + width, and likewise
// for y. Button 0 therefore takes x 1 to 104 and y 353 to 383, and button 1 starts at 107. The
// seam at 105 and 106 belongs to neither.
TEST_F(Hud, HitTestOnSeamsEdgesAndDisabledButtons) {
    struct Case {
        int x, y, hit;
    } cases[] = {
        {105, 360, -1}, {50, 352, -1}, {50, 384, -1},  {50, 353, 0},   {50, 383, 0},
        {0, 360, -1},   {1, 360, 0},   {104, 360, 0},  {106, 360, -1}, {107, 360, 1},
        {330, 370, 3},  {638, 370, 5}, {639, 370, -1}, {-1, -1, -1},   {300, 100, -1},
    };
    for (const Case& c : cases) EXPECT_EQ(ui::action_bar_hit(c.x, c.y), c.hit) << c.x << "," << c.y;
    ui::ActionBar[0].style = ui::ButtonStyle::Disabled;
    // A disabled button gives the same -1 as empty space, and its neighbours keep their indices.
    EXPECT_EQ(ui::action_bar_hit(50, 360), -1);
    EXPECT_EQ(ui::action_bar_hit(150, 360), 1);
}

TEST_F(Hud, ButtonColoursFollowPointerModeAndStyle) {
    // With the first button disabled, the case with the pointer at (50, 360) shows that hovering
    // does not light a disabled button.
    ui::ActionBar[0].style = ui::ButtonStyle::Disabled;
    struct Case {
        int mouse_x, mouse_y, phase;
        platform::Colour colours[6];
    } cases[] = {
        {-1,
         -1,
         RollResultPhase,
         {platform::DarkGrey, platform::SkyBlue, platform::SkyBlue, platform::SkyBlue, platform::SkyBlue,
          platform::SkyBlue}},
        {50,
         360,
         RollResultPhase,
         {platform::DarkGrey, platform::SkyBlue, platform::SkyBlue, platform::SkyBlue, platform::SkyBlue,
          platform::SkyBlue}},
        {150,
         360,
         MovePhase,
         {platform::DarkGrey, platform::Amber, platform::Amber, platform::SkyBlue, platform::SkyBlue,
          platform::SkyBlue}},
        {300,
         100,
         AttackPhase,
         {platform::DarkGrey, platform::SkyBlue, platform::SkyBlue, platform::Amber, platform::SkyBlue,
          platform::SkyBlue}},
        {600,
         370,
         ScanPhase,
         {platform::DarkGrey, platform::Amber, platform::SkyBlue, platform::SkyBlue, platform::SkyBlue,
          platform::Amber}},
    };
    // An enabled button turns amber for either of two reasons, the pointer or the phase, so two
    // can be lit at once: at (150, 360) in the move phase, Scan is lit by the pointer and Move by
    // the phase.
    for (const Case& c : cases) {
        platform::clear_screen();
        ui::draw_action_bar(c.mouse_x, c.mouse_y, c.phase);
        for (int i = 0; i < 6; ++i) {
            const ui::Button& b = ui::ActionBar[i];
            // The top border and the label share one colour. Reading the label in the expected
            // colour checks both the words and their tint.
            EXPECT_EQ(platform::get_pixel(b.x + 5, b.y), c.colours[i]) << "phase " << c.phase << " button " << i;
            EXPECT_EQ(headless::read_text(b.x + 16, b.y + 9, c.colours[i], int(ui::button_label(b).size())),
                      ui::button_label(b))
                << i;
        }
        // The bar is kept from one case to the next, so the case after the hover at 150 also shows
        // that drawing clears the flag again.
        EXPECT_EQ(ui::ActionBar[1].hovered, c.mouse_x == 150 ? 1 : 0);
    }
}

TEST_F(Hud, StatusAreaFrame) {
    platform::clear_screen();
    ui::draw_action_bar(-1, -1, 0);
    // The points lie on a border two pixels thick around (0, 386) to (639, 479) and on a divider
    // at x 600 and 601. The black pixels checked afterwards touch their inner sides, which fixes
    // the thickness.
    for (auto [x, y] : {std::pair{0, 386},
                        {639, 479},
                        {1, 387},
                        {638, 478},
                        {300, 386},
                        {300, 387},
                        {600, 420},
                        {601, 420},
                        {0, 430},
                        {1, 430}})
        EXPECT_EQ(platform::get_pixel(x, y), platform::FrameRed) << x << "," << y;
    EXPECT_EQ(platform::get_pixel(2, 430), platform::Black);
    EXPECT_EQ(platform::get_pixel(599, 430), platform::Black);
    EXPECT_EQ(platform::get_pixel(602, 430), platform::Black);
}

// The value is not capped at the maximum: 14 of 12 draws 14 amber squares and no grey, and 5 of 0
// draws 5. A negative value counts as 0, so -4 of 12 gives 12 grey squares and not 16.
TEST_F(Hud, CounterPips) {
    constexpr platform::Colour Grey = platform::PipGrey;
    struct Case {
        int value, maximum;
        int amber_pips, grey_pips;
    } cases[] = {{3, 12, 3, 9}, {0, 12, 0, 12}, {-4, 12, 0, 12}, {12, 12, 12, 0}, {14, 12, 14, 0}, {5, 0, 5, 0}};
    for (const Case& c : cases) {
        platform::clear_screen();
        ui::draw_counter(88, 416, c.value, c.maximum, "HEALTH:");
        EXPECT_EQ(headless::read_text(8, 417, platform::White), "HEALTH:");
        int amber = 0, grey = 0;
        // Looks at 20 places, more than the largest case fills, so that surplus squares are
        // counted too. The top left pixel of each place tells its colour.
        for (int k = 0; k < 20; ++k) {
            const int left = 88 + 16 * k;
            const platform::Colour colour = platform::get_pixel(left, 416);
            if (colour == Grey) ++grey;
            if (colour == platform::Amber) ++amber;
            if (colour != platform::Black) {
                // 15 x 15, one pixel apart
                EXPECT_EQ(headless::count_pixels(left, 416, left + 14, 430, colour), 225) << k;
                EXPECT_EQ(platform::get_pixel(left + 15, 416), platform::Black) << k;
                EXPECT_EQ(platform::get_pixel(left, 431), platform::Black) << k;
            }
        }
        EXPECT_EQ(amber, c.amber_pips) << c.value << " of " << c.maximum;
        EXPECT_EQ(grey, c.grey_pips) << c.value << " of " << c.maximum;
    }
}

TEST_F(Hud, ThreeOfTwelveHealth) {
    platform::clear_screen();
    ui::draw_counter(88, 416, 3, 12, "HEALTH:");
    EXPECT_EQ(headless::count_pixels(88, 416, 102, 430, platform::Amber), 225);
    EXPECT_EQ(platform::get_pixel(87, 416), platform::Black);
    EXPECT_EQ(platform::get_pixel(103, 416), platform::Black);
    // The twelfth square starts at 88 + 16 * 11 = 264 and ends at 278, so pixel 279 must be black
    // again.
    EXPECT_EQ(headless::count_pixels(264, 416, 278, 430, 0xFF323232), 225);
    EXPECT_EQ(platform::get_pixel(279, 416), platform::Black);
    // Counted over the whole screen: three squares of 15 x 15 are the only amber, so the label
    // must be in another colour.
    EXPECT_EQ(headless::count_pixels(0, 0, 639, 479, platform::Amber), 3 * 225);
}

// Each pixel's red becomes the rounded mean of its three channels, while green and blue go to 0
// and alpha stays. Red 30, green 60 and blue 90 give 180 / 3 = 60, or 0x3C; pure green gives 255 /
// 3 = 85, or 0x55.
TEST_F(Hud, RedTintOfTheMapView) {
    checks::fill_screen(0xFFFFFFFF);
    platform::set_pixel(10, 10, 0xFF1E3C5A);  // red 30, green 60, blue 90
    platform::set_pixel(11, 10, 0x40010000);  // sum 1 rounds down; alpha kept
    platform::set_pixel(12, 10, 0x80000002);  // sum 2 rounds up
    // The same green on both sides of the view's lower edge: row 351 is the last one tinted, row
    // 352 the first left alone.
    platform::set_pixel(5, 351, 0xFF00FF00);
    platform::set_pixel(5, 352, 0xFF00FF00);
    ui::tint_view_red();
    EXPECT_EQ(platform::get_pixel(0, 0), 0xFFFF0000u);
    EXPECT_EQ(platform::get_pixel(639, 351), 0xFFFF0000u);
    EXPECT_EQ(platform::get_pixel(10, 10), 0xFF3C0000u);
    EXPECT_EQ(platform::get_pixel(11, 10), 0x40000000u);
    EXPECT_EQ(platform::get_pixel(12, 10), 0x80010000u);
    EXPECT_EQ(platform::get_pixel(5, 351), 0xFF550000u);
    EXPECT_EQ(platform::get_pixel(5, 352), 0xFF00FF00u);  // the status area is untouched
    // The 128 rows below the view are still white but for the one green pixel set at (5, 352),
    // hence the minus 1.
    EXPECT_EQ(headless::count_pixels(0, 352, 639, 479, 0xFFFFFFFF), 640 * 128 - 1);
}

}  // namespace
