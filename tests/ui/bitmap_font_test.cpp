// The bitmap font: loading, recolouring, measuring, drawing and centring, on a fixture picture.
#include "ui/bitmap_font.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "font_fixture.hpp"
#include "platform/colours.hpp"
#include "platform/graphics.hpp"
#include "support/headless.hpp"
#include "ui/widgets.hpp"

namespace {

constexpr std::uint32_t Screen = 0xFF102030;  // background the text is drawn over

class BitmapFont : public ::testing::Test {
  protected:
    void SetUp() override {
        headless::reset(1);
        fixture::install_font(fixture::make_font());
        ui::load_font();
        platform::draw_line(0, 0, 639, 479, Screen, platform::LineShape::FilledBox);
    }
};

// Left-most column in [0, 640) of row y whose pixel is not the background, or -1.
int first_ink(int y) {
    for (int x = 0; x < 640; ++x)
        if (platform::get_pixel(x, y) != Screen) return x;
    return -1;
}
int last_ink(int y) {
    for (int x = 639; x >= 0; --x)
        if (platform::get_pixel(x, y) != Screen) return x;
    return -1;
}

TEST(BitmapFontLoad, MissingPictureLeavesMagentaAndDrawsNothing) {
    headless::reset(1);
    headless::set_program_folder("/nonexistent-kelvora-folder");
    ui::load_font();
    ASSERT_EQ(ui::FontImage.width, 1073);
    ASSERT_EQ(ui::FontImage.height, 24);
    for (std::uint32_t pixel : ui::FontImage.pixels) ASSERT_EQ(pixel, platform::TransparentColour);
    platform::clear_screen();
    ui::tint_font(255, 255, 255);
    ui::draw_font_text(10, 10, "Hello");
    ui::draw_font_text_centred(200, "Hello");
    EXPECT_EQ(headless::count_pixels(0, 0, 639, 479, 0xFF000000), 640 * 480);
}

TEST_F(BitmapFont, LoadKeepsEveryByteOfThePicture) {
    const platform::Image expected = fixture::make_font();
    ASSERT_EQ(ui::FontImage.width, expected.width);
    ASSERT_EQ(ui::FontImage.height, expected.height);
    EXPECT_EQ(ui::FontImage.pixels, expected.pixels);
}

// Recolouring keeps each colour's copy for the next time that colour is asked for; whatever the
// order of colours, the font afterwards is exactly the one recoloured pixel by pixel, also after
// the transparent colour itself and after the font is replaced.
TEST_F(BitmapFont, EveryRecolouringIsTheFontInThatColourWhateverCameBefore) {
    std::vector<std::uint32_t> expected = ui::FontImage.pixels;
    auto recolour = [&](std::uint32_t colour) {
        for (std::size_t i = 1073; i < expected.size(); ++i)
            if (expected[i] != fixture::Clear) expected[i] = colour;
    };
    struct Step {
        int red, green, blue;
    };
    const Step steps[] = {
        {192, 192, 192}, {192, 192, 192}, {255, 255, 0}, {128, 128, 128}, {255, 255, 0},
        {128, 128, 128}, {1, 2, 3},       {4, 5, 6},     {7, 8, 9},       {255, 255, 0},
        {192, 192, 192}, {1, 2, 3},       {300, -5, 0},  {255, 0, 0},     {255, 255, 0},
    };
    int step = 0;
    for (const Step& s : steps) {
        ui::tint_font(s.red, s.green, s.blue);
        recolour(std::uint32_t(std::clamp(s.red, 0, 255)) << 16 | std::uint32_t(std::clamp(s.green, 0, 255)) << 8 |
                 std::uint32_t(std::clamp(s.blue, 0, 255)));
        ASSERT_EQ(ui::FontImage.pixels, expected) << "step " << step;
        ++step;
    }
    ui::load_font();
    expected = ui::FontImage.pixels;
    ui::tint_font(10, 20, 30);
    recolour(0x0A141E);
    ASSERT_EQ(ui::FontImage.pixels, expected) << "after loading again";
    ui::tint_font(255, 0, 255);  // the stored transparent colour: every glyph pixel disappears
    recolour(fixture::Clear);
    ASSERT_EQ(ui::FontImage.pixels, expected) << "the transparent colour";
    ui::tint_font(10, 20, 30);
    ASSERT_EQ(ui::FontImage.pixels, expected) << "no glyph comes back after the transparent colour";
    ui::FontImage = fixture::make_font();  // a font replaced
    expected = ui::FontImage.pixels;
    ui::tint_font(10, 20, 30);
    recolour(0x0A141E);
    EXPECT_EQ(ui::FontImage.pixels, expected) << "a replaced font";
}

TEST_F(BitmapFont, WidthIsTheSumOfTheHeaderWidths) {
    struct Case {
        std::string text;
        int width;
    } cases[] = {
        {"", 0},         {"A", fixture::glyph_width('A')}, {" ", fixture::glyph_width(' ')},
        {"Kelvora!", 0}, {"~", fixture::glyph_width('~')},
    };
    for (Case& c : cases) {
        if (c.text == "Kelvora!")
            for (char ch : c.text) c.width += fixture::glyph_width(ch);
        EXPECT_EQ(ui::font_text_width(c.text), c.width) << c.text;
    }
}

TEST_F(BitmapFont, TintLeavesTheHeaderAndMagentaAlone) {
    const std::vector<std::uint32_t> header(ui::FontImage.pixels.begin(), ui::FontImage.pixels.begin() + 1073);
    const int width = ui::font_text_width("Invaders");
    for (int i = 0; i < 5; ++i) ui::tint_font(i * 50, 200, 255 - i);
    ui::tint_font(0, 200, 0);
    EXPECT_TRUE(std::equal(header.begin(), header.end(), ui::FontImage.pixels.begin()));
    EXPECT_EQ(ui::font_text_width("Invaders"), width);
    const platform::Image original = fixture::make_font();
    for (std::size_t i = 1073; i < original.pixels.size(); ++i) {
        const std::uint32_t want = original.pixels[i] == fixture::Clear ? fixture::Clear : 0x0000C800u;
        ASSERT_EQ(ui::FontImage.pixels[i], want) << "pixel " << i;
    }
}

TEST_F(BitmapFont, DrawsEachGlyphAtThePenInTheTintedColour) {
    ui::tint_font(0, 200, 0);
    ui::draw_font_text(10, 20, "AB");
    const int a = fixture::glyph_width('A');
    const int b = fixture::glyph_width('B');
    for (int row = 20; row < 20 + 23; ++row) {
        ASSERT_EQ(platform::get_pixel(10, row), 0x0000C800u) << row;          // A's first column
        ASSERT_EQ(platform::get_pixel(10 + a - 2, row), 0x0000C800u) << row;  // A's last inked column
        ASSERT_EQ(platform::get_pixel(10 + a - 1, row), Screen) << row;       // its clear column is skipped
        ASSERT_EQ(platform::get_pixel(10 + a, row), 0x0000C800u) << row;      // B starts at the pen
        ASSERT_EQ(platform::get_pixel(10 + a + b - 1, row), Screen) << row;
    }
    EXPECT_EQ(platform::get_pixel(10, 19), Screen);  // the header row is not a glyph row
    EXPECT_EQ(platform::get_pixel(10, 43), Screen);  // 23 rows high
}

// "E" is 7 wide, "A" 3 and "C" 5 in the fixture; each glyph's first column is inked.
TEST_F(BitmapFont, CentringRoundsHalvesToEven) {
    ui::tint_font(255, 255, 255);
    struct Case {
        std::string text;
        int width;
        int x;
    } cases[] = {
        {std::string(14, 'E') + "A", 101, 270},  {std::string(14, 'E') + "C", 103, 268},
        {std::string(14, 'E') + "EA", 108, 266}, {"A", 3, 318},
        {std::string(100, 'E'), 700, -30},
    };
    for (const Case& c : cases) {
        platform::draw_line(0, 0, 639, 479, Screen, platform::LineShape::FilledBox);
        ASSERT_EQ(ui::font_text_width(c.text), c.width);
        ui::draw_font_text_centred(100, c.text);
        if (c.x >= 0) {
            EXPECT_EQ(first_ink(100), c.x) << c.text;
        } else {
            // Clipped on the left: the glyph straddling x = 0 shows its visible columns only.
            EXPECT_EQ(first_ink(100), 0) << c.text;
            EXPECT_EQ(last_ink(100), 639) << c.text;
        }
    }
}

TEST_F(BitmapFont, EmptyTextCentredDrawsNothing) {
    ui::tint_font(255, 255, 255);
    ui::draw_font_text_centred(100, "");
    EXPECT_EQ(headless::count_pixels(0, 0, 639, 479, Screen), 640 * 480);
}

TEST_F(BitmapFont, ClippedAtEveryScreenEdge) {
    ui::tint_font(255, 255, 255);
    ui::draw_font_text(-5, -10, "EEEE");
    ui::draw_font_text(630, 470, "EEEE");
    EXPECT_EQ(platform::get_pixel(0, 0), 0x00FFFFFFu);
    EXPECT_EQ(platform::get_pixel(639, 479), 0x00FFFFFFu);
    EXPECT_EQ(platform::get_pixel(0, 13), Screen);  // 23 rows from y = -10 end at row 12
}

TEST_F(BitmapFont, VersionOtherThanZeroDrawsNothing) {
    fixture::FontSpec spec;
    spec.version = 1;
    fixture::install_font(fixture::make_font(spec), "ui_font_version");
    ui::load_font();
    ui::tint_font(255, 255, 255);
    ui::draw_font_text(10, 10, "ABC");
    EXPECT_EQ(headless::count_pixels(0, 0, 639, 479, Screen), 640 * 480);
}

// A character outside the font's range has no width and no glyph.
TEST_F(BitmapFont, CharactersOutsideTheRangeHaveNoWidthAndNoGlyph) {
    fixture::FontSpec spec;
    spec.first = 65;  // 'A'
    spec.last = 70;   // 'F'
    spec.fixed_width = 6;
    fixture::install_font(fixture::make_font(spec), "ui_font_range");
    ui::load_font();
    ui::tint_font(255, 255, 255);
    EXPECT_EQ(ui::font_text_width("@"), 0);
    EXPECT_EQ(ui::font_text_width("G"), 0);
    EXPECT_EQ(ui::font_text_width(std::string(1, char(200))), 0);
    EXPECT_EQ(ui::font_text_width("AG F"), 12);
    ui::draw_font_text(10, 10, "G@ ~\xff");
    EXPECT_EQ(headless::count_pixels(0, 0, 639, 479, Screen), 640 * 480);
    ui::draw_font_text(10, 10, "ZA");
    EXPECT_EQ(first_ink(10), 10);  // Z takes no room: A starts at the pen
    EXPECT_EQ(last_ink(10), 14);
}

// Widths adding up past the picture: the glyphs are cut at its right edge, never read past it.
TEST_F(BitmapFont, WidthsPastThePictureAreClippedToIt) {
    fixture::FontSpec spec;
    spec.width = 40;  // 160 header bytes, glyphs of 95 characters need ~470 columns
    spec.fixed_width = 7;
    fixture::install_font(fixture::make_font(spec), "ui_font_narrow");
    ui::load_font();
    ui::tint_font(255, 255, 255);
    ASSERT_EQ(ui::FontImage.width, 40);
    // Character 37 starts at 35: only its columns 35..39 exist; 38 starts past the picture.
    EXPECT_EQ(ui::font_text_width("%&"), 14);
    ui::draw_font_text(100, 100, "%&");
    EXPECT_EQ(first_ink(110), 100);
    EXPECT_EQ(last_ink(110), 104);
    std::string all;
    for (int c = 0; c < 256; ++c) all += char(c);
    ui::draw_font_text(0, 200, all);  // must stay inside the picture and the header
}

// A header row too short for the range: characters whose width byte lies past it measure 0.
TEST_F(BitmapFont, WidthBytesPastTheHeaderRowCountAsMissing) {
    fixture::FontSpec spec;
    spec.width = 2;  // 8 header bytes: widths of characters 32..36 only
    spec.fixed_width = 1;
    fixture::install_font(fixture::make_font(spec), "ui_font_short_header");
    ui::load_font();
    EXPECT_EQ(ui::font_text_width(" !\"#$"), 5);
    EXPECT_EQ(ui::font_text_width("%~"), 0);
    ui::tint_font(1, 2, 3);
    ui::draw_font_text(0, 0, "%~ !");
}

TEST(BitmapFontFault, TintOnAPictureThatCannotBeQueriedReportsIt) {
    headless::reset(1);
    ui::FontImage = platform::Image{};
    platform::set_text_colour(platform::White, platform::Black);
    ui::tint_font(255, 255, 255);
    EXPECT_EQ(headless::read_text(0, 0, platform::White), "Font error!");
    EXPECT_EQ(headless::read_text(0, 16, platform::White), "w:0 h:0 pitch:0");
}

}  // namespace
