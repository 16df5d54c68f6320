// Both fonts on UTF-8 text, with the game's own data: letters draw their glyphs at the widths
// measured, what has no glyph draws the hollow box, wrapping cuts between letters, and the
// glyphs the game drew before letters came are pixel for pixel the same.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "formats/font_8x16.hpp"
#include "formats/utf8.hpp"
#include "platform/colours.hpp"
#include "platform/graphics.hpp"
#include "support/headless.hpp"
#include "ui/bitmap_font.hpp"
#include "ui/widgets.hpp"

namespace {

constexpr platform::Colour Paper = 0xFF102030;
constexpr int X = 40, Y = 100;

struct Font {
    const char* name;
    std::function<int(std::string_view)> measure;
    std::function<void(int, int, std::string_view)> draw;
};

const Font Fonts[] = {
    {"8x16", platform::text_width, [](int x, int y, std::string_view t) { platform::draw_text(x, y, t, platform::White); }},
    {"bitmap", ui::font_text_width, ui::draw_font_text},
};

class Letters : public ::testing::Test {
  protected:
    void SetUp() override {
        headless::reset(1);
        ui::load_font();
        ui::tint_font(255, 255, 255);
        paper();
    }
    static void paper() { platform::draw_line(0, 0, 639, 479, Paper, platform::LineShape::FilledBox); }
    // The band of rows the fonts draw in, as pixels.
    static std::vector<platform::Colour> band() {
        std::vector<platform::Colour> pixels;
        for (int y = Y; y < Y + 24; ++y)
            for (int x = 0; x < 640; ++x) pixels.push_back(platform::get_pixel(x, y));
        return pixels;
    }
    static std::vector<platform::Colour> drawn(const Font& font, std::string_view text) {
        paper();
        font.draw(X, Y, text);
        return band();
    }
};

std::vector<std::string> units_of(std::string_view text) {
    std::vector<std::string> units;
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t length = std::size_t(formats::text_unit(text, at).length);
        units.emplace_back(text.substr(at, length));
        at += length;
    }
    return units;
}

// Words of the languages the game is translated into; every letter has a glyph of its own.
const char* const Words[] = {"\xC5\xB9" "d\xC5\xBA" "b\xC5\x82" "o",         // Źdźbło
                             "\xD2\x90\xD0\xB0\xD0\xBD\xD0\xBE\xD0\xBA",     // Ґанок
                             "Zo\xC3\xAB \xC2\xB7 7",                         // Zoë · 7
                             "\xC4\x98\xC5\xBB\xD0\x87\xC3\x89 \xE2\x80\x9E" "a\xE2\x80\x9D \xE2\x80\x94 \xE2\x80\xA6"};

TEST_F(Letters, AWordDrawsItsOwnGlyphsAtTheMeasuredWidth) {
    const std::string replacement = "\xEF\xBF\xBD";
    for (const Font& font : Fonts) {
        const std::vector<platform::Colour> box = drawn(font, replacement);
        const int box_width = font.measure(replacement);
        for (const char* word : Words) {
            SCOPED_TRACE(std::string(font.name) + ": " + word);
            const std::vector<platform::Colour> whole = drawn(font, word);
            // The word is its letters one after another, each advancing by its measured width.
            paper();
            int pen = X;
            for (const std::string& letter : units_of(word)) {
                font.draw(pen, Y, letter);
                pen += font.measure(letter);
            }
            EXPECT_EQ(band(), whole);
            EXPECT_EQ(pen - X, font.measure(word));
            for (int y = 0; y < 24; ++y)
                for (int x = 0; x < 640; ++x)
                    if (whole[std::size_t(y * 640 + x)] != Paper) {
                        ASSERT_GE(x, X);
                        ASSERT_LT(x, X + font.measure(word));
                    }
            for (const std::string& letter : units_of(word)) {
                if (letter == " ") continue;
                const std::vector<platform::Colour> alone = drawn(font, letter);
                EXPECT_NE(alone, std::vector<platform::Colour>(alone.size(), Paper)) << letter << " draws nothing";
                EXPECT_TRUE(alone != box || font.measure(letter) != box_width) << letter << " draws the box";
            }
        }
    }
}

TEST_F(Letters, ACodePointWithoutAGlyphDrawsTheBoxAndMeasuresAsIt) {
    for (const Font& font : Fonts) {
        SCOPED_TRACE(font.name);
        const std::string box = "\xEF\xBF\xBD";
        for (const std::string missing : {"\xE4\xB8\xAD", "\xF0\x9F\x98\x80", "\xD7\x90"}) {  // 中, 😀, א
            EXPECT_EQ(drawn(font, missing), drawn(font, box)) << missing;
            EXPECT_EQ(font.measure(missing), font.measure(box)) << missing;
            EXPECT_GT(font.measure(missing), 0);
        }
    }
}

