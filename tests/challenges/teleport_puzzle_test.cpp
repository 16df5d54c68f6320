// The teleport activation puzzle played through the screen: the grid, the cursor, select-all,
// the confirmation, and the granted and denied screens.
#include "challenges/teleport_puzzle.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "challenge_screen.hpp"
#include "challenges/questions.hpp"
#include "platform/colours.hpp"
#include "platform/input.hpp"
#include "platform/sound_effects.hpp"
#include "support/headless.hpp"

namespace {

using platform::Amber;
using platform::FrameRed;
using platform::Green;
using platform::Red;
using platform::White;

int square_x(int i) { return 256 + 32 * (i % 4); }
int square_y(int i) { return 120 + 32 * (i / 4); }

// A seed whose first draw makes the puzzle ask for `required` squares.
unsigned seed_for(int required) {
    for (unsigned seed = 1;; ++seed) {
        headless::reset(seed);
        headless::set_frame_budget(3000);
        if (1 + static_cast<int>(std::floor(platform::random_unit() * 16)) == required) return seed;
    }
}

bool square_filled(int i, platform::Colour c) {
    return headless::count_pixels(square_x(i) + 4, square_y(i) + 4, square_x(i) + 27, square_y(i) + 27, c) == 24 * 24;
}
int filled_count(platform::Colour c) {
    int n = 0;
    for (int i = 0; i < 16; ++i) n += square_filled(i, c) ? 1 : 0;
    return n;
}
// The square outlined amber, -1 for none, -2 for more than one.
int cursor_square() {
    int found = -1;
    for (int i = 0; i < 16; ++i) {
        const int x = square_x(i), y = square_y(i);
        if (headless::count_pixels(x, y + 8, x, y + 24, Amber) == 17) {
            if (found != -1) return -2;
            found = i;
        }
    }
    return found;
}

bool result_screen() {
    return !headless::read_text(152, 256, Green).empty() || !headless::read_text(152, 256, Red).empty();
}

class TeleportPuzzle : public ::testing::Test {
  protected:
    void SetUp() override {
        headless::reset();
        platform::load_sound_effects();
    }

    std::int32_t play(int required, std::function<void(int)> step) {
        headless::reset(seed_for(required));
        headless::set_frame_budget(3000);
        headless::set_script([this, step](int frame) {
            if (result_screen()) {
                if (lines[0].empty()) {
                    for (platform::Colour c : {Green, Red}) {
                        lines[0] += headless::read_text(152, 256, c);
                        lines[1] += headless::read_text(152, 272, c);
                    }
                    lines[2] = headless::read_text(138, 17, Amber);
                    lines[3] = headless::read_text(168, 305, Amber);
                    greens = filled_count(Green);
                    reds = filled_count(Red);
                    outline_cursor = cursor_square();
                }
                headless::move_mouse(20, 460);
                headless::set_buttons(frame % 2);
                return;
            }
            step(frame);
        });
        return challenges::teleport_activation_puzzle({});
    }

