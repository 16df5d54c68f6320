// The frame buffer services under the headless host: blits and their clipping, transparency,
// lines and boxes, pixels, the built-in font, locks, BMP files.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "formats/bmp.hpp"
#include "platform/graphics.hpp"
#include "platform/input.hpp"
#include "support/headless.hpp"

using namespace platform;

namespace {

constexpr Colour Red = 0xFFFF0000;
constexpr Colour Green = 0xFF00C800;
constexpr Colour Black = 0xFF000000;
constexpr Colour White = 0xFFFFFFFF;

class Graphics : public ::testing::Test {
  protected:
    void SetUp() override { headless::reset(); }
};

int count(Colour colour) { return headless::count_pixels(0, 0, ScreenWidth - 1, ScreenHeight - 1, colour); }

std::filesystem::path temp_folder() {
    auto folder = std::filesystem::temp_directory_path() /
                  ("kelvora_graphics_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
                   ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(folder / "gfx" / "sub");
    return folder;
}

}  // namespace

TEST_F(Graphics, CreateImageFillsWithTheColourOrMagenta) {
    const Image plain = create_image(3, 2);
    EXPECT_EQ(plain.width, 3);
    EXPECT_EQ(plain.height, 2);
    ASSERT_EQ(plain.pixels.size(), 6u);
    for (Colour p : plain.pixels) EXPECT_EQ(p, 0xFFFF00FFu);
    const Image green = create_image(4, 4, 0xFF64FF64);
    for (Colour p : green.pixels) EXPECT_EQ(p, 0xFF64FF64u);
}

TEST_F(Graphics, PutImageIsClippedOnEverySide) {
    struct Case {
        int x, y;
        int columns, rows;
        int left, top;
    };
    const Case cases[] = {
        // x, y          columns rows  first drawn pixel
        {0, 0, 32, 32, 0, 0},         {630, 0, 10, 32, 630, 0},  // right edge: the left 10 columns
        {-20, 10, 12, 32, 0, 10},                                // left edge
        {100, 470, 32, 10, 100, 470},                            // bottom edge
        {100, -30, 32, 2, 100, 0},                               // top edge
        {-31, -31, 1, 1, 0, 0},                                  // one corner pixel left
        {639, 479, 1, 1, 639, 479},   {640, 0, 0, 0, 0, 0},      // wholly off
        {0, 480, 0, 0, 0, 0},         {-32, 0, 0, 0, 0, 0},     {0, -32, 0, 0, 0, 0},
    };
    const Image tile = create_image(32, 32, Red);
    for (const Case& c : cases) {
        clear_screen();
        put_image(c.x, c.y, tile, BlitMode::Copy);
        EXPECT_EQ(count(Red), c.columns * c.rows) << "at " << c.x << "," << c.y;
        if (c.columns > 0) {
            EXPECT_EQ(get_pixel(c.left, c.top), Red);
            EXPECT_EQ(get_pixel(c.left + c.columns - 1, c.top + c.rows - 1), Red);
            EXPECT_EQ(headless::count_pixels(c.left, c.top, c.left + c.columns - 1, c.top + c.rows - 1, Red),
                      c.columns * c.rows);
        }
    }
}

TEST_F(Graphics, ClippedBlitTakesTheRightPartOfThePicture) {
    Image ramp = create_image(32, 32);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) ramp.pixels[y * 32 + x] = 0xFF000000 | (y << 8) | x;
    put_image(-5, -7, ramp, BlitMode::Copy);
    EXPECT_EQ(get_pixel(0, 0), 0xFF000000u | (7 << 8) | 5);
    put_image(630, 470, ramp, BlitMode::Copy);
    EXPECT_EQ(get_pixel(639, 479), 0xFF000000u | (9 << 8) | 9);
}

