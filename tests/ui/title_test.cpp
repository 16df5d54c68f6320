// The title menu, the star field and the fireworks.
#include "ui/title.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "font_fixture.hpp"
#include "platform/colours.hpp"
#include "platform/input.hpp"
#include "platform/sound_effects.hpp"
#include "screen_checks.hpp"
#include "support/headless.hpp"
#include "ui/bitmap_font.hpp"
#include "ui/widgets.hpp"

namespace {

// The menu with guided play off, as the standard game shows it.
int standard_title_menu() {
    bool guided = false;
    return ui::title_menu(guided);
}

using namespace platform::scan;

constexpr int ItemX = 136;
int item_y(int i) { return 256 + 48 * i; }
constexpr const char* Labels[4] = {"Start Game - Easy", "Start Game - Normal", "Start Game - Hard", "Quit Game!"};

class Title : public ::testing::Test {
  protected:
    void SetUp() override {
        headless::reset(1);
        headless::set_frame_budget(300);
        platform::load_sound_effects();  // from the build's data, before the font's own folder
        fixture::install_font(fixture::make_font(), "ui_title_fixture");
        ui::load_font();
        ui::init_star_field();
        ui::load_title_graphics();
    }
};

// The item drawn amber on the shown frame, or -1.
int amber_item() {
    int found = -1;
    for (int i = 0; i < 4; ++i)
        if (headless::read_text(ItemX + 16, item_y(i) + 9, platform::Amber) == Labels[i]) found = i;
    return found;
}

void tap(int key, int frame, int at) {
    if (frame == at) headless::press(key);
    if (frame == at + 1) headless::release(key);
}

struct MenuCase {
    const char* what;
    std::function<void()> before;
    std::function<void(int frame)> script;
    int result;
    std::vector<int> effects;
};

TEST_F(Title, MenuChoices) {
    const MenuCase cases[] = {
        {"Enter chooses Easy at once", [] {}, [](int f) { tap(Enter, f, 0); }, 0, {0}},
        {"Space chooses too",
         [] {},
         [](int f) {
             tap(Down, f, 0);
             tap(Space, f, 2);
         },
         1,
         {0, 0}},
        {"Up from Easy wraps to Quit; Enter there quits after effect 0",
         [] {},
         [](int f) {
             tap(Up, f, 0);
             tap(Enter, f, 2);
         },
         ui::TitleQuit,
         {0, 0}},
        {"Down from Quit wraps to Easy",
         [] {},
         [](int f) {
             tap(Up, f, 0);
             tap(Down, f, 2);
             tap(Enter, f, 4);
         },
         0,
         {0, 0, 0}},
        {"Down twice gives Hard",
         [] {},
         [](int f) {
             tap(Down, f, 0);
             tap(Down, f, 2);
             tap(Enter, f, 4);
         },
         2,
         {0, 0, 0}},
        {"Escape held quits without a release", [] { headless::press(Escape); }, [](int) {}, ui::TitleQuit, {0}},
        {"a choice in the same pass as Escape wins",
         [] { headless::press(Enter); },
         [](int f) {
             if (f == 0) {
                 headless::release(Enter);
                 headless::press(Escape);
             }
         },
         0,
         {0}},
        {"the close box quits",
         [] {},
         [](int f) {
             if (f == 3) headless::close_window();
         },
         ui::TitleQuit,
         {0}},
        {"a click on an item chooses it",
         [] { headless::move_mouse(10, 10); },
         [](int f) {
             if (f == 0) headless::move_mouse(300, item_y(2) + 16);
             if (f == 2) headless::set_buttons(1);
             if (f == 3) headless::set_buttons(0);
         },
         2,
         {0, 0}},
        {"pointer resting on Easy at open plays nothing",
         [] { headless::move_mouse(300, item_y(0) + 16); },
         [](int f) { tap(Enter, f, 1); },
         0,
         {0}},
        {"a release off every item chooses nothing",
         [] { headless::move_mouse(300, 200); },
         [](int f) {
             if (f == 0) headless::set_buttons(1);
             if (f == 1) headless::set_buttons(0);
             if (f == 5) headless::press(Escape);
         },
         ui::TitleQuit,
         {0}},
        {"a held key is not repeated",
         [] {},
         [](int f) {
             if (f == 0) headless::press(Down);
             if (f == 20) headless::release(Down);
             tap(Enter, f, 22);
         },
         1,
         {0, 0}},
    };
    for (const MenuCase& c : cases) {
        headless::reset(1);
        headless::set_frame_budget(300);
        c.before();
        headless::set_script(c.script);
        EXPECT_EQ(standard_title_menu(), c.result) << c.what;
        EXPECT_EQ(headless::effects_played(), c.effects) << c.what;
        EXPECT_EQ(platform::read_key(), "") << c.what;
    }
}

TEST_F(Title, HighlightFollowsArrowsAndPointer) {
    std::vector<int> highlighted;
    headless::set_script([&](int f) {
        highlighted.push_back(amber_item());
        // Keys act after the frame is drawn, the pointer before it.
        tap(Up, f, 0);                                         // frame 2 shows Quit
        tap(Up, f, 2);                                         // frame 4 shows Hard
        if (f == 4) headless::move_mouse(200, item_y(1) + 1);  // frame 5 shows Normal
        if (f == 6) headless::move_mouse(200, item_y(1));      // on the edge: Normal stays
        if (f == 8) headless::press(Escape);
    });
    headless::move_mouse(-1, -1);
    EXPECT_EQ(standard_title_menu(), ui::TitleQuit);
    const std::vector<int> expected = {0, 0, 3, 3, 2, 1, 1, 1, 1, 1};
    EXPECT_EQ(highlighted, expected);
}

TEST_F(Title, MenuTexts) {
    headless::set_script([](int f) {
        if (f != 0) return;
        EXPECT_EQ(headless::read_text(2, 448, platform::Amber), "TOLQ June 2014 Competition Entry");
        EXPECT_EQ(headless::read_text(2, 464, platform::Amber, 18), "v0.5b (15/08/2014)");
        EXPECT_EQ(headless::read_text(490, 464, platform::Amber), "kelvora.example");
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(headless::read_text(ItemX + 16, item_y(i) + 9, i == 0 ? platform::Amber : platform::SkyBlue),
                      Labels[i]);
        // The summary in the bitmap font, tinted grey, centred: the first line's first glyph.
        const int width = ui::font_text_width("The planet Kelvora has been invaded!");
        const int x = (640 - width) / 2 + ((640 - width) % 2 != 0 && ((640 - width) / 2) % 2 != 0 ? 1 : 0);
        EXPECT_EQ(platform::get_pixel(x, 130), 0x00C0C0C0u);
        EXPECT_NE(platform::get_pixel(x - 1, 130), 0x00C0C0C0u);
        // The logo, light green until its picture exists.
        EXPECT_EQ(platform::get_pixel(170, 10), platform::UnloadedGreen);
        EXPECT_EQ(platform::get_pixel(469, 109), platform::UnloadedGreen);
        headless::press(Escape);
    });
    standard_title_menu();
}

TEST_F(Title, StarsDriftLeftAndWrap) {
    for (ui::Star& star : ui::StarField) star = {300, 5, 1};
    ui::StarField[0] = {1, 100, 2};
    ui::StarField[1] = {0, 200, 1};
    ui::StarField[2] = {640, 300, 2};
    ui::draw_star_field();
    EXPECT_EQ(platform::get_pixel(1, 100), platform::White);
    EXPECT_EQ(platform::get_pixel(0, 200), 0xFFFFFF00u);
    EXPECT_EQ(platform::get_pixel(300, 5), 0xFFFFFF00u);
    EXPECT_EQ(ui::StarField[0].x, 640);
    EXPECT_EQ(ui::StarField[0].speed, 2);
    EXPECT_GE(ui::StarField[0].y, 0);
    EXPECT_LT(ui::StarField[0].y, 480);
    EXPECT_EQ(ui::StarField[1].x, 640);
    EXPECT_EQ(ui::StarField[2].x, 638);
    EXPECT_EQ(ui::StarField[2].y, 300);
    EXPECT_EQ(ui::StarField[3].x, 299);
    ui::draw_star_field();  // a star at 640 is off the screen; the frame is cleared first
    EXPECT_EQ(platform::get_pixel(1, 100), platform::Black);
    EXPECT_EQ(headless::count_pixels(0, 0, 639, 479, platform::Black), 640 * 480 - 2);
}

TEST_F(Title, StarFieldIsScatteredWithBothSpeeds) {
    ui::init_star_field();
    int fast = 0;
    for (const ui::Star& star : ui::StarField) {
        EXPECT_TRUE(star.x >= 0 && star.x < 640 && star.y >= 0 && star.y < 480);
        EXPECT_TRUE(star.speed == 1 || star.speed == 2);
        fast += star.speed == 2;
    }
    EXPECT_GT(fast, 50);
    EXPECT_LT(fast, 150);
}

TEST_F(Title, FireworkSlots) {
    for (ui::Firework& f : ui::Fireworks) f = ui::Firework{};
    ui::spawn_firework(100, 120, 7);
    const ui::Firework& first = ui::Fireworks[0];
    EXPECT_EQ(first.active, 1);
    EXPECT_EQ(first.centre_x, 100);
    EXPECT_EQ(first.centre_y, 120);
    EXPECT_EQ(first.radius, 7);
    for (int ray = 0; ray < ui::FireworkRays; ++ray) EXPECT_TRUE(first.angles[ray] >= 180 && first.angles[ray] < 360);
    for (int c : {first.red, first.green, first.blue}) EXPECT_TRUE(c >= 1 && c <= 255);

    for (int i = 1; i < 11; ++i) ui::spawn_firework(i, i, i);
    const auto before = ui::Fireworks;
    ui::spawn_firework(5, 5, 5);  // every slot busy: nothing happens
    for (int i = 0; i < 11; ++i) {
        EXPECT_EQ(ui::Fireworks[i].centre_x, before[i].centre_x);
        EXPECT_EQ(ui::Fireworks[i].radius, before[i].radius);
        EXPECT_EQ(ui::Fireworks[i].angles, before[i].angles);
    }
}

TEST_F(Title, AFireworkFinishingAtRadius80IsReplacedInTheSameStep) {
    for (int i = 0; i < 11; ++i) {
        ui::Fireworks[i] = ui::Firework{};
        ui::spawn_firework(300, 200, 10);
    }
    ui::Fireworks[4].radius = 79;
    ui::draw_fireworks();
    for (int i = 0; i < 11; ++i) {
        EXPECT_EQ(ui::Fireworks[i].active, 1) << i;
        if (i != 4) {
            EXPECT_EQ(ui::Fireworks[i].radius, 11) << i;
        }
    }
    EXPECT_EQ(ui::Fireworks[4].radius, 0);
    EXPECT_TRUE(ui::Fireworks[4].centre_x >= 0 && ui::Fireworks[4].centre_x < 640);
    EXPECT_TRUE(ui::Fireworks[4].centre_y >= 0 && ui::Fireworks[4].centre_y < 352);
}

TEST_F(Title, FireworkDrawsItsTrailDimAndItsTipFull) {
    for (ui::Firework& f : ui::Fireworks) f = ui::Firework{};
    ui::spawn_firework(320, 200, 29);
    ui::Firework& f = ui::Fireworks[0];
    f.angles.fill(180);
    f.red = 200;
    f.green = 10;
    f.blue = 6;  // dim: 50, 2 (2.5 to even), 2 (1.5 to even)
    platform::clear_screen();
    ui::draw_fireworks();
    ASSERT_EQ(f.radius, 30);
    const auto at = [&](int d) {
        return std::pair{int(std::nearbyint(320 + std::cos(180.0) * d)),
                         int(std::nearbyint(200 + std::sin(180.0) * d))};
    };
    for (int d = 10; d <= 26; d += 4) {
        const auto [x, y] = at(d);
        EXPECT_EQ(platform::get_pixel(x, y), 0xFF320202u) << d;
        EXPECT_EQ(platform::get_pixel(x + 1, y + 1), 0xFF320202u) << d;
    }
    const auto [tx, ty] = at(30);
    EXPECT_EQ(platform::get_pixel(tx, ty), 0xFFC80A06u);
    EXPECT_EQ(platform::get_pixel(tx + 1, ty + 1), 0xFFC80A06u);
    EXPECT_EQ(f.last_x, tx);
    EXPECT_EQ(f.last_y, ty);
    const auto [bx, by] = at(8);  // before the trail's start
    EXPECT_EQ(platform::get_pixel(bx, by), platform::Black);
}

TEST_F(Title, StoryPicturesAreLightGreenWithoutTheirFiles) {
    EXPECT_EQ(ui::StoryPictures.ship.width, 128);
    EXPECT_EQ(ui::StoryPictures.ship.height, 64);
    EXPECT_EQ(ui::StoryPictures.logo.width, 300);
    EXPECT_EQ(ui::StoryPictures.logo.height, 100);
    for (const platform::Image* p : {&ui::StoryPictures.grass, &ui::StoryPictures.tree, &ui::StoryPictures.jelly,
                                     &ui::StoryPictures.spider, &ui::StoryPictures.elite}) {
        EXPECT_EQ(p->width, 32);
        EXPECT_EQ(p->height, 32);
        EXPECT_EQ(p->pixels.front(), platform::UnloadedGreen);
    }
}

// FNV-1a over every frame the title shows, in order.
struct ShownDigest {
    std::uint64_t value = 14695981039346656037ull;
    void add(const std::vector<std::uint32_t>& frame) {
        for (const std::uint32_t pixel : frame)
            for (int k = 0; k < 4; ++k) value = (value ^ ((pixel >> (8 * k)) & 0xFF)) * 1099511628211ull;
    }
};

struct RestingCase {
    const char* what;
    std::string practice_line;
    std::function<void(int frame)> script;  // Escape ends each case at frame 240
    std::uint64_t digest;                   // of the frames as the menu drew them whole every frame
};

// Frames drawn from the last one (only the moved stars put right) are the frames drawn whole.
TEST_F(Title, EveryFrameIsTheOneDrawnWhole) {
    const RestingCase cases[] = {
        {"resting, the pointer away", "", [](int) {}, 0xe713a52a5fe7b018},
        {"the pointer over each item and off", "",
         [](int f) {
             if (f == 20) headless::move_mouse(200, item_y(1) + 10);
             if (f == 60) headless::move_mouse(300, item_y(3) + 10);
             if (f == 100) headless::move_mouse(10, 10);
             if (f == 140) headless::mouse_out();
         },
         0x6c1499a2b6f23d48},
        {"arrows and guided play on and off", "",
         [](int f) {
             tap(Down, f, 30);
             tap(Up, f, 80);
             tap(G, f, 120);
             tap(G, f, 170);
         },
         0x7d8a6b5960cb1035},
        {"the help pages and back", "",
         [](int f) {
             tap(F1, f, 40);
             tap(Space, f, 80);
             tap(Escape, f, 120);
         },
         0x43ff7c2b99106735},
        {"a practice line", "Mission: tables of 2, 5 and 10 - player Ada", [](int f) { tap(Down, f, 50); },
         0x492e7ab4008ec173},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Free slots draw random numbers as the title's pictures load: every case starts with all.
        for (ui::Firework& f : ui::Fireworks) f = ui::Firework{};
        SetUp();
        ShownDigest digest;
        headless::set_script([&](int f) {
            digest.add(headless::shown_frame());
            c.script(f);
            if (f == 240) headless::press(Escape);
        });
        bool guided = false;
        ui::title_menu(guided, c.practice_line, platform::Amber);
        headless::set_script(nullptr);
        EXPECT_EQ(digest.value, c.digest);
    }
}

}  // namespace
