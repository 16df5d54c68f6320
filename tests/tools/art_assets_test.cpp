// The shipped pictures and font picture: what the player sees, decoded the way the game loads them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "formats/bmp.hpp"

namespace {

namespace fs = std::filesystem;

// Decodes the game's pictures from the program folder and measures their pixels against rules for
// size, transparency, palette, seams, animation frames and lettering. A table of pictures drives
// the first three tests, and the later ones name the files they compare. Pictures come in through
// load(), and most checks read them with rgb_at(), which drops the top byte of a pixel. The font
// tests go through load_font(), which first takes the character widths out of the picture's own
// top row. The tests share only constants and load what they need themselves, so they can run in
// any order.
const fs::path kProgram = KELVORA_PROGRAM_DIR;
// Compared with the low 24 bits of a pixel. In a sprite this colour marks the see-through part, so
// it is allowed beside the palette.
constexpr std::uint32_t kMagenta = 0xFF00FF;
// Must appear in no picture. It is missing from kPalette too, so such a pixel fails its own check
// and is also counted as foreign.
constexpr std::uint32_t kLightGreen = 0x64FF64;

// DB32, which holds pure black and pure white.
const std::set<std::uint32_t> kPalette = {
    0x000000, 0x222034, 0x45283c, 0x663931, 0x8f563b, 0xdf7126, 0xd9a066, 0xeec39a, 0xfbf236, 0x99e550, 0x6abe30,
    0x37946e, 0x4b692f, 0x524b24, 0x323c39, 0x3f3f74, 0x306082, 0x5b6ee1, 0x639bff, 0x5fcde4, 0xcbdbfc, 0xffffff,
    0x9badb7, 0x847e87, 0x696a6a, 0x595652, 0x76428a, 0xac3232, 0xd95763, 0xd77bba, 0x8f974a, 0x8a6f30,
};

// Decides the transparency rule: a Tile may hold no magenta at all, a Sprite needs at least 15
// percent of it.
enum Kind { Tile, Sprite };

// The path is relative to kProgram. The size is what the decoded file must have, and it also
// bounds the corner reads in the transparency test.
struct Picture {
    const char* path;
    int width, height;
    Kind kind;
};

// Every picture the game loads, at the size the game creates for it.
const Picture kPictures[] = {
    {"gfx/cursors/outline.bmp", 32, 32, Sprite}, {"gfx/cursors/target.bmp", 32, 32, Sprite},
    {"gfx/outline.bmp", 32, 32, Sprite},         {"gfx/items/move.bmp", 32, 32, Sprite},
    {"gfx/items/ice.bmp", 32, 32, Sprite},       {"gfx/items/health.bmp", 32, 32, Sprite},
    {"gfx/items/flake.bmp", 8, 8, Sprite},       {"gfx/npc/male.bmp", 32, 32, Sprite},
    {"gfx/forest/grass.bmp", 32, 32, Tile},      {"gfx/forest/tree.bmp", 32, 32, Tile},
    {"gfx/forest/barrier.bmp", 32, 32, Tile},    {"gfx/forest/beacon_off.bmp", 32, 32, Tile},
    {"gfx/forest/beacon_on.bmp", 32, 32, Tile},  {"gfx/ship/floor.bmp", 32, 32, Tile},
    {"gfx/ship/wall.bmp", 32, 32, Tile},         {"gfx/ship/barrier.bmp", 32, 32, Tile},
    {"gfx/ship/console.bmp", 32, 32, Tile},      {"gfx/ship/console2.bmp", 32, 32, Tile},
    {"gfx/lava/path.bmp", 32, 32, Tile},         {"gfx/lava/wall.bmp", 32, 32, Tile},
    {"gfx/lava/lava.bmp", 32, 32, Tile},         {"gfx/lava/beacon_off.bmp", 32, 32, Tile},
    {"gfx/lava/beacon_on.bmp", 32, 32, Tile},    {"gfx/ice/path.bmp", 32, 32, Tile},
    {"gfx/ice/wall.bmp", 32, 32, Tile},          {"gfx/ice/barrier.bmp", 32, 32, Tile},
    {"gfx/ice/beacon_off.bmp", 32, 32, Tile},    {"gfx/ice/beacon_on.bmp", 32, 32, Tile},
    {"gfx/player/player.bmp", 32, 32, Sprite},   {"gfx/player/player2.bmp", 32, 32, Sprite},
    {"gfx/arrows/up.bmp", 32, 32, Sprite},       {"gfx/arrows/down.bmp", 32, 32, Sprite},
    {"gfx/arrows/left.bmp", 32, 32, Sprite},     {"gfx/arrows/right.bmp", 32, 32, Sprite},
    {"gfx/arrows/diag.bmp", 32, 32, Sprite},     {"gfx/arrows/diag2.bmp", 32, 32, Sprite},
    {"gfx/enemy/jelly.bmp", 32, 32, Sprite},     {"gfx/enemy/jelly2.bmp", 32, 32, Sprite},
    {"gfx/enemy/spider.bmp", 32, 32, Sprite},    {"gfx/enemy/spider2.bmp", 32, 32, Sprite},
    {"gfx/enemy/elite.bmp", 32, 32, Sprite},     {"gfx/enemy/elite2.bmp", 32, 32, Sprite},
    {"gfx/intro/ship.bmp", 128, 64, Sprite},     {"gfx/intro/grass.bmp", 32, 32, Tile},
    {"gfx/intro/tree.bmp", 32, 32, Sprite},      {"gfx/logo.bmp", 300, 100, Sprite},
};

// A file that cannot be opened gives an empty vector, not an exception; load() relies on this.
std::vector<std::uint8_t> read_file(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// An empty or missing file never reaches the decoder, and the decoder's result is not passed on.
// The caller learns of a failure only from the image's size or pixels, so check those before
// indexing.
formats::Image load(const fs::path& file) {
    const auto bytes = read_file(file);
    formats::Image image;
    if (!bytes.empty()) formats::decode_bmp(bytes.data(), bytes.size(), image);
    return image;
}

// A string literal picks this overload and is taken relative to the program folder; an fs::path
// picks the one above and is used as it stands.
formats::Image load(const char* path) { return load(kProgram / path); }

// Pixels lie row by row: in a picture 32 wide, x 3 and y 2 is index 67. Nothing checks the bounds.
std::uint32_t rgb_at(const formats::Image& image, int x, int y) {
    return image.pixels[std::size_t(y) * std::size_t(image.width) + std::size_t(x)] & 0xFFFFFF;
}

// From 0 to 1: 256 magenta pixels out of 1024 give 0.25. An image without pixels gives 0/0, a NaN,
// which fails the comparisons made with it.
double magenta_share(const formats::Image& image) {
    const auto n = std::count_if(image.pixels.begin(), image.pixels.end(),
                                 [](std::uint32_t p) { return (p & 0xFFFFFF) == kMagenta; });
    return double(n) / double(image.pixels.size());
}

// Mean distance of the colours across the seam between column a and column b (or rows, if rows).
double line_step(const formats::Image& image, int a, int b, bool rows) {
    double sum = 0;
    const int n = rows ? image.width : image.height;
    for (int i = 0; i < n; ++i) {
        const std::uint32_t p = rows ? rgb_at(image, i, a) : rgb_at(image, a, i);
        const std::uint32_t q = rows ? rgb_at(image, i, b) : rgb_at(image, b, i);
        // The channels become int before the subtraction, since an unsigned difference would wrap
        // around. From 0x000000 to 0x222034 the distance is 34 + 32 + 52 = 118.
        for (int shift : {0, 8, 16}) sum += std::abs(int((p >> shift) & 0xFF) - int((q >> shift) & 0xFF));
    }
    // Dividing by the line's length makes steps between rows and between columns comparable; the
    // result lies between 0 and 765.
    return sum / n;
}

// The weights add up to 1, so the mean runs from 0 for black to 255 for white, with magenta pixels
// counted like the others.
double luminance(const formats::Image& image) {
    double sum = 0;
    for (std::uint32_t p : image.pixels) sum += 0.3 * ((p >> 16) & 0xFF) + 0.59 * ((p >> 8) & 0xFF) + 0.11 * (p & 0xFF);
    return sum / double(image.pixels.size());
}

// Covers from_row up to but not including to_row, with the default end cut to the picture's
// height. The size of a is used for both, so b must be at least as large.
int differing_pixels(const formats::Image& a, const formats::Image& b, int from_row = 0, int to_row = 1 << 20) {
    int n = 0;
    for (int y = from_row; y < std::min(a.height, to_row); ++y) {
        for (int x = 0; x < a.width; ++x) n += rgb_at(a, x, y) != rgb_at(b, x, y);
    }
    return n;
}

// Counts the pixels that are magenta in exactly one of the two; a change of colour inside both
// figures adds nothing. b must be at least as large as a.
int silhouette_difference(const formats::Image& a, const formats::Image& b) {
    int n = 0;
    for (int y = 0; y < a.height; ++y) {
        for (int x = 0; x < a.width; ++x) n += (rgb_at(a, x, y) == kMagenta) != (rgb_at(b, x, y) == kMagenta);
    }
    return n;
}

TEST(ArtAssets, EveryPictureExistsAndDecodesAtItsSize) {
    for (const Picture& p : kPictures) {
        SCOPED_TRACE(p.path);
        // A missing file ends the whole test here, while a wrong size below is reported and the
        // loop goes on to the next picture.
        ASSERT_TRUE(fs::exists(kProgram / p.path));
        const formats::Image image = load(p.path);
        EXPECT_EQ(image.width, p.width);
        EXPECT_EQ(image.height, p.height);
    }
}

TEST(ArtAssets, SpritesStandOnMagentaAndTilesAreOpaque) {
    for (const Picture& p : kPictures) {
        SCOPED_TRACE(p.path);
        const formats::Image image = load(p.path);
        // Must come before the pixel reads below, which index by the table's size and would run
        // past the end of a smaller picture.
        ASSERT_EQ(image.pixels.size(), std::size_t(p.width) * std::size_t(p.height));
        if (p.kind == Tile) {
            EXPECT_EQ(magenta_share(image), 0.0) << "a terrain tile would show the black screen through it";
            continue;
        }
        // For 32 x 32 pixels this means at least 154 of the 1024.
        EXPECT_GE(magenta_share(image), 0.15) << "a sprite needs its terrain to show around it";
        const std::string path = p.path;
        // Matches both outline pictures. They are frames, so the middle 16 x 16 pixels are checked
        // for being clear instead of the four corners.
        if (path.find("outline.bmp") != std::string::npos) {
            for (int y = 8; y < 24; ++y) {
                for (int x = 8; x < 24; ++x) EXPECT_EQ(rgb_at(image, x, y), kMagenta) << "the frame's centre is clear";
            }
        } else {
            EXPECT_EQ(rgb_at(image, 0, 0), kMagenta);
            EXPECT_EQ(rgb_at(image, p.width - 1, 0), kMagenta);
            EXPECT_EQ(rgb_at(image, 0, p.height - 1), kMagenta);
            EXPECT_EQ(rgb_at(image, p.width - 1, p.height - 1), kMagenta);
        }
        // An extra demand on top of the sprite checks above: at least 615 of 1024 pixels clear.
        if (path.find("arrows/") != std::string::npos) {
            EXPECT_GE(magenta_share(image), 0.6) << "arrows leave the cell mostly clear";
        }
    }
}

TEST(ArtAssets, EveryColourComesFromThePalette) {
    for (const Picture& p : kPictures) {
        SCOPED_TRACE(p.path);
        const formats::Image image = load(p.path);
        ASSERT_FALSE(image.pixels.empty());
        // A set, so a colour used by hundreds of pixels is reported once, in a single failure for
        // the picture.
        std::set<std::uint32_t> foreign;
        for (std::uint32_t pixel : image.pixels) {
            const std::uint32_t c = pixel & 0xFFFFFF;
            EXPECT_NE(c, kLightGreen);
            if (c != kMagenta && !kPalette.count(c)) foreign.insert(c);
        }
        // The message is built only when the check fails, so begin() is never read from an empty
        // set. The count is written before std::hex takes effect and stays decimal.
        EXPECT_TRUE(foreign.empty()) << foreign.size() << " colours outside the palette, e.g. " << std::hex
                                     << *foreign.begin();
    }
}

// The step across a tile's wrap seam is no larger than the steps inside it, so copies join; on a
// noise texture (not a pattern of plates or stripes) it is also no larger than a typical step.
TEST(ArtAssets, GroundBarriersAndLavaJoinCopiesOfThemselves) {
    // rows_too adds the top/bottom seam to the left/right one; the intro's grass is held only to
    // the latter. noise adds the stricter limit based on the mean step.
    const struct {
        const char* path;
        bool rows_too;
        bool noise;
    } tiles[] = {
        {"gfx/lava/lava.bmp", true, true},     {"gfx/forest/grass.bmp", true, true},
        {"gfx/lava/path.bmp", true, true},     {"gfx/ice/path.bmp", true, true},
        {"gfx/intro/grass.bmp", false, true},  {"gfx/ship/floor.bmp", true, false},
        {"gfx/ship/barrier.bmp", true, false}, {"gfx/forest/barrier.bmp", true, false},
        {"gfx/ice/barrier.bmp", true, false},
    };
    for (const auto& t : tiles) {
        SCOPED_TRACE(t.path);
        const formats::Image image = load(t.path);
        ASSERT_EQ(image.width, 32);
        // The first pass compares columns, for copies side by side; the second compares rows, for
        // copies stacked on each other.
        for (bool rows : {false, true}) {
            if (rows && !t.rows_too) continue;
            double largest = 0, mean = 0;
            // 32 lines have 31 steps between them, from 0-1 to 30-31, hence the division by 31 for
            // the mean.
            for (int i = 0; i + 1 < 32; ++i) {
                const double step = line_step(image, i, i + 1, rows);
                largest = std::max(largest, step);
                mean += step / 31;
            }
            const double seam = line_step(image, 31, 0, rows);
            EXPECT_LE(seam, largest) << (rows ? "top/bottom" : "left/right") << " seam";
            if (t.noise) {
                // With a mean step of 10 the seam may reach 26. The added 1 leaves an almost flat
                // tile a little room.
                EXPECT_LE(seam, 2.5 * mean + 1) << (rows ? "top/bottom" : "left/right") << " seam";
            }
        }
    }
}

TEST(ArtAssets, BlinkingConsoleAndLitBeaconsShowTheirChange) {
    EXPECT_GE(differing_pixels(load("gfx/ship/console.bmp"), load("gfx/ship/console2.bmp")), 100);
    for (const char* area : {"forest", "lava", "ice"}) {
        SCOPED_TRACE(area);
        const auto off = load(kProgram / "gfx" / area / "beacon_off.bmp");
        const auto on = load(kProgram / "gfx" / area / "beacon_on.bmp");
        // luminance() divides by the number of pixels, so both pictures must have some before they
        // are compared.
        ASSERT_FALSE(off.pixels.empty());
        ASSERT_FALSE(on.pixels.empty());
        // The margin of 3 is on the 0 to 255 scale, so a barely visible change does not pass.
        EXPECT_GT(luminance(on), luminance(off) + 3) << "a lit beacon is brighter";
    }
}

TEST(ArtAssets, WalkFramesDifferInTheLegsAndInvadersInTheirOutline) {
    const auto hero = load("gfx/player/player.bmp"), hero2 = load("gfx/player/player2.bmp");
    // Rows 0 to 21 must match exactly; the next check looks at the rows from 22 down, where at
    // least 8 pixels must differ.
    EXPECT_EQ(differing_pixels(hero, hero2, 0, 22), 0) << "the head and body stay put";
    EXPECT_GE(differing_pixels(hero, hero2, 22), 8) << "the legs move";
    const char* kinds[] = {"jelly", "spider", "elite"};
    std::vector<formats::Image> frames;
    for (const char* kind : kinds) {
        const auto a = load(kProgram / "gfx/enemy" / (std::string(kind) + ".bmp"));
        const auto b = load(kProgram / "gfx/enemy" / (std::string(kind) + "2.bmp"));
        EXPECT_GE(differing_pixels(a, b), 20) << kind << " has two frames";
        // Keeps the first frame of each kind in the order of kinds: 0 jelly, 1 spider, 2 elite.
        // The size checks at the end of the test index by that order.
        frames.push_back(a);
    }
    // Compares each pair once: jelly with spider, jelly with elite, spider with elite.
    for (int i = 0; i < 3; ++i) {
        for (int j = i + 1; j < 3; ++j)
            EXPECT_GE(silhouette_difference(frames[i], frames[j]), 150) << kinds[i] << " / " << kinds[j];
    }
    // the hero's suit colour is the hero's alone
    std::map<std::uint32_t, int> counts;
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 32; ++x) counts[rgb_at(hero, x, y)]++;
    }
    // The background must go before the maximum is taken, or it could win as the most frequent
    // colour. What remains are the figure's own colours, and the most used of them counts as the
    // suit.
    counts.erase(kMagenta);
    const auto suit =
        std::max_element(counts.begin(), counts.end(), [](auto& a, auto& b) { return a.second < b.second; })->first;
    for (const char* kind : {"jelly", "jelly2", "spider", "spider2", "elite", "elite2"}) {
        const auto enemy = load(kProgram / "gfx/enemy" / (std::string(kind) + ".bmp"));
        // ASSERT stops at the first matching pixel, which avoids one message for each pixel of
        // that colour.
        for (std::uint32_t p : enemy.pixels) ASSERT_NE(p & 0xFFFFFF, suit) << kind << " wears the hero's colour";
    }
    // The number of pixels that are not magenta, 1024 being 32 x 32. A jelly of 400 pixels needs
    // an elite of more than 480.
    const auto size = [](const formats::Image& image) { return (1.0 - magenta_share(image)) * 1024; };
    EXPECT_GT(size(frames[2]), size(frames[0]) * 1.2) << "the elite is larger than the jelly";
    EXPECT_GT(size(frames[2]), size(frames[1]) * 1.2) << "the elite is larger than the spider";
}