TEST_F(Graphics, SourceRectangleIncludesBothCornersAndIsClippedToThePicture) {
    Image ramp = create_image(16, 8);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 16; ++x) ramp.pixels[y * 16 + x] = 0xFF000000 | (y << 8) | x;
    struct Case {
        SourceRect rect;
        int columns, rows;
        Colour first;
    };
    const Case cases[] = {
        {{2, 1, 5, 3}, 4, 3, 0xFF000102},    {{5, 3, 2, 1}, 4, 3, 0xFF000102},  // corners given the other way round
        {{0, 0, 0, 0}, 1, 1, 0xFF000000},                                       // a single pixel
        {{12, 6, 40, 40}, 4, 2, 0xFF00060C},                                    // past the picture: clipped to it
        {{20, 0, 30, 5}, 0, 0, 0},                                              // wholly outside the picture
    };
    for (const Case& c : cases) {
        draw_line(0, 0, 100, 100, White, LineShape::FilledBox);
        put_image(50, 60, ramp, c.rect, BlitMode::Copy);
        const int drawn = headless::count_pixels(0, 0, 100, 100, White);
        EXPECT_EQ(101 * 101 - drawn, c.columns * c.rows) << c.rect.x1 << "," << c.rect.y1;
        if (c.columns) {
            EXPECT_EQ(get_pixel(50, 60), c.first);
            EXPECT_EQ(get_pixel(50 + c.columns, 60), White);
            EXPECT_EQ(get_pixel(50, 60 + c.rows), White);
        }
    }
}

TEST_F(Graphics, SourceRectangleIsClippedToTheScreenToo) {
    const Image tile = create_image(32, 32, Red);
    put_image(630, 0, tile, SourceRect{4, 4, 27, 27}, BlitMode::Copy);
    EXPECT_EQ(count(Red), 10 * 24);
    put_image(-10, 400, tile, SourceRect{4, 4, 27, 27}, BlitMode::Copy);
    EXPECT_EQ(headless::count_pixels(0, 400, 30, 430, Red), 14 * 24);
}

TEST_F(Graphics, TransparentModeSkipsMagentaWhateverTheAlpha) {
    struct Case {
        Colour pixel;
        bool drawn;
    };
    const Case cases[] = {
        {0xFFFF00FF, false}, {0x00FF00FF, false}, {0x80FF00FF, false}, {0xFFFF00FE, true},
        {0xFFFE00FF, true},  {0xFFFF01FF, true},  {0x00000000, true},  {0xFF00FF00, true},
    };
    for (const Case& c : cases) {
        draw_line(0, 0, 9, 9, Green, LineShape::FilledBox);
        Image picture = create_image(2, 1, c.pixel);
        put_image(3, 3, picture, BlitMode::Transparent);
        EXPECT_EQ(get_pixel(3, 3), c.drawn ? c.pixel : Green) << std::hex << c.pixel;
        put_image(5, 5, picture, BlitMode::Copy);
        EXPECT_EQ(get_pixel(5, 5), c.pixel) << "copy mode copies every pixel";
    }
}

TEST_F(Graphics, TransparentBlitKeepsTheBackgroundAroundASprite) {
    Image sprite = create_image(32, 32);
    for (int y = 8; y < 24; ++y)
        for (int x = 8; x < 24; ++x) sprite.pixels[y * 32 + x] = Red;
    draw_line(0, 0, 639, 479, Green, LineShape::FilledBox);
    put_image(620, 460, sprite, BlitMode::Transparent);
    EXPECT_EQ(count(Red), 12 * 12);
    EXPECT_EQ(get_pixel(627, 467), Green);
    EXPECT_EQ(get_pixel(628, 468), Red);
}

TEST_F(Graphics, EmptyImagesDrawNothing) {
    Image none;
    put_image(0, 0, none, BlitMode::Copy);
    put_image(0, 0, none, SourceRect{0, 0, 5, 5}, BlitMode::Transparent);
    EXPECT_EQ(count(Black), ScreenWidth * ScreenHeight);
    ImageInfo info;
    EXPECT_FALSE(image_info(none, info));
    EXPECT_EQ(info.pixels, nullptr);
    EXPECT_EQ(info.width, 0);
}

