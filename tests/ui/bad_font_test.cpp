// The bitmap font on pictures that lie about their widths and range, are too short, or are
// missing: measuring, tinting and drawing stay inside the picture, its header and the screen.
#include "ui/bitmap_font.hpp"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "font_fixture.hpp"
#include "formats/bmp.hpp"
#include "platform/colours.hpp"
#include "platform/graphics.hpp"
#include "support/headless.hpp"
#include "ui/widgets.hpp"

namespace {

using Bytes = std::vector<std::uint8_t>;

constexpr std::uint32_t Screen = 0xFF102030;
constexpr std::uint32_t Tinted = 0x00C0C0C0;  // tint 192, 192, 192 with alpha 0, as drawn

Bytes encoded(const platform::Image& image) {
    return formats::encode_bmp(image.width, image.height, image.pixels.data());
}

Bytes font_file(const fixture::FontSpec& spec) { return encoded(fixture::make_font(spec)); }

fixture::FontSpec spec_of(int width, int height, int first, int last, int fixed_width = 0, int version = 0) {
    fixture::FontSpec spec;
    spec.width = width;
    spec.height = height;
    spec.first = first;
    spec.last = last;
    spec.fixed_width = fixed_width;
    spec.version = version;
    return spec;
}

// The counter is an int because a char could never reach 256. Where char is signed, the codes from
// 128 up are negative, which tests how the font turns a character into an index. The zero
// character is part of the string too.
std::string every_character() {
    std::string all;
    for (int c = 0; c < 256; ++c) all += char(c);
    return all;
}

// The file is a function, so each call builds fresh bytes, and an empty result stands for a
// missing file.
struct Case {
    const char* name;
    std::function<std::optional<Bytes>()> file;  // nullopt: no file at all
    int image_width;                             // FontImage after load_font
    int image_height;
    std::string probe;  // drawn at (100, 100)
    int probe_width;    // font_text_width(probe)
    int probe_ink;      // pixels the probe paints
};

// Ink is counted as columns times rows. A glyph of width w paints w - 1 columns, as its last one
// is clear, and a picture 24 high has 23 glyph rows below the header row. In the range 0 to 255
// with width 5, character 59 starts at column 295 and just fits in 300, giving 4 * 23, while 60
// starts at 300 and paints nothing.
std::vector<Case> cases() {
    // Cases without a fixed width expect the fixture's own width for 'A'.
    const int a = fixture::glyph_width('A');
    return {
        // 100 columns hold 11 glyphs of 9 and one column of '+' (offset 99); the rest lie past it.
        {"widths adding up past the picture's width", [] { return font_file(spec_of(100, 24, 32, 126, 9)); }, 100, 24,
         "+,~", 27, 1 * 23},
        {"last below first: no character at all", [] { return font_file(spec_of(1073, 24, 100, 50, 6)); }, 1073, 24,
         "Abd~", 0, 0},
        {"range up to 255 from 200", [] { return font_file(spec_of(1073, 24, 200, 255, 4)); }, 1073, 24,
         std::string(1, char(255)) + char(200), 8, 2 * 3 * 23},
        {"range 0 to 255 past the picture", [] { return font_file(spec_of(300, 24, 0, 255, 5)); }, 300, 24,
         std::string(1, char(59)) + char(60) + char(255), 15, 4 * 23},
        {"a picture of one row: widths but no glyphs", [] { return font_file(spec_of(1073, 1, 32, 126)); }, 1073, 1,
         "A", a, 0},
        {"a picture of two rows: glyphs one pixel high", [] { return font_file(spec_of(1073, 2, 32, 126)); }, 1073, 2,
         "A", a, a - 1},
        {"a picture of 0 rows is refused: the font stays magenta",
         [] {
             Bytes bytes = font_file(spec_of(4, 1, 32, 126));
             // A BMP keeps its height as four bytes at offset 22: 14 bytes of file header, then 8
             // into the info header. Clearing them makes the height 0 and leaves the rest as
             // encoded.
             for (int i = 0; i < 4; ++i) bytes[22 + std::size_t(i)] = 0;
             return std::optional<Bytes>(bytes);
         },
         // magenta read as header bytes: first 0, last 255, width bytes FF, FF, 00, FF in turn
         1073, 24, "Kelvora!", 6 * 255, 0},
        {"a missing file: the font stays magenta", [] { return std::optional<Bytes>(); }, 1073, 24, "A", 255, 0},
        {"a file that is not a picture",
         [] {
             // The signature is right but the file ends inside the header. In the magenta header
             // the width is 0 for codes that leave 2 when divided by 4, and 255 otherwise; 'A' is
             // 65, which leaves 1, hence 255.
             return std::optional<Bytes>(Bytes{'B', 'M', 1, 2, 3});
         },
         1073, 24, "A", 255, 0},
        {"characters outside the range have no width and no glyph",
         [] { return font_file(spec_of(1073, 24, 65, 70, 6)); }, 1073, 24,
         std::string("\x01 @G~") + char(127) + char(200) + "B", 6, 5 * 23},
        {"version 1: measured but never drawn", [] { return font_file(spec_of(1073, 24, 32, 126, 0, 1)); }, 1073, 24,
         "A", a, 0},
        {"a header one pixel wide: only the first character's width",
         [] { return font_file(spec_of(1, 24, 32, 126, 1)); }, 1, 24, " A", 1, 0},
    };
}

class BadFont : public ::testing::Test {
  protected:
    void SetUp() override {
        headless::reset(1);
        // The process id keeps test processes running side by side out of each other's folders. A
        // folder left over under the same id is emptied before use.
        folder = std::filesystem::temp_directory_path() / ("kelvora_bad_font_" + std::to_string(::getpid()));
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder / "fonts");
        headless::set_program_folder(folder.string());
        platform::set_text_colour(platform::White, platform::Black);
    }
    void TearDown() override { std::filesystem::remove_all(folder); }
    void install(const std::optional<Bytes>& bytes) {
        // The old picture goes first, or a case without a file would load the picture of the case
        // before it.
        std::filesystem::remove(folder / "fonts" / "arial_16_white.bmp");
        if (!bytes) return;
        std::ofstream file(folder / "fonts" / "arial_16_white.bmp", std::ios::binary);
        file.write(reinterpret_cast<const char*>(bytes->data()), std::streamsize(bytes->size()));
    }
    std::filesystem::path folder;
};