// The picture carries its own header: the pixels of row 0 hold bytes, and the glyphs stand in the
// rows below, one cell after another. widths and starts are indexed by character code minus 32.
struct Font {
    formats::Image image;
    std::vector<int> widths;  // characters 32..126
    // Left edge of each character's cell, the sum of all the widths before it.
    std::vector<int> starts;
    // Four header bytes are packed in a pixel, lowest first: byte 5 is in pixel 1, shifted down by
    // 8 bits.
    std::uint8_t byte(std::size_t i) const { return std::uint8_t(image.pixels[i / 4] >> (8 * (i % 4))); }
    // Compares all 32 bits, unlike rgb_at(), so magenta with a top byte other than 0 counts as
    // ink.
    bool ink(int x, int y) const {
        return image.pixels[std::size_t(y) * std::size_t(image.width) + std::size_t(x)] != 0x00FF00FF;
    }
    // Glyph rows (1..23) holding ink in the character's cell.
    std::pair<int, int> ink_rows(char c) const {
        // These values stay when the cell has no ink, so a bottom of -1 tells an empty glyph. c
        // must lie in 32 to 126.
        int top = 99, bottom = -1;
        const int i = c - 32;
        // Starts at row 1 because the header bytes in row 0 would be taken for ink.
        for (int y = 1; y < image.height; ++y) {
            for (int x = starts[std::size_t(i)]; x < starts[std::size_t(i)] + widths[std::size_t(i)]; ++x) {
                if (ink(x, y)) {
                    top = std::min(top, y);
                    bottom = std::max(bottom, y);
                }
            }
        }
        return {top, bottom};
    }
};