TEST_F(Graphics, LinesAndBoxesIncludeTheirEndPointsAndAreClipped) {
    struct Case {
        int x1, y1, x2, y2;
        LineShape shape;
        int pixels;
    };
    const Case cases[] = {
        {10, 10, 20, 10, LineShape::Line, 11},
        {20, 10, 10, 10, LineShape::Line, 11},
        {10, 10, 10, 30, LineShape::Line, 21},
        {10, 10, 20, 20, LineShape::Line, 11},  // diagonal
        {0, 0, 9, 3, LineShape::Line, 10},      // shallow: one pixel per column
        {5, 5, 5, 5, LineShape::Line, 1},
        {10, 10, 19, 14, LineShape::Box, 2 * 10 + 2 * 3},
        {10, 10, 19, 14, LineShape::FilledBox, 50},
        {19, 14, 10, 10, LineShape::FilledBox, 50},
        {-10, -10, 9, 9, LineShape::FilledBox, 100},
        {630, 470, 700, 500, LineShape::FilledBox, 100},
        {-100, 5, 1000, 5, LineShape::Line, 640},
        {5, -100, 5, 1000, LineShape::Line, 480},
        {-5, -5, 5, 5, LineShape::Line, 6},               // diagonal entering the screen
        {-10, -10, 10, 10, LineShape::Box, 11 + 11 - 1},  // only the right and bottom sides show
        {-10, -10, 1000, 1000, LineShape::Box, 0},
        {700, 0, 800, 100, LineShape::Line, 0},
    };
    for (const Case& c : cases) {
        clear_screen();
        draw_line(c.x1, c.y1, c.x2, c.y2, Red, c.shape);
        EXPECT_EQ(count(Red), c.pixels) << c.x1 << "," << c.y1 << " " << c.x2 << "," << c.y2;
        const bool first_on = c.x1 >= 0 && c.x1 < ScreenWidth && c.y1 >= 0 && c.y1 < ScreenHeight;
        const bool last_on = c.x2 >= 0 && c.x2 < ScreenWidth && c.y2 >= 0 && c.y2 < ScreenHeight;
        if (first_on) {
            EXPECT_EQ(get_pixel(c.x1, c.y1), Red);
        }
        if (last_on) {
            EXPECT_EQ(get_pixel(c.x2, c.y2), Red);
        }
    }
}

TEST_F(Graphics, BoxOutlineLeavesItsInsideAlone) {
    draw_line(100, 100, 110, 105, White, LineShape::Box);
    EXPECT_EQ(get_pixel(105, 102), Black);
    EXPECT_EQ(get_pixel(110, 105), White);
    EXPECT_EQ(get_pixel(100, 105), White);
}

TEST_F(Graphics, PixelsOffTheScreenAreIgnoredAndReadAsZero) {
    const int points[][2] = {{-1, 0}, {0, -1}, {640, 0}, {0, 480}, {-1000, 5000}};
    for (const auto& p : points) {
        set_pixel(p[0], p[1], Red);
        EXPECT_EQ(get_pixel(p[0], p[1]), 0u);
    }
    EXPECT_EQ(count(Red), 0);
    set_pixel(639, 479, Red);
    EXPECT_EQ(get_pixel(639, 479), Red);
    EXPECT_EQ(screen_pixels()[479 * 640 + 639], Red);
}

TEST_F(Graphics, ClearScreenIsBlack) {
    draw_line(0, 0, 639, 479, Red, LineShape::FilledBox);
    clear_screen();
    EXPECT_EQ(count(0xFF000000), ScreenWidth * ScreenHeight);
}

TEST_F(Graphics, ScreenInfoDescribesTheFrameBuffer) {
    const ImageInfo info = screen_info();
    EXPECT_EQ(info.width, 640);
    EXPECT_EQ(info.height, 480);
    EXPECT_EQ(info.bytes_per_pixel, 4);
    EXPECT_EQ(info.bytes_per_row, 2560);
    EXPECT_EQ(info.pixels, screen_pixels());
    Image picture = create_image(5, 3, Red);
    ImageInfo pinfo;
    ASSERT_TRUE(image_info(picture, pinfo));
    EXPECT_EQ(pinfo.bytes_per_row, 20);
    pinfo.pixels[2 * 5 + 4] = Green;
    EXPECT_EQ(picture.pixels[14], Green);
}

TEST_F(Graphics, TextDrawsOnlyGlyphPixels) {
    draw_line(0, 0, 200, 40, Green, LineShape::FilledBox);
    draw_text(8, 8, "Hi", Red);
    const int red = headless::count_pixels(8, 8, 23, 23, Red);
    const int green = headless::count_pixels(8, 8, 23, 23, Green);
    EXPECT_GT(red, 10);
    EXPECT_EQ(red + green, 16 * 16) << "the cell background is left untouched";
    EXPECT_EQ(headless::count_pixels(24, 0, 200, 40, Red), 0) << "two cells, 8 pixels each";
    EXPECT_EQ(headless::read_text(8, 8, Red), "Hi");
}

TEST_F(Graphics, TextIsClippedAtTheScreenEdges) {
    draw_text(632, 470, "WW", White);
    draw_text(-4, -8, "W", White);
    EXPECT_GT(count(White), 0);
    draw_text(-1000, 100, std::string(200, 'X'), White);  // starts far left, still reaches the screen
    EXPECT_GT(headless::count_pixels(0, 100, 639, 115, White), 0);
}