    std::string lines[4];  // result line, count line, panel title, button label
    int greens = 0, reds = 0, outline_cursor = 0;
};

// A click: pointer onto the spot, press, release, over three frames starting at `start`.
struct Clicks {
    std::vector<std::pair<int, int>> spots;
    int start = 0;
    bool operator()(int frame) {  // true while clicking
        const int k = frame - start;
        if (k < 0 || k >= 3 * static_cast<int>(spots.size())) return k < 0;
        const auto [x, y] = spots[static_cast<std::size_t>(k / 3)];
        if (k % 3 == 0) headless::move_mouse(x, y);
        if (k % 3 == 1) headless::set_buttons(1);
        if (k % 3 == 2) headless::set_buttons(0);
        return true;
    }
};

std::pair<int, int> centre(int square) { return {square_x(square) + 16, square_y(square) + 16}; }
const std::pair<int, int> Connect = {320, 312};

TEST_F(TeleportPuzzle, AnyEightSquaresAreGrantedForAHalf) {
    bool block[4] = {};
    Clicks clicks{{centre(0), centre(3), centre(5), centre(6), centre(9), centre(10), centre(12), centre(15), Connect}};
    const int result = play(8, [&](int frame) {
        if (frame == 0) {
            // The title shares its cell with its underline, and the lines 14 apart overlap by two
            // rows: compare only the rows that belong to each line alone.
            using challenge_screen::text_matches;
            block[0] = text_matches(152, 42, "Teleport Activation", Green, 0, 12);
            block[1] = text_matches(152, 70, "To teleport, highlight the following amount", White, 0, 13);
            block[2] = text_matches(152, 84, "of squares : 1 / 2 (half)", White, 2, 15);
            block[3] = headless::read_text(138, 17, Amber) == "Connecting to ship teleporter...";
            // The double rule under the title: 19 characters wide, at rows 55 and 57.
            block[3] &= headless::count_pixels(152, 55, 304, 55, Green) == 153;
            block[3] &= headless::count_pixels(152, 57, 304, 57, Green) == 153;
        }
        clicks(frame);
    });
    EXPECT_EQ(result, 1);
    for (bool b : block) EXPECT_TRUE(b);
    EXPECT_EQ(lines[0], "Teleporter access GRANTED!");
    EXPECT_EQ(lines[1], "8 squares were required.");
    EXPECT_EQ(lines[2], "Teleporter link established...");
    EXPECT_EQ(lines[3], "Teleport");
    EXPECT_EQ(greens, 8);
    EXPECT_EQ(outline_cursor, -1);  // no cursor mark on the result
    EXPECT_EQ(headless::effects_played(), std::vector<int>(8, 1));
}

TEST_F(TeleportPuzzle, AOnAFullGridClearsItAndConnectingWithNothingIsDenied) {
    int after_first = -1, after_second = -1;
    Clicks connect{{Connect}, 6};
    const int result = play(16, [&](int frame) {
        using platform::scan::A;
        if (frame == 0) headless::press(A);
        if (frame == 1) headless::release(A);
        if (frame == 2) after_first = filled_count(Amber), headless::press(A);
        if (frame == 3) headless::release(A);
        if (frame == 4) after_second = filled_count(Amber);
        connect(frame);
    });
    EXPECT_EQ(after_first, 16);
    EXPECT_EQ(after_second, 0);
    EXPECT_EQ(result, 0);
    EXPECT_EQ(lines[0], "Teleporter access DENIED.");
    EXPECT_EQ(lines[1], "16 squares were required (0 selected).");
    EXPECT_EQ(lines[2], "Failed to connect to teleporter...");
    EXPECT_EQ(lines[3], "Continue...");
}

TEST_F(TeleportPuzzle, RightWrapsToTheNextRowButNotPastTheLastSquare) {
    using namespace platform::scan;
    // key, expected cursor after it
    const std::vector<std::pair<int, int>> moves = {
        {Left, 0},  {Up, 0},     {Right, 1},  {Right, 2},  {Right, 3},  {Right, 4}, {Down, 8},  {Down, 12},
        {Down, 12}, {Right, 13}, {Right, 14}, {Right, 15}, {Right, 15}, {Up, 11},   {Left, 10},
    };
    std::vector<int> seen;
    int first = -1;
    std::size_t m = 0;
    Clicks connect{{Connect}, 1000};
    const int result = play(3, [&](int frame) {
        // A key acts after the frame's drawing: its effect shows in the frame after.
        if (frame % 2 == 0) {
            if (frame == 0) first = cursor_square();
            else if (seen.size() < m) seen.push_back(cursor_square());
            if (m < moves.size()) headless::press(moves[m].first);
            else if (connect.start == 1000) connect.start = frame + 1;
        } else if (m < moves.size()) {
            headless::release(moves[m++].first);
        }
        connect(frame);
    });
    EXPECT_EQ(first, 0);
    ASSERT_EQ(seen.size(), moves.size());
    for (std::size_t i = 0; i < moves.size(); ++i) EXPECT_EQ(seen[i], moves[i].second) << "move " << i;
    EXPECT_EQ(result, 0);
}

// Space toggles the cursor's square; the pointer moves the cursor without toggling.
TEST_F(TeleportPuzzle, HoverMovesTheCursorAndSpaceTogglesIt) {
    int cursor = -1, filled_before = -1, filled_after = -1;
    Clicks connect{{Connect}, 8};
    const int result = play(1, [&](int frame) {
        if (frame == 0) headless::move_mouse(centre(6).first, centre(6).second);
        if (frame == 1) cursor = cursor_square(), filled_before = filled_count(Amber);
        if (frame == 2) headless::move_mouse(600, 20), headless::press(platform::scan::Space);
        if (frame == 3) headless::release(platform::scan::Space);
        if (frame == 5) filled_after = square_filled(6, Amber) ? 1 : 0;
        connect(frame);
    });
    EXPECT_EQ(cursor, 6);
    EXPECT_EQ(filled_before, 0);
    EXPECT_EQ(filled_after, 1);
    EXPECT_EQ(result, 1);
    EXPECT_EQ(lines[1], "1 squares were required.");
    EXPECT_EQ(headless::effects_played(), std::vector<int>{1});
}

// Enter asks "Attempt connection?"; No returns to the same grid; Yes connects.
TEST_F(TeleportPuzzle, EnterAsksFirstAndNoReturnsToTheSameGrid) {
    std::string question;
    int filled = -1, cursor = -1, step = 0;
    Clicks pick{{centre(1), centre(2), centre(4)}, 0};
    const int result = play(3, [&](int frame) {
        using namespace platform::scan;
        if (pick(frame)) return;
        switch (step++) {
            case 0: headless::press(Enter); break;
            case 1: headless::release(Enter); break;  // the dialog opens in this frame's keys
            case 2:
                question = headless::read_text(216, 160, White);
                headless::press(N);
                break;
            case 3: headless::release(N); break;
            case 4: break;
            case 5:
                filled = filled_count(Amber);
                cursor = cursor_square();
                headless::press(Enter);
                break;
            case 6: headless::release(Enter); break;
            case 7: headless::press(Y); break;
            default: headless::release(Y);
        }
    });
    EXPECT_EQ(question, "Attempt connection?");
    EXPECT_EQ(filled, 3);
    EXPECT_EQ(cursor, 4);
    EXPECT_EQ(result, 1);
    EXPECT_EQ(lines[1], "3 squares were required.");
}

TEST_F(TeleportPuzzle, TheDeniedScreenCountsTheSelection) {
    Clicks clicks{{centre(0), centre(1), Connect}};
    const int result = play(7, [&](int frame) { clicks(frame); });
    EXPECT_EQ(result, 0);
    EXPECT_EQ(lines[1], "7 squares were required (2 selected).");
    EXPECT_EQ(reds, 2);
    EXPECT_EQ(greens, 0);
}

}  // namespace

