// The title, intro and ending on the shipped data: the font covers every character these screens
// draw, every story picture is there, and the screens are written out for a look.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/colours.hpp"
#include "platform/input.hpp"
#include "support/headless.hpp"
#include "ui/bitmap_font.hpp"
#include "ui/story_screens.hpp"
#include "ui/title.hpp"

namespace {

// The menu with guided play off, as the standard game shows it.
int standard_title_menu() {
    bool guided = false;
    return ui::title_menu(guided);
}

const std::string Out = std::string(KELVORA_BINARY_DIR) + "/docs";

class ShippedScreens : public ::testing::Test {
  protected:
    void SetUp() override {
        headless::reset(7);
        headless::set_frame_budget(3000);
        std::filesystem::create_directories(Out);
        ui::load_font();
        ui::init_star_field();
        ui::load_title_graphics();
    }
};

TEST_F(ShippedScreens, FontCoversEveryCharacterItIsUsedFor) {
    ASSERT_EQ(ui::FontImage.width, 1073);
    ASSERT_EQ(ui::FontImage.height, 24);
    const std::string texts[] = {
        "The planet Kelvora has been invaded!",
        "Use your maths ability to defeat the",
        "invading forces and rescue the people!",
        "Play using the mouse and arrow keys!",
        "Heading home from a successful mission...",
        "...you suddenly pick up a distress call from the planet Kelvora!",
        "It seems a small invasion force has descended upon them!",
        "Time to take a detour...",
        "Welcome to Kelvora!",
        "A green and peaceful planet...",
        "...now, with some unwanted visitors!",
        "Rescue the people! Defeat the invaders!",
        "Well done! You have saved everyone and defeated the invaders!",
        "Time to leave this planet and finally head home...",
        "...unless you pick up another distress call!",
        "Thank you for playing!",
        "Click to return to the main menu...",
    };
    for (const std::string& text : texts)
        for (char c : text) EXPECT_GT(ui::font_text_width(std::string(1, c)), 0) << "'" << c << "' in " << text;
}

TEST_F(ShippedScreens, StoryPicturesAreLoaded) {
    const platform::Image* pictures[] = {&ui::StoryPictures.ship,  &ui::StoryPictures.grass,  &ui::StoryPictures.tree,
                                         &ui::StoryPictures.jelly, &ui::StoryPictures.spider, &ui::StoryPictures.elite,
                                         &ui::StoryPictures.logo};
    const char* names[] = {"ship", "grass", "tree", "jelly", "spider", "elite", "logo"};
    for (int i = 0; i < 7; ++i) {
        int green = 0;
        for (std::uint32_t p : pictures[i]->pixels) green += p == platform::UnloadedGreen;
        EXPECT_LT(green, int(pictures[i]->pixels.size())) << names[i] << " is still the light-green stand-in";
    }
}

TEST_F(ShippedScreens, WriteTitleIntroAndEnding) {
    headless::set_script([](int f) {
        if (f == 30) {
            headless::dump_frame(Out + "/ui-title.bmp");
            headless::press(platform::scan::Escape);
        }
    });
    EXPECT_EQ(standard_title_menu(), ui::TitleQuit);

    headless::reset(7);
    headless::set_frame_budget(3000);
    headless::set_script([](int f) {
        if (f == 1) headless::press(platform::scan::Space);
        if (f == 2) headless::release(platform::scan::Space);
        // Scene two begins at frame 4; frame 4 + 300 shows the third caption with the invaders.
        if (f == 4 + 300) headless::dump_frame(Out + "/ui-intro.bmp");
        if (f == 4 + 310) headless::press(platform::scan::Space);
        if (f == 4 + 311) headless::release(platform::scan::Space);
    });
    ui::play_intro_story({});

    headless::reset(7);
    headless::set_frame_budget(3000);
    headless::set_script([](int f) {
        if (f == 160) headless::dump_frame(Out + "/ui-ending.bmp");
        if (f == 170) headless::type(" ");
        if (f == 175) headless::dump_frame(Out + "/ui-thanks.bmp");
        if (f == 180) headless::press(platform::scan::Space);
        if (f == 181) headless::release(platform::scan::Space);
    });
    ui::play_ending_story();
    EXPECT_TRUE(std::filesystem::exists(Out + "/ui-ending.bmp"));
}

}  // namespace