Font load_font() {
    Font f;
    f.image = load("fonts/arial_16_white.bmp");
    // The header is 3 bytes and 95 widths, 98 in all, which fill 25 pixels. A narrower picture
    // leaves widths and starts empty, so tests check the picture or widths.size() before indexing.
    if (f.image.width < 25) return f;
    int pen = 0;
    for (int c = 32; c <= 126; ++c) {
        f.starts.push_back(pen);
        // The widths follow the three leading bytes in character order: 'A', code 65, has its
        // width in byte 36.
        f.widths.push_back(f.byte(std::size_t(3 + c - 32)));
        pen += f.widths.back();
    }
    return f;
}

TEST(ArtAssets, FontPictureHasTheHeaderAndAGlyphForEveryCharacter) {
    const Font f = load_font();
    // These two stop the test on a mismatch, since the checks below index header bytes, widths and
    // pixels of a picture of this size.
    ASSERT_EQ(f.image.width, 1073);
    ASSERT_EQ(f.image.height, 24);
    EXPECT_EQ(f.byte(0), 0) << "format version";
    EXPECT_EQ(f.byte(1), 32) << "first character";
    EXPECT_EQ(f.byte(2), 126) << "last character";
    EXPECT_LE(f.starts.back() + f.widths.back(), f.image.width) << "the glyphs fit the picture";
    for (int c = 32; c <= 126; ++c) {
        SCOPED_TRACE(std::string("character ") + char(c));
        EXPECT_GT(f.widths[std::size_t(c - 32)], 0);
        // A space needs a width but no ink; every other character must have at least one glyph
        // pixel.
        if (c != ' ') {
            EXPECT_GE(f.ink_rows(char(c)).second, 1) << "no glyph pixel";
        }
    }
    // hard-edged: only white ink and the exact transparent value, never a grey edge
    for (int y = 1; y < f.image.height; ++y) {
        for (int x = 0; x < f.image.width; ++x) {
            const std::uint32_t p = f.image.pixels[std::size_t(y) * 1073 + std::size_t(x)];
            // The transparent value must match in all 32 bits, while white is accepted with any
            // top byte.
            ASSERT_TRUE(p == 0x00FF00FF || (p & 0xFFFFFF) == 0xFFFFFF)
                << std::hex << p << " at " << std::dec << x << "," << y;
        }
    }
}