namespace {

// Guided play's words for every target the teleporter can ask, each line a reader can check,
// and after a wrong try how many were lit and how many wanted. Every line fits the panel.
TEST(TeleportWords, FitTheFractionAsked) {
    const struct {
        int required;
        const char* words;
    } cases[] = {
        {1, "1 / 16 is 1 of the 16 squares."},         {2, "1 / 8 of 16 is 16 / 8 = 2 squares."},
        {3, "3 / 16 is 3 of the 16 squares."},         {4, "A quarter of 16 is 16 / 4 = 4 squares."},
        {5, "5 / 16 is 5 of the 16 squares."},         {6, "1 / 8 of 16 = 2, so 3 / 8 of 16 = 6."},
        {8, "Half of 16 is 16 / 2 = 8 squares."},      {10, "1 / 8 of 16 = 2, so 5 / 8 of 16 = 10."},
        {12, "1 / 4 of 16 = 4, so 3 / 4 of 16 = 12."}, {14, "1 / 8 of 16 = 2, so 7 / 8 of 16 = 14."},
        {15, "15 / 16 is 15 of the 16 squares."},      {16, "1 / 1 is the whole grid: all 16 squares."},
    };
    for (const auto& c : cases)
        EXPECT_EQ(challenges::fraction_words(challenges::fraction_target_for(c.required)), c.words) << c.required;
    for (int required = 1; required <= 16; ++required) {
        const auto target = challenges::fraction_target_for(required);
        EXPECT_LE(challenges::fraction_words(target).size(), 44u) << required;
        EXPECT_LE(challenges::tried_words(target, 16).size(), 44u) << required;
    }
    const auto five_eighths = challenges::fraction_target_for(10);
    EXPECT_EQ(challenges::tried_words(five_eighths, 7), "You lit 7, but 10 were wanted: 3 more!");
    EXPECT_EQ(challenges::tried_words(five_eighths, 12), "You lit 12, but 10 were wanted: 2 fewer!");
    EXPECT_EQ(challenges::tried_words(challenges::fraction_target_for(1), 0), "You lit 0, but 1 was wanted: 1 more!");
}

}  // namespace
