// The terminal puzzle played through the screen: four equations, the symbol buttons, the result.
#include "challenges/terminal_puzzle.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "challenge_screen.hpp"
#include "challenges/questions.hpp"
#include "platform/colours.hpp"
#include "platform/input.hpp"
#include "platform/sound_effects.hpp"
#include "support/headless.hpp"
#include "ui/guided.hpp"

namespace {

using platform::Amber;
using platform::Green;
using platform::Grey;
using platform::Red;
using platform::White;

int question_y(int i) { return 152 + 16 * i; }
int button_x(int n) { return 160 + 48 * n; }

// The colour each question is drawn in now, or 0 when it cannot be read.
platform::Colour question_colour(int i) {
    for (platform::Colour c : {White, Grey, Green, Red})
        if (!headless::read_text(176, question_y(i), c).empty()) return c;
    return 0;
}

// The symbol button drawn amber: the selection.
int highlighted_symbol() {
    int found = -1;
    for (int n = 0; n < 4; ++n) {
        if (headless::count_pixels(button_x(n), 256, button_x(n) + 32, 256, Amber) > 20) {
            if (found != -1) return -2;  // two highlighted: wrong
            found = n;
        }
    }
    return found;
}

bool final_screen() {
    return !headless::read_text(160, 232, Green).empty() || !headless::read_text(160, 232, Red).empty();
}

class Terminal : public ::testing::Test {
  protected:
    void SetUp() override {
        headless::reset(21);
        headless::set_frame_budget(3000);
        platform::load_sound_effects();
    }

    // Runs the puzzle; each frame until the final screen the step gets the frame number, then
    // the final screen's lines are read and it is clicked away.
    std::int32_t play(std::function<void(int)> step) {
        headless::set_script([this, step](int frame) {
            if (final_screen()) {
                if (final_line.empty()) {
                    final_line = headless::read_text(160, 232, Green) + headless::read_text(160, 232, Red);
                    for (int i = 0; i < 4; ++i) final_colours[i] = question_colour(i);
                    final_marked = headless::read_text(176, question_y(0), final_colours[0]).rfind(">>", 0) == 0;
                    continue_amber = headless::read_text(176, 265, Amber) == "Continue...";
                }
                headless::move_mouse(20, 20);
                headless::set_buttons(frame % 2);
                return;
            }
            step(frame);
        });
        return challenges::terminal_access_puzzle({});
    }