TEST(ArtAssets, FontLettersShareABaselineAndReadAtSixteenPixels) {
    const Font f = load_font();
    // 126 - 32 + 1 = 95 characters; without them the lookups below would run past the vectors.
    ASSERT_EQ(f.widths.size(), 95u);
    // The lowest ink row of 'x' is the reference that the heights and descenders below are
    // measured from.
    const int baseline = f.ink_rows('x').second;
    for (char c : std::string("abcdehkmnorsuvwxzABCDEHKMNORSUVWXZ0123456789.!")) {
        EXPECT_EQ(f.ink_rows(c).second, baseline) << c << " sits on the baseline";
    }
    // The tail must reach at least two rows below the baseline, so one stray row is not enough.
    for (char c : std::string("gjpqy")) EXPECT_GT(f.ink_rows(c).second, baseline + 1) << c << " descends";
    // Both end rows count, hence the 1: an H from row 5 to row 16 is 12 pixels high.
    const int cap = baseline - f.ink_rows('H').first + 1;
    EXPECT_GE(cap, 10);
    EXPECT_LE(cap, 13);
    // The top of 'x' is at least 6 rows above the baseline row, which makes the letter at least 7
    // rows high.
    EXPECT_LT(f.ink_rows('x').first, baseline - 5) << "x-height";
    EXPECT_GT(f.ink_rows('x').first, f.ink_rows('H').first) << "lower case is shorter than capitals";
    // proportional: i narrower than m, and a sentence of the title menu fits the screen
    EXPECT_LT(f.widths['i' - 32] * 2, f.widths['m' - 32]);
    // Adds up the cell widths, as the glyphs follow each other without extra spacing. The limits
    // catch widths that are too large as well as too small.
    int sentence = 0;
    for (char c : std::string("...you suddenly pick up a distress call from the planet Kelvora!"))
        sentence += f.widths[std::size_t(c - 32)];
    EXPECT_LT(sentence, 600);
    EXPECT_GT(sentence, 350);
}

}  // namespace