TEST_F(Graphics, DivisionSignIsCode246) {
    draw_text(0, 0, std::string(1, char(246)), White);
    // A dot above, a bar, a dot below: three separate runs of rows.
    int runs = 0;
    bool previous = false;
    for (int y = 0; y < 16; ++y) {
        const bool lit = headless::count_pixels(0, y, 7, y, White) > 0;
        if (lit && !previous) ++runs;
        previous = lit;
    }
    EXPECT_EQ(runs, 3);
    EXPECT_EQ(headless::read_text(0, 0, White), std::string(1, char(246)));
}

TEST_F(Graphics, EveryGlyphButTheBlanksHasPixelsAndReadsBack) {
    for (int code = 0; code < 256; ++code) {
        clear_screen();
        draw_text(100, 100, std::string(1, char(code)), White);
        const bool blank = code == 0 || code == 32 || code == 255;
        EXPECT_EQ(count(White) == 0, blank) << code;
        if (!blank) {
            EXPECT_EQ(headless::read_text(100, 100, White), std::string(1, char(code))) << code;
        }
    }
}

TEST_F(Graphics, PrintLineStartsTopLeftAndMovesDownACellRow) {
    set_text_colour(Green, Black);
    print_line("one");
    print_line("two");
    EXPECT_EQ(headless::read_text(0, 0, Green), "one");
    EXPECT_EQ(headless::read_text(0, 16, Green), "two");
    draw_text(0, 40, "plain");
    EXPECT_EQ(headless::read_text(0, 40, Green), "plain") << "draw_text without a colour";
}

TEST_F(Graphics, OnlyTheOutermostUnlockShowsTheFrame) {
    EXPECT_EQ(headless::frames_shown(), 0);
    lock_screen();
    lock_screen();
    set_pixel(1, 1, Red);
    unlock_screen();
    EXPECT_EQ(headless::frames_shown(), 0);
    EXPECT_NE(headless::shown_frame()[1 * 640 + 1], Red);
    unlock_screen();
    EXPECT_EQ(headless::frames_shown(), 1);
    EXPECT_EQ(headless::shown_frame()[1 * 640 + 1], Red);
    lock_screen();
    set_pixel(1, 1, Green);
    unlock_screen();
    EXPECT_EQ(headless::frames_shown(), 2);
    EXPECT_EQ(headless::shown_frame()[1 * 640 + 1], Green);
}

TEST_F(Graphics, DrawingOutsideALockShowsAtTheNextWait) {
    // A page drawn straight onto the screen appears as soon as the game pauses for it.
    set_pixel(2, 2, Red);
    EXPECT_EQ(headless::frames_shown(), 0);
    sleep_ms(10, SleepKind::Hard);
    EXPECT_EQ(headless::frames_shown(), 1);
    EXPECT_EQ(headless::shown_frame()[2 * 640 + 2], Red);
    // Nothing new drawn: the next wait shows nothing again.
    sleep_ms(10, SleepKind::Hard);
    EXPECT_EQ(headless::frames_shown(), 1);
    // Drawing inside a lock waits for the unlock, however long the game waits meanwhile.
    lock_screen();
    set_pixel(2, 2, Green);
    sleep_ms(10, SleepKind::Hard);
    EXPECT_EQ(headless::frames_shown(), 1);
    EXPECT_EQ(headless::shown_frame()[2 * 640 + 2], Red);
    unlock_screen();
    EXPECT_EQ(headless::frames_shown(), 2);
    EXPECT_EQ(headless::shown_frame()[2 * 640 + 2], Green);
}

TEST_F(Graphics, LoadBmpReadsEitherSeparatorRelativeToTheProgramFolder) {
    const auto folder = temp_folder();
    headless::set_program_folder(folder.string());
    const std::uint32_t pixels[] = {0xFF112233, 0xFF445566, 0xFF778899, 0xFFAABBCC, 0xFFDDEEFF, 0xFF000001};
    const auto data = formats::encode_bmp(3, 2, pixels);
    std::ofstream(folder / "gfx" / "sub" / "p.bmp", std::ios::binary)
        .write(reinterpret_cast<const char*>(data.data()), std::streamsize(data.size()));
    for (const char* path : {"gfx\\sub\\p.bmp", "gfx/sub/p.bmp", "gfx\\sub/p.bmp"}) {
        Image image = create_image(3, 2, 0xFF64FF64);
        load_bmp(path, image);
        ASSERT_EQ(image.width, 3) << path;
        ASSERT_EQ(image.height, 2) << path;
        EXPECT_EQ(image.pixels[0], 0xFF112233u) << path;
        EXPECT_EQ(image.pixels[5], 0xFF000001u) << path;
    }
    std::filesystem::remove_all(folder);
}

