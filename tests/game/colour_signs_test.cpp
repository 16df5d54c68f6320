// Colour is never the only sign: every pair of colours that carries two meanings on the game's
// screens (the golden frames) is measured as people with protanopia, deuteranopia and
// tritanopia see it (Machado et al. 2009 at severity 1.0), by CIEDE2000. Under the threshold the
// two meanings are hard to tell apart, and the game must show them another way: the marks choice
// draws a tick beside each right answer and a cross beside each wrong one.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "actors/enemies.hpp"
#include "challenges/duels.hpp"
#include "challenges/teleport_puzzle.hpp"
#include "challenges/terminal_puzzle.hpp"
#include "game/player_bot.hpp"
#include "platform/colours.hpp"
#include "platform/input.hpp"
#include "png_file.hpp"
#include "support/colour_vision.hpp"
#include "support/headless.hpp"

namespace {

using support::Vision;

// Two colours closer than this (CIEDE2000), as some reader sees them, are two meanings told
// apart by colour too weakly: the game's signs are 8 x 16 text and thin lines, where a difference
// of 20 is about the least that reads at a glance (a difference of 2 is only just noticeable on
// large patches).
constexpr double Threshold = 20;

// Sharma, Wu and Dalal (2005), the CIEDE2000 test data: pairs 1, 2, 7, 13, 17 and 25.
TEST(ColourVision, TheDifferenceIsCiede2000) {
    struct Pair {
        support::Lab one, two;
        double difference;
    };
    const Pair pairs[] = {
        {{50, 2.6772, -79.7751}, {50, 0, -82.7485}, 2.0425},
        {{50, 3.1571, -77.2803}, {50, 0, -82.7485}, 2.8615},
        {{50, 0, 0}, {50, -1, 2}, 2.3669},
        {{50, 2.49, -0.001}, {50, -2.49, 0.0009}, 7.1792},
        {{50, 2.5, 0}, {73, 25, -18}, 27.1492},
        {{60.2574, -34.0099, 36.2677}, {60.4626, -34.1751, 39.4387}, 1.2644},
    };
    for (const Pair& p : pairs) EXPECT_NEAR(support::ciede2000(p.one, p.two), p.difference, 0.0001);
}

TEST(ColourVision, TheSimulationKeepsGreysAndLosesWhatEachVisionLoses) {
    for (Vision v : support::AllVisions)
        for (std::uint32_t grey : {0xFF000000u, 0xFF646464u, 0xFFFFFFFFu})
            EXPECT_LT(support::seen_difference(grey, support::simulate(grey, v), Vision::Normal), 1.0)
                << support::vision_name(v);
    // Red against green fades for the red-green visions, not for tritanopia; blue against
    // yellow-green fades for tritanopia alone.
    const double normal = support::seen_difference(0xFFD62728, 0xFF2CA02C, Vision::Normal);
    EXPECT_LT(support::seen_difference(0xFFD62728, 0xFF2CA02C, Vision::Deuteranopia), normal / 2);
    EXPECT_LT(support::seen_difference(0xFFD62728, 0xFF2CA02C, Vision::Protanopia), normal / 2);
    EXPECT_GT(support::seen_difference(0xFFD62728, 0xFF2CA02C, Vision::Tritanopia), normal / 2);
}

using Frame = std::vector<std::uint32_t>;

Frame golden(const std::string& name) {
    std::ifstream in(std::string(KELVORA_SOURCE_DIR) + "/tests/game/golden/" + name + ".png", std::ios::binary);
    const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto picture = png::decode(bytes);
    return picture ? picture->pixels : Frame{};
}

int count(const Frame& frame, std::uint32_t colour) {
    int n = 0;
    for (std::uint32_t p : frame) n += (p | 0xFF000000u) == colour;
    return n;
}

struct Meaning {
    const char* what;
    std::uint32_t first, second;
    bool marked;  // the marks choice adds a tick or a cross to it
};

// meaning, its two colours, whether the marks choice gives it a second sign
constexpr Meaning Meanings[] = {
    {"right or wrong (answers, access granted or denied)", platform::Green, platform::Red, true},
    {"a right answer, or the sum still open", platform::Green, platform::Amber, true},
    {"a wrong answer, or the sum still open", platform::Red, platform::Amber, true},
    {"a lit or an unlit square of the fraction grid", platform::Amber, platform::Black, false},
    {"a full or an empty pip of the HUD", platform::Amber, platform::PipGrey, false},
    {"an action button to use or not now", platform::SkyBlue, platform::DarkGrey, false},
    {"a terminal sum reached or not yet", platform::White, platform::Grey, false},
    {"the highlighted button or another", platform::Amber, platform::SkyBlue, false},
};

constexpr const char* GoldenFrames[] = {
    "title_menu",     "play_screen",       "duel",          "terminal_puzzle",        "teleport_puzzle",
    "how_to_play_1",  "how_to_play_2",     "guided_play_screen", "guided_duel",        "guided_terminal_last_screen",
    "guided_teleport_denied", "guided_teleport_puzzle",
};

// Every pair of meanings shown together on a golden frame, measured as each vision sees it. A
// pair under the threshold must be one the marks choice shows by shape as well.
TEST(ColourSigns, EveryPairOfMeaningsOnTheGoldenFramesIsToldApartOrMarked) {
    std::printf("%-28s %-52s %8s %8s %8s %8s\n", "frame", "meaning", "normal", "protan", "deutan", "tritan");
    int measured = 0;
    for (const char* name : GoldenFrames) {
        const Frame frame = golden(name);
        ASSERT_EQ(frame.size(), std::size_t(640 * 480)) << name;
        for (const Meaning& m : Meanings) {
            // Both colours on the frame, in more than a stray pixel or two.
            if (count(frame, m.first) < 20 || count(frame, m.second) < 20) continue;
            ++measured;
            double least = 1e9;
            std::printf("%-28s %-52s", name, m.what);
            for (Vision v : support::AllVisions) {
                const double d = support::seen_difference(m.first, m.second, v);
                least = std::min(least, d);
                std::printf(" %8.1f", d);
            }
            std::printf("%s\n", least < Threshold ? "  < threshold: marked" : "");
            EXPECT_TRUE(least >= Threshold || m.marked) << name << ": " << m.what << " only " << least;
        }
    }
    EXPECT_GT(measured, 0);
}

// ---- the marks on the screens ----

// The pixels of one colour in a box, as a mask: the shape drawn there.
std::vector<bool> shape_at(int x, int y, int width, int height, std::uint32_t colour) {
    const Frame& frame = headless::shown_frame();
    std::vector<bool> mask;
    for (int row = y; row < y + height; ++row)
        for (int col = x; col < x + width; ++col) mask.push_back(frame[std::size_t(row) * 640 + col] == colour);
    return mask;
}

int set_pixels(const std::vector<bool>& mask) { return int(std::count(mask.begin(), mask.end(), true)); }
int differing(const std::vector<bool>& a, const std::vector<bool>& b) {
    int n = 0;
    for (std::size_t i = 0; i < a.size() && i < b.size(); ++i) n += a[i] != b[i];
    return n;
}

void click_through(int frame) {
    headless::move_mouse(300, 300);
    headless::set_buttons(frame % 2 == 0 ? 1 : 0);
}

// A duel answered right or wrong; the shape beside the judged answer, in its colour.
std::vector<bool> duel_mark(bool right, bool marks) {
    headless::reset(5);
    std::vector<bool> mark;
    int step = 0;
    headless::set_script([&](int frame) {
        if (step == 0) {
            const auto sum = bot::parse_sum(bot::text_at(160, 184, bot::Amber, 30));
            if (!sum) return;
            const long answer = bot::evaluate(sum->op, sum->left, sum->right);
            headless::type(std::to_string(right ? answer : answer + 1));
            headless::press(platform::scan::Enter);
            step = 1;
        } else if (step == 1) {
            headless::release(platform::scan::Enter);
            step = 2;
        } else {
            // The judged line, then the mark a little past its end.
            const std::uint32_t colour = right ? platform::Green : platform::Red;
            const std::string line = headless::read_text(160, 184, colour, 30);
            if (mark.empty() && bot::parse_sum(line)) mark = shape_at(160 + 8 * int(line.size()), 184, 24, 16, colour);
            click_through(frame);
        }
    });
    actors::Enemy enemy;
    challenges::player_attack_duel(enemy, 1, {.marks = marks});
    headless::set_script(nullptr);
    EXPECT_FALSE(mark.empty()) << "the judged answer never showed";
    return mark;
}

TEST(ColourSigns, WithMarksARightAnswerHasATickAndAWrongOneACross) {
    const std::vector<bool> tick = duel_mark(true, true), cross = duel_mark(false, true);
    EXPECT_GE(set_pixels(tick), 20);
    EXPECT_GE(set_pixels(cross), 20);
    EXPECT_GE(differing(tick, cross), 20) << "the two marks have the same shape";
    EXPECT_EQ(set_pixels(duel_mark(true, false)), 0) << "the standard game draws no mark";
    EXPECT_EQ(set_pixels(duel_mark(false, false)), 0);
}

// The terminal answered right, wrong, right, wrong: each answered line has its mark before it.
TEST(ColourSigns, WithMarksEveryAnsweredTerminalSumIsTickedOrCrossed) {
    headless::reset(9);
    std::vector<std::vector<bool>> marks;
    headless::set_script([&](int frame) {
        const bool over = bot::text_at(160, 232, bot::Green, 24) == "Terminal access GRANTED!" ||
                          bot::text_at(160, 232, platform::Red, 24) == "Terminal access DENIED.";
        if (over) {
            if (marks.empty())
                for (int i = 0; i < 4; ++i)
                    marks.push_back(shape_at(160, 152 + 16 * i + 2, 12, 12, i % 2 == 0 ? platform::Green : platform::Red));
            click_through(frame);
            return;
        }
        if (frame % 4 == 1) headless::set_buttons(1);
        if (frame % 4 == 2) headless::set_buttons(0);
        if (frame % 4 != 0) return;
        if (const auto ask = bot::terminal_ask())
            headless::move_mouse(160 + 48 * (ask->question % 2 == 0 ? ask->symbol : (ask->symbol + 1) % 4) + 16, 256 + 16);
    });
    challenges::terminal_access_puzzle({.marks = true});
    headless::set_script(nullptr);
    ASSERT_EQ(marks.size(), 4u);
    for (const auto& m : marks) EXPECT_GE(set_pixels(m), 20);
    EXPECT_GE(differing(marks[0], marks[1]), 20);
    EXPECT_EQ(differing(marks[0], marks[2]), 0) << "two right answers, one tick";
}

// The fraction grid denied: each lit square crossed in black over the red.
TEST(ColourSigns, WithMarksADeniedGridCrossesItsLitSquares) {
    for (bool marks : {true, false}) {
        headless::reset(3);
        std::vector<bool> square;
        int step = 0;
        headless::set_script([&](int frame) {
            if (bot::starts_with(bot::text_at(152, 256, platform::Red, 30), "Teleporter access DENIED")) {
                // The second square of the grid's top row (every square but the first is lit),
                // inside its frame.
                if (square.empty()) square = shape_at(256 + 32 + 2, 120 + 2, 28, 28, platform::Black);
                click_through(frame);
                return;
            }
            // A lights every square, Space puts out the first: 15 of 16, then Enter and Yes.
            const int keys[] = {platform::scan::A, platform::scan::Space, platform::scan::Enter, platform::scan::Y};
            if (step < 8) {
                if (step % 2 == 0) headless::press(keys[step / 2]);
                else headless::release(keys[step / 2]);
                ++step;
            }
        });
        challenges::teleport_activation_puzzle({.marks = marks});
        headless::set_script(nullptr);
        ASSERT_FALSE(square.empty()) << "never denied";
        if (marks) EXPECT_GE(set_pixels(square), 20) << "no cross in the lit square";
        else EXPECT_EQ(set_pixels(square), 0);
    }
}

}  // namespace