// Bytes outside well-formed sequences draw as they always have: the 8x16 font's code page 437
// glyph of the byte, the bitmap font nothing.
TEST_F(Letters, BytesOutsideSequencesDrawAsBefore) {
    struct Case {
        std::string text;
        std::vector<int> cp437;  // the 8x16 font's glyph of each byte
    };
    const Case cases[] = {
        {" \x1A ", {' ', 0x1A, ' '}}, {"6 \xF6 3", {'6', ' ', 0xF6, ' ', '3'}}, {"\xC3", {0xC3}},
        {"\xE2\x80", {0xE2, 0x80}},   {"\xC0\xAF", {0xC0, 0xAF}},                {"\xED\xA0\x80", {0xED, 0xA0, 0x80}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(platform::text_width(c.text), 8 * int(c.cp437.size()));
        paper();
        platform::draw_text(X, Y, c.text, platform::White);
        for (std::size_t i = 0; i < c.cp437.size(); ++i)
            for (int row = 0; row < formats::GlyphHeight; ++row)
                for (int col = 0; col < formats::GlyphWidth; ++col) {
                    const bool ink = formats::Font8x16[c.cp437[i]][row] & (0x80u >> col);
                    ASSERT_EQ(platform::get_pixel(X + 8 * int(i) + col, Y + row), ink ? platform::White : Paper);
                }
        int bitmap_width = 0;
        for (char byte : c.text)
            if (static_cast<unsigned char>(byte) < 0x80) bitmap_width += ui::font_text_width(std::string(1, byte));
        EXPECT_EQ(ui::font_text_width(c.text), bitmap_width);
    }
}

TEST(LettersWrap, ALongSentenceIsCutBetweenLettersWithinTheWidth) {
    // "Źdźbło trawy – Ґанок, їжак і євшан-зілля – Zoë · 7 … « Ça va ? »", written three times.
    std::string sentence;
    for (int i = 0; i < 3; ++i)
        sentence += "\xC5\xB9" "d\xC5\xBA" "b\xC5\x82" "o trawy \xE2\x80\x93 \xD2\x90\xD0\xB0\xD0\xBD\xD0\xBE\xD0\xBA, "
                    "\xD1\x97\xD0\xB6\xD0\xB0\xD0\xBA \xD1\x96 \xD1\x94\xD0\xB2\xD1\x88\xD0\xB0\xD0\xBD-\xD0\xB7\xD1\x96"
                    "\xD0\xBB\xD0\xBB\xD1\x8F \xE2\x80\x93 Zo\xC3\xAB \xC2\xB7 7 \xE2\x80\xA6 \xC2\xAB \xC3\x87" "a va ? \xC2\xBB ";
    for (std::size_t columns : {1u, 7u, 20u, 68u}) {
        SCOPED_TRACE(columns);
        std::string joined;
        std::size_t lines = 0;
        for (std::string_view rest = sentence; !rest.empty(); ++lines) {
            const std::string_view line = ui::line_of(rest, columns);
            ASSERT_FALSE(line.empty());
            EXPECT_LE(platform::text_width(line), int(columns) * formats::GlyphWidth);
            // Every letter of the line whole: no byte left standing alone.
            for (std::size_t at = 0; at < line.size();) {
                const formats::TextUnit unit = formats::text_unit(line, at);
                EXPECT_TRUE(unit.length > 1 || unit.code < 0x80) << "a sequence split at byte " << at;
                at += std::size_t(unit.length);
            }
            joined += line;
            rest.remove_prefix(line.size());
        }
        EXPECT_EQ(joined, sentence);
        EXPECT_EQ(lines, (formats::text_units(sentence) + columns - 1) / columns);
    }
}

// FNV-1a of the bytes.
std::uint64_t digest(const std::uint8_t* bytes, std::size_t size) {
    std::uint64_t hash = 0xCBF29CE484222325ull;
    for (std::size_t i = 0; i < size; ++i) hash = (hash ^ bytes[i]) * 0x100000001B3ull;
    return hash;
}

// The glyphs the game drew before it had letters, as they were made: the 256 of the 8x16 table
// and the whole ASCII font picture. The letters went into new data beside them.
TEST(LettersBesideTheOldGlyphs, TheOldGlyphsAreUnchanged) {
    EXPECT_EQ(digest(&formats::Font8x16[0][0], sizeof formats::Font8x16), 0x1FD542D80C26D218ull);
    const std::filesystem::path picture = std::filesystem::path(KELVORA_PROGRAM_DIR) / "fonts/arial_16_white.bmp";
    std::ifstream in(picture, std::ios::binary);
    const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
    ASSERT_FALSE(bytes.empty());
    EXPECT_EQ(digest(bytes.data(), bytes.size()), 0x35592BC18C4868D6ull);
}

// The 8x16 letters in code point order; a character of code page 437 has its Font8x16 glyph.
TEST(LettersBesideTheOldGlyphs, TheLettersTableIsSortedAndAgreesWithCodePage437) {
    for (int i = 1; i < formats::Letters8x16Count; ++i)
        ASSERT_LT(formats::Letters8x16[i - 1].code, formats::Letters8x16[i].code) << i;
    const std::pair<char32_t, int> cp437[] = {{0xE9, 0x82}, {0xC7, 0x80}, {0xB7, 0xFA}, {0xA0, 0xFF}, {0x263A, 1}};
    for (const auto& [code, byte] : cp437) {
        const std::uint8_t* rows = formats::letter_glyph_8x16(code);
        ASSERT_NE(rows, nullptr) << std::hex << unsigned(code);
        EXPECT_TRUE(std::equal(rows, rows + formats::GlyphHeight, formats::Font8x16[byte])) << std::hex << unsigned(code);
    }
    std::vector<char32_t> wanted = {0x490, 0x491, 0x2013, 0x2014, 0x2018, 0x2019, 0x201A, 0x201C, 0x201D, 0x201E, 0x2026, 0x2212};
    for (char32_t c = 0xA0; c <= 0x17F; ++c) wanted.push_back(c);
    for (char32_t c = 0x400; c <= 0x45F; ++c) wanted.push_back(c);
    for (char32_t code : wanted) EXPECT_NE(formats::letter_glyph_8x16(code), nullptr) << std::hex << unsigned(code);
}

}  // namespace