// A picture without a transparent pixel is marked opaque when it loads, and a transparent blit
// of it is a plain copy; anything that lets its pixels be written clears the mark.
TEST_F(Graphics, LoadingFindsWhetherAPictureHasTransparentPixels) {
    const auto folder = temp_folder();
    headless::set_program_folder(folder.string());
    struct Case {
        const char* what;
        std::uint32_t corner;  // the last pixel of a 3 x 2 picture
        bool opaque;
    };
    const Case cases[] = {
        {"no magenta", 0xFF000001, true},
        {"one magenta pixel", 0xFFFF00FF, false},
        {"magenta of another alpha", 0x00FF00FF, false},
        {"nearly magenta", 0xFFFF01FF, true},
    };
    for (const Case& c : cases) {
        const std::uint32_t pixels[] = {0xFF112233, 0xFF445566, 0xFF778899, 0xFFAABBCC, 0xFFDDEEFF, c.corner};
        const auto data = formats::encode_bmp(3, 2, pixels);
        std::ofstream(folder / "gfx" / "p.bmp", std::ios::binary)
            .write(reinterpret_cast<const char*>(data.data()), std::streamsize(data.size()));
        Image image = create_image(3, 2, 0xFF64FF64);
        EXPECT_FALSE(image.opaque) << c.what << ": a made picture is not known to be opaque";
        load_bmp("gfx/p.bmp", image);
        EXPECT_EQ(image.opaque, c.opaque) << c.what;
        draw_line(0, 0, 9, 9, Red, LineShape::FilledBox);
        put_image(1, 1, image, BlitMode::Transparent);
        const bool transparent_corner = (c.corner & 0xFFFFFF) == 0xFF00FF;
        EXPECT_EQ(get_pixel(3, 2), transparent_corner ? Red : c.corner) << c.what;
        EXPECT_EQ(get_pixel(1, 1), 0xFF112233u) << c.what;
        ImageInfo info;
        ASSERT_TRUE(image_info(image, info));
        EXPECT_FALSE(image.opaque) << c.what << ": its pixels may now change";
        info.pixels[0] = TransparentColour;
        put_image(1, 1, image, BlitMode::Transparent);
        EXPECT_EQ(get_pixel(1, 1), 0xFF112233u) << c.what << ": the pixel made transparent is skipped";
    }
    std::filesystem::remove_all(folder);
}

TEST_F(Graphics, MissingOrBadBmpLeavesTheImageAsItWas) {
    const auto folder = temp_folder();
    headless::set_program_folder(folder.string());
    std::ofstream(folder / "gfx" / "bad.bmp", std::ios::binary) << "BM this is no picture";
    std::ofstream(folder / "gfx" / "empty.bmp", std::ios::binary);
    for (const char* path : {"gfx\\missing.bmp", "gfx\\bad.bmp", "gfx/empty.bmp", "gfx", ""}) {
        Image image = create_image(32, 32, 0xFF64FF64);
        load_bmp(path, image);
        EXPECT_EQ(image.width, 32) << path;
        EXPECT_EQ(image.height, 32) << path;
        EXPECT_EQ(image.pixels, create_image(32, 32, 0xFF64FF64).pixels) << path;
    }
    std::filesystem::remove_all(folder);
}

TEST_F(Graphics, SaveBmpWritesTheWholeScreen) {
    const auto folder = temp_folder();
    headless::set_program_folder(folder.string());
    draw_line(0, 0, 639, 479, Green, LineShape::FilledBox);
    set_pixel(0, 0, Red);
    set_pixel(639, 479, White);
    ASSERT_TRUE(save_bmp("gfx\\screen.bmp"));
    clear_screen();
    Image back;
    load_bmp("gfx/screen.bmp", back);
    ASSERT_EQ(back.width, 640);
    ASSERT_EQ(back.height, 480);
    EXPECT_EQ(back.pixels[0], Red);
    EXPECT_EQ(back.pixels[479 * 640 + 639], White);
    EXPECT_EQ(back.pixels[1000], Green);
    EXPECT_FALSE(save_bmp("no/such/folder/screen.bmp"));
    std::filesystem::remove_all(folder);
}
