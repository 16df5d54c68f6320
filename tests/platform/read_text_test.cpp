// Reading text drawn in the built-in font back from the frame: what tests use to see the screen.
#include <gtest/gtest.h>

#include <unistd.h>
#include <string>

#include "platform/graphics.hpp"
#include "support/headless.hpp"

using namespace platform;

namespace {

// Text is drawn, then recognised again from the pixels of the frame. Reading goes cell by cell, 8
// pixels wide and 16 high, and matches exactly one colour, treating all others as background. It
// stops at the first cell that is no known glyph, while searching looks for the text anywhere in
// the frame.
class ReadText : public ::testing::Test {
  protected:
    void SetUp() override { headless::reset(); }
};

}  // namespace

TEST_F(ReadText, RoundTripsWhatDrawTextDrew) {
    struct Case {
        int x, y;
        const char* text;
        Colour colour;
        Colour background;
    };
    // "edge" ends on the last pixel row, as 464 + 16 is 480.
    const Case cases[] = {
        {160, 216, "Attack hit!", 0xFF00C800, 0xFF000000},
        {0, 0, "12 + 7 = 19", 0xFFFFFFFF, 0xFF000000},
        {3, 401, "Click to continue!", 0xFFFFC800, 0xFF2040A0},  // not on the cell grid, coloured ground
        {560, 464, "edge", 0xFFFF0000, 0xFFFFFFFF},
        {10, 100, "a  b", 0xFFFFFFFF, 0xFF000000},          // spaces inside are kept
        {10, 200, "\xF6\xFB\x01", 0xFFFFFFFF, 0xFF000000},  // division sign, root, smiley
    };
    for (const Case& c : cases) {
        clear_screen();
        draw_line(0, 0, 639, 479, c.background, LineShape::FilledBox);
        draw_text(c.x, c.y, c.text, c.colour);
        // Blank cells after the text are left off, though blanks inside it are kept.
        EXPECT_EQ(headless::read_text(c.x, c.y, c.colour), c.text);
        // Starting at -1 exposes a search that reports success without setting the position.
        int fx = -1, fy = -1;
        ASSERT_TRUE(headless::find_text(c.text, c.colour, fx, fy)) << c.text;
        EXPECT_EQ(fx, c.x);
        EXPECT_EQ(fy, c.y);
    }
}

TEST_F(ReadText, OtherColoursAreBackground) {
    draw_text(40, 40, "Yes", 0xFF00C8FF);
    // Three spaces take up 24 pixels, so "No" starts at x 64, just past "Yes". Drawing spaces
    // leaves the pixels beneath them alone.
    draw_text(40, 40, "   No", 0xFF404040);
    EXPECT_EQ(headless::read_text(40, 40, 0xFF00C8FF), "Yes");
    EXPECT_EQ(headless::read_text(40, 40, 0xFF404040), "   No") << "blank cells before it read as spaces";
    EXPECT_EQ(headless::read_text(40, 40, 0xFFFFFFFF), "") << "nothing in white";
}

TEST_F(ReadText, MaxCharsAndUnreadableCellsEndTheText) {
    draw_text(0, 0, "abcdef", 0xFFFFFFFF);
    EXPECT_EQ(headless::read_text(0, 0, 0xFFFFFFFF, 3), "abc");
    // Six letters fill x 0 to 47, so this box is exactly the seventh cell.
    draw_line(48, 0, 55, 15, 0xFFFFFFFF, LineShape::FilledBox);  // a solid cell is no character of ours? it is 219
    EXPECT_EQ(headless::read_text(0, 0, 0xFFFFFFFF), "abcdef\xDB");
    // This lands in the eighth cell, x 56 to 63, and ends the reading without spoiling what came
    // before.
    set_pixel(57, 0, 0xFFFFFFFF);  // a stray pixel: not a glyph
    EXPECT_EQ(headless::read_text(0, 0, 0xFFFFFFFF), "abcdef\xDB");
    EXPECT_EQ(headless::read_text(1, 0, 0xFFFFFFFF), "") << "off by one pixel reads nothing";
}

TEST_F(ReadText, FindTextFailsWhenAbsent) {
    draw_text(100, 100, "Score", 0xFFFFFFFF);
    int x = 0, y = 0;
    EXPECT_FALSE(headless::find_text("Scare", 0xFFFFFFFF, x, y));
    EXPECT_FALSE(headless::find_text("Score", 0xFF00C800, x, y));
    // Empty text counts as absent, not as found everywhere.
    EXPECT_FALSE(headless::find_text("", 0xFFFFFFFF, x, y));
    EXPECT_TRUE(headless::find_text("core", 0xFFFFFFFF, x, y));
    // A match may start inside a word: one cell past 100 is 108.
    EXPECT_EQ(x, 108);
}

TEST_F(ReadText, CountPixelsAndDumpFrame) {
    draw_line(10, 10, 19, 19, 0xFFFF0000, LineShape::FilledBox);
    EXPECT_EQ(headless::count_pixels(0, 0, 639, 479, 0xFFFF0000), 100);
    // The corners may come in either order, and both are included.
    EXPECT_EQ(headless::count_pixels(19, 19, 10, 10, 0xFFFF0000), 100);
    // The area is cut off at the screen edge, leaving 15 to 19 each way: 5 * 5 = 25.
    EXPECT_EQ(headless::count_pixels(15, 15, 700, 700, 0xFFFF0000), 25);
    // The process id keeps test runs at the same time from sharing a file.
    const std::string path = ::testing::TempDir() + "kelvora_dump-" + std::to_string(getpid()) + ".bmp";
    headless::dump_frame(path);
    // With the root as program folder, the absolute path of the dump still leads to the same file.
    headless::set_program_folder("/");
    clear_screen();
    Image back;
    load_bmp(path, back);
    ASSERT_EQ(back.width, 640);
    // Row 10, column 10 is the square's top left corner. A picture read upside down would have the
    // square in rows 460 to 469.
    EXPECT_EQ(back.pixels[10 * 640 + 10], 0xFFFF0000u);
}
