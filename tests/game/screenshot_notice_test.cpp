// "s" in a game: the screenshot holds the frame the game drew, a notice over the frames shown
// after it says where it went (or why not) for a while, and nothing else changes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>

#include "formats/bmp.hpp"
#include "game/game_state.hpp"
#include "game_fixture.hpp"
#include "platform/colours.hpp"
#include "platform/graphics.hpp"
#include "support/headless.hpp"
#include "support/scratch_folder.hpp"
#include "ui/notice.hpp"
#include "ui/widgets.hpp"

namespace fs = std::filesystem;
using fixture::Game;

namespace {

// Finds text in the frame last shown (the reader looks at the frame buffer: the shown frame is
// copied in for it, then the buffer is put back).
bool shown_text(std::string_view text, platform::Colour colour) {
    std::uint32_t* pixels = platform::screen_pixels();
    std::vector<std::uint32_t> kept(pixels, pixels + 640 * 480);
    const auto& shown = headless::shown_frame();
    std::memcpy(pixels, shown.data(), shown.size() * 4);
    int x = 0, y = 0;
    const bool found = headless::find_text(text, colour, x, y);
    std::memcpy(pixels, kept.data(), kept.size() * 4);
    return found;
}

class Notice : public ::testing::Test {
  protected:
    void SetUp() override { scratch.become_home(); }
    support::ScratchFolder scratch;
};

}  // namespace

TEST_F(Notice, SaysWhereTheScreenshotWentAndGoesAwayOnItsOwn) {
    Game g;
    g.to_scan();
    const std::string data = scratch / "program/";
    fs::create_directories(data);
    headless::set_program_folder(data);
    g.type("s");
    // The screenshot is the frame the game drew and showed in that frame.
    ASSERT_TRUE(fs::exists(data + "screen.bmp"));
    const std::string bytes = support::read_text(data + "screen.bmp");
    platform::Image shot;
    ASSERT_TRUE(formats::decode_bmp(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size(), shot));
    const std::vector<std::uint32_t> before = headless::shown_frame();
    for (std::size_t i = 0; i < before.size(); ++i) ASSERT_EQ(shot.pixels[i] & 0xFFFFFF, before[i] & 0xFFFFFF) << i;

    g.frames(1);
    EXPECT_TRUE(ui::notice_showing());
    EXPECT_TRUE(shown_text("Screenshot saved", platform::Amber));
    EXPECT_TRUE(shown_text("screen.bmp", platform::White));
    // The frame shown differs from the frame the game drew in the notice's rows only, and the
    // frame buffer (what the game and the next screenshot read) has none of it.
    const std::uint32_t* drawn = platform::screen_pixels();
    int changed_above = 0, changed_below = 0;
    for (std::size_t i = 0; i < before.size(); ++i)
        (i < 640 * 50 ? changed_above : changed_below) += headless::shown_frame()[i] != drawn[i];
    EXPECT_GT(changed_above, 1000);
    EXPECT_EQ(changed_below, 0);
    int x = 0, y = 0;
    EXPECT_FALSE(headless::find_text("Screenshot saved", platform::Amber, x, y));
    // The game goes on under it; the notice is gone after its time.
    EXPECT_EQ(game::GamePhase, game::phase::Scan);
    g.frames(ui::NoticeFrames + 2);
    EXPECT_FALSE(ui::notice_showing());
    drawn = platform::screen_pixels();
    EXPECT_TRUE(std::equal(headless::shown_frame().begin(), headless::shown_frame().end(), drawn));
}

TEST_F(Notice, SaysWhyAScreenshotCouldNotBeSaved) {
    Game g;
    g.to_scan();
    // An installed game whose pictures folder and data home are files, not folders.
    fs::create_directories(scratch / "prefix/share/kelvora");
    headless::set_program_folder(scratch / "prefix/share/kelvora/");
    setenv("XDG_PICTURES_DIR", (scratch / "pictures").c_str(), 1);
    support::write_text(scratch / "pictures/Kelvora", "");
    support::write_text(scratch / "home/.local/share/kelvora", "");
    g.type("s");
    g.frames(1);
    EXPECT_TRUE(shown_text("Screenshot not saved", platform::Amber));
    EXPECT_TRUE(shown_text("not a folder", platform::White));
    EXPECT_EQ(game::GamePhase, game::phase::Scan);
    unsetenv("XDG_PICTURES_DIR");
}