// Each case installs its file, loads it, measures, tints and draws, in that order, since the font
// and the screen carry over from one case to the next.
TEST_F(BadFont, MeasuresTintsAndDrawsOnlyWhatThePictureHolds) {
    const std::string all = every_character();
    for (const Case& c : cases()) {
        SCOPED_TRACE(c.name);
        install(c.file());
        // KELVORA_FONT_SEEDS=DIR also writes each row's picture there, as fuzz seeds.
        if (const char* seeds = std::getenv("KELVORA_FONT_SEEDS"); seeds != nullptr && c.file()) {
            std::string name = c.name;
            // Case names hold spaces, colons and apostrophes, so everything but letters and digits
            // becomes an underscore: "range up to 255 from 200" turns into
            // "range_up_to_255_from_200".
            for (char& ch : name)
                if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
            std::ofstream(std::string(seeds) + "/" + name + ".bmp", std::ios::binary)
                .write(reinterpret_cast<const char*>(c.file()->data()), std::streamsize(c.file()->size()));
        }
        ui::load_font();
        // A wrong size has to stop the test here, because the header copy below takes image_width
        // pixels from the front of the picture.
        ASSERT_EQ(ui::FontImage.width, c.image_width);
        ASSERT_EQ(ui::FontImage.height, c.image_height);
        // The character widths are stored as bytes in this first row, so a tint that touched it
        // would change how text is measured.
        const std::vector<std::uint32_t> header(ui::FontImage.pixels.begin(),
                                                ui::FontImage.pixels.begin() + c.image_width);
        const int all_width = ui::font_text_width(all);
        EXPECT_EQ(ui::font_text_width(c.probe), c.probe_width);

        // Wipes the ink that the edge drawing of the previous case left behind, which would
        // otherwise be counted again.
        platform::draw_line(0, 0, 639, 479, Screen, platform::LineShape::FilledBox);
        ui::tint_font(192, 192, 192);
        // The second tint meets glyphs that already have the colour, and must leave the header
        // alone as well.
        ui::tint_font(192, 192, 192);
        EXPECT_TRUE(std::equal(header.begin(), header.end(), ui::FontImage.pixels.begin())) << "header row changed";
        EXPECT_EQ(ui::font_text_width(all), all_width);
        EXPECT_EQ(headless::read_text(0, 0, platform::White, 12), "") << "no message for a bad picture";

        ui::draw_font_text(100, 100, c.probe);
        // The whole screen is counted, so tinted ink in a wrong place raises the total wherever it
        // lands.
        EXPECT_EQ(headless::count_pixels(0, 0, 639, 479, Tinted), c.probe_ink);
        EXPECT_EQ(headless::count_pixels(0, 0, 99, 479, Screen), 100 * 480) << "ink left of the pen";

        // every character, at the edges and past them: nothing read or written outside
        ui::draw_font_text(0, 0, all);
        // These calls have no expectation of their own; a bad access would show as a crash or a
        // sanitizer report. With the magenta font the text is 192 * 255 = 48960 wide, so from
        // -5000 it runs across the whole screen, and from -100000 it ends before reaching it.
        ui::draw_font_text(-5000, -10, all);
        ui::draw_font_text(630, 470, all);
        ui::draw_font_text(100000, 100000, all);
        ui::draw_font_text(-100000, 479, all);
        // Text wider than the screen gets a negative start when centred.
        ui::draw_font_text_centred(232, all);
        ui::draw_font_text_centred(-100000, all);
    }
}