    std::string final_line;
    platform::Colour final_colours[4] = {};
    bool final_marked = false;
    bool continue_amber = false;
};

// Clicks, for each question in turn, a symbol that is right or, where `wrong` says, one that is
// not; a click is the pointer moved onto the button, the button pressed, then released.
struct Clicker {
    std::vector<bool> right;
    std::vector<challenge_screen::Equation> equations;  // as asked
    std::vector<int> symbols;                           // as clicked
    int question = 0;
    int stage = 0;
    int symbol = -1;
    void operator()(int) {
        if (question >= 4) return;  // the last frame of the loop, before the final screen
        switch (stage) {
            case 0: {
                const auto e =
                    challenge_screen::terminal_equation(headless::read_text(176, question_y(question), White));
                ASSERT_TRUE(e.ok) << "question " << question;
                symbol = challenge_screen::symbol_for(e, right[question]);
                ASSERT_GE(symbol, 0);
                equations.push_back(e);
                symbols.push_back(symbol);
                headless::move_mouse(button_x(symbol) + 16, 272);
                stage = 1;
                break;
            }
            case 1:
                headless::set_buttons(1);
                stage = 2;
                break;
            case 2:
                headless::set_buttons(0);
                headless::move_mouse(600, 20);  // off the buttons, so the next one is entered afresh
                ++question;
                stage = 0;
                break;
        }
    }
};

// "12 ? 3 = 4" with a symbol in place of the "?".
std::string equation_text(const challenge_screen::Equation& e, int symbol) {
    const char signs[4] = {'+', '-', 'x', challenges::DivisionSign};
    return std::to_string(e.left) + " " + signs[symbol] + " " + std::to_string(e.right) + " = " +
           std::to_string(e.result);
}

// Guided play's last screen writes the symbol chosen in place of each "?", and after a wrong
// one the equation with the right symbol in green; the verdict is the rules' own.
TEST_F(Terminal, GuidedLastScreenShowsTheSymbolsChosenAndTheRightOnes) {
    std::string lines[4][2];  // each question's line in its colour, and the green one after it
    for (const bool ok : {true, false}) {
        SCOPED_TRACE(ok ? "all right" : "two wrong");
        headless::reset(ok ? 21 : 22);
        Clicker c{{ok, true, ok, true}};
        bool read = false;
        const auto step = std::ref(c);
        headless::set_script([&](int frame) {
            if (final_screen() && !read) {
                read = true;
                for (int i = 0; i < 4; ++i) {
                    const platform::Colour colour = c.right[i] ? Green : Red;
                    lines[i][0] = headless::read_text(176, question_y(i), colour);
                    const int after = 176 + 8 * int(lines[i][0].size());
                    std::string rest = headless::read_text(after, question_y(i), Green);
                    while (!rest.empty() && rest.back() == ' ') rest.pop_back();
                    lines[i][1] = rest;
                }
            }
            if (final_screen()) {
                headless::move_mouse(20, 20);
                headless::set_buttons(frame % 2);
                return;
            }
            step(frame);
        });
        EXPECT_EQ(challenges::terminal_access_puzzle({.guided = true}), ok ? 1 : 0);
        ASSERT_EQ(c.equations.size(), 4u);
        for (int i = 0; i < 4; ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(lines[i][0], equation_text(c.equations[i], c.symbols[i]));
            const std::string right =
                " \x1A " + equation_text(c.equations[i], challenge_screen::symbol_for(c.equations[i], true));
            EXPECT_EQ(lines[i][1], c.right[i] ? "" : right);
        }
    }
}

TEST_F(Terminal, FourRightAnswersGrantAccess) {
    Clicker c{{true, true, true, true}};
    EXPECT_EQ(play(std::ref(c)), 1);
    EXPECT_EQ(final_line, "Terminal access GRANTED!");
    for (platform::Colour colour : final_colours) EXPECT_EQ(colour, Green);
    EXPECT_FALSE(final_marked);
    EXPECT_TRUE(continue_amber);
    EXPECT_EQ(headless::effects_played(), (std::vector<int>{1, 1, 1, 1}));
}

TEST_F(Terminal, ThreeRightAndOneWrongDenyAccess) {
    Clicker c{{true, false, true, true}};
    EXPECT_EQ(play(std::ref(c)), 0);
    EXPECT_EQ(final_line, "Terminal access DENIED.");
    EXPECT_EQ(final_colours[0], Green);
    EXPECT_EQ(final_colours[1], Red);
    EXPECT_EQ(final_colours[2], Green);  // the puzzle runs on after a wrong answer
    EXPECT_EQ(final_colours[3], Green);
}

TEST_F(Terminal, TheCurrentQuestionIsMarkedAndLaterOnesGrey) {
    std::string first;
    platform::Colour colours[4] = {};
    Clicker c{{true, true, true, true}};
    play([&](int frame) {
        if (frame == 0) {
            first = headless::read_text(176, question_y(0), White);
            for (int i = 0; i < 4; ++i) colours[i] = question_colour(i);
        }
        c(frame);
    });
    EXPECT_EQ(first.rfind(">> ", 0), 0u) << first;
    EXPECT_TRUE(challenge_screen::terminal_equation(first).ok) << first;
    EXPECT_EQ(colours[0], White);
    EXPECT_EQ(colours[1], Grey);
    EXPECT_EQ(colours[3], Grey);
}

// Pressed over "+", released over "x": the release counts for the button under the pointer in
// the frame before it.
TEST_F(Terminal, APressOnOneButtonAndReleaseOnAnotherSubmitsTheSecond) {
    challenge_screen::Equation e;
    platform::Colour after = 0;
    int selection_after = -1;
    Clicker rest{{true, true, true, true}};
    rest.question = 1;
    play([&](int frame) {
        switch (frame) {
            case 0:
                e = challenge_screen::terminal_equation(headless::read_text(176, question_y(0), White));
                headless::move_mouse(button_x(0) + 16, 272);
                break;
            case 1: headless::set_buttons(1); break;
            case 2: headless::move_mouse(button_x(2) + 16, 272); break;
            case 3: headless::set_buttons(0); break;
            case 4:
                after = question_colour(0);
                selection_after = highlighted_symbol();
                headless::move_mouse(600, 20);
                break;
            default: rest(frame);
        }
    });
    ASSERT_TRUE(e.ok);
    const bool x_holds = challenges::equation_holds(challenges::QuestionOperator::Multiply, e.left, e.right, e.result);
    EXPECT_EQ(after, x_holds ? Green : Red);
    EXPECT_EQ(selection_after, 2);
    EXPECT_EQ(headless::effects_played().front(), 1);
}

TEST_F(Terminal, SpaceAndEnterInOneFrameSubmitOnce) {
    platform::Colour colours[4] = {};
    bool second_marked = false;
    Clicker rest{{true, true, true, true}};
    rest.question = 1;
    play([&](int frame) {
        if (frame == 0) headless::press(platform::scan::Space), headless::press(platform::scan::Enter);
        else if (frame == 1) headless::release(platform::scan::Space), headless::release(platform::scan::Enter);
        else if (frame == 2) {
            for (int i = 0; i < 4; ++i) colours[i] = question_colour(i);
            second_marked = headless::read_text(176, question_y(1), White).rfind(">> ", 0) == 0;
        } else rest(frame);
    });
    EXPECT_NE(colours[0], White);
    EXPECT_NE(colours[0], Grey);
    EXPECT_TRUE(second_marked);
    EXPECT_EQ(colours[2], Grey);
    EXPECT_EQ(colours[3], Grey);
    EXPECT_EQ(headless::effects_played().size(), 4u);
}

// Right twice picks "x"; it stays picked for the next question, and the arrows wrap.
TEST_F(Terminal, TheSelectionCarriesOverAndTheArrowsWrap) {
    int seen[6] = {};
    std::string second;
    platform::Colour second_colour = 0;
    Clicker rest{{true, true}};
    rest.question = 2;
    play([&](int frame) {
        using namespace platform::scan;
        switch (frame) {
            case 0:
                seen[0] = highlighted_symbol();
                headless::press(Left);
                break;  // 0 -> 3
            case 1:
                seen[1] = highlighted_symbol();
                headless::release(Left);
                break;
            case 2: headless::press(Right); break;  // 3 -> 0
            case 3:
                seen[2] = highlighted_symbol();
                headless::release(Right);
                break;
            case 4: headless::press(Right); break;
            case 5: headless::release(Right); break;
            case 6: headless::press(Right); break;
            case 7: headless::release(Right); break;
            case 8:
                seen[3] = highlighted_symbol();
                headless::press(Space);
                break;  // submit "x"
            case 9: headless::release(Space); break;
            case 10:
                seen[4] = highlighted_symbol();
                second = headless::read_text(176, question_y(1), White);
                headless::press(Space);  // "x" again
                break;
            case 11: headless::release(Space); break;
            case 12: second_colour = question_colour(1); break;
            default: rest(frame);
        }
    });
    EXPECT_EQ(seen[0], 0);  // "+" at the start
    EXPECT_EQ(seen[1], 3);
    EXPECT_EQ(seen[2], 0);
    EXPECT_EQ(seen[3], 2);
    EXPECT_EQ(seen[4], 2);  // still "x" for question 1
    const auto e = challenge_screen::terminal_equation(second);
    ASSERT_TRUE(e.ok) << second;
    const bool x_holds = challenges::equation_holds(challenges::QuestionOperator::Multiply, e.left, e.right, e.result);
    EXPECT_EQ(second_colour, x_holds ? Green : Red);
    const std::vector<int> effects = headless::effects_played();
    ASSERT_GE(effects.size(), 6u);
    EXPECT_EQ(std::vector<int>(effects.begin(), effects.begin() + 6), (std::vector<int>{0, 0, 0, 0, 1, 1}));
}

// Holding Right moves once; a click off the buttons does nothing.
TEST_F(Terminal, HeldKeysAndStrayClicksDoNothingMore) {
    int after_hold = -1;
    platform::Colour first = 0;
    Clicker rest{{true, true, true, true}};
    play([&](int frame) {
        if (frame == 0) headless::press(platform::scan::Right);
        else if (frame < 20) {
        } else if (frame == 20) after_hold = highlighted_symbol(), headless::release(platform::scan::Right);
        else if (frame == 21) headless::move_mouse(400, 200), headless::set_buttons(1);
        else if (frame == 22) headless::set_buttons(0);
        else if (frame == 24) first = question_colour(0), headless::move_mouse(600, 20);
        else if (frame > 24) rest(frame);
    });
    EXPECT_EQ(after_hold, 1);
    EXPECT_EQ(first, White);  // still waiting on question 0
}

}  // namespace