// The one failure the font reports: a tint before the picture exists. Measuring and drawing
// such a font are safe and show nothing.
TEST_F(BadFont, TintBeforeThePictureExistsReportsFontError) {
    // The font is a global that may still hold the picture of an earlier test, so it is emptied
    // here; SetUp does not load one.
    ui::FontImage = platform::Image{};
    platform::clear_screen();
    ui::tint_font(255, 255, 255);
    EXPECT_EQ(headless::read_text(0, 0, platform::White), "Font error!");
    EXPECT_EQ(headless::read_text(0, 16, platform::White), "w:0 h:0 pitch:0");
    EXPECT_EQ(ui::font_text_width(every_character()), 0);
    ui::draw_font_text(10, 40, every_character());
    ui::draw_font_text_centred(100, every_character());
    // Counting starts at row 40, below the two message lines at 0 and 16, and covers both places
    // where text was drawn. That leaves 440 rows, which must all still be black.
    EXPECT_EQ(headless::count_pixels(0, 40, 639, 479, 0xFF000000), 640 * 440);
}

// A letters' picture of the given width: the header's first pixel says `version` and `count`,
// then one pixel a glyph (code point, width); each glyph a solid block of its columns.
Bytes letters_file(int width, int version, int count, const std::vector<std::pair<char32_t, int>>& glyphs) {
    platform::Image image = platform::create_image(width, 24, 0xFFFF00FF);
    image.pixels[0] = std::uint32_t(version) | std::uint32_t(count) << 8;
    int x = 0;
    for (std::size_t i = 0; i < glyphs.size() && int(i) + 1 < width; ++i) {
        image.pixels[i + 1] = std::uint32_t(glyphs[i].first) | std::uint32_t(glyphs[i].second) << 24;
        for (int row = 1; row < 24; ++row)
            for (int col = x; col < std::min(width, x + glyphs[i].second); ++col)
                image.pixels[std::size_t(row) * std::size_t(width) + std::size_t(col)] = 0xFFFFFFFF;
        x += glyphs[i].second;
    }
    return encoded(image);
}

// Broken letters' pictures: a letter measures as it draws, draws only what the picture holds,
// and falls back to the hollow box's glyph, then to the ASCII font's question mark.
TEST_F(BadFont, LettersPictureDrawsOnlyWhatItHolds) {
    const std::string probe = "\xC5\xB9\xE4\xB8\xAD";  // Ź, which the pictures have, and 中, which none has
    struct LettersCase {
        const char* name;
        std::optional<Bytes> file;
        int width, ink;      // of the letters' own glyphs
        int question_marks;  // drawn instead, from the ASCII font
    };
    const std::vector<LettersCase> cases = {
        {"no letters' picture", std::nullopt, 0, 0, 2},
        {"whole", letters_file(8, 1, 2, {{0x179, 5}, {0xFFFD, 3}}), 8, 8 * 23, 0},
        {"not a letters' picture (version 0)", letters_file(8, 0, 2, {{0x179, 5}, {0xFFFD, 3}}), 0, 0, 2},
        {"out of order after the first", letters_file(12, 1, 3, {{0x179, 5}, {0x100, 4}, {0xFFFD, 3}}), 5, 5 * 23, 1},
        {"widths past the picture", letters_file(6, 1, 2, {{0x179, 5}, {0xFFFD, 3}}), 8, 6 * 23, 0},
        {"count past the picture", letters_file(3, 1, 1000, {{0x179, 2}, {0xFFFD, 1}}), 3, 3 * 23, 0},
        {"zero widths", letters_file(4, 1, 2, {{0x179, 0}, {0xFFFD, 0}}), 0, 0, 0},
    };
    install(font_file(fixture::FontSpec{}));
    ui::load_font();
    ui::tint_font(192, 192, 192);
    const int question_width = ui::font_text_width("?");
    platform::draw_line(0, 0, 639, 479, Screen, platform::LineShape::FilledBox);
    ui::draw_font_text(100, 100, "?");
    const int question_ink = headless::count_pixels(0, 0, 639, 479, Tinted);
    ASSERT_GT(question_ink, 0);
    for (const LettersCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove(folder / "fonts" / "arial_16_letters.bmp");
        if (c.file) {
            std::ofstream file(folder / "fonts" / "arial_16_letters.bmp", std::ios::binary);
            file.write(reinterpret_cast<const char*>(c.file->data()), std::streamsize(c.file->size()));
        }
        ui::load_font();
        ui::tint_font(192, 192, 192);
        EXPECT_EQ(ui::font_text_width(probe), c.width + c.question_marks * question_width);
        platform::draw_line(0, 0, 639, 479, Screen, platform::LineShape::FilledBox);
        ui::draw_font_text(100, 100, probe);
        EXPECT_EQ(headless::count_pixels(0, 0, 639, 479, Tinted), c.ink + c.question_marks * question_ink);
        EXPECT_EQ(headless::count_pixels(0, 0, 99, 479, Screen), 100 * 480) << "ink left of the pen";
        ui::draw_font_text(630, 470, probe);
        ui::draw_font_text(-100000, -5, probe);
    }
}

}  // namespace
