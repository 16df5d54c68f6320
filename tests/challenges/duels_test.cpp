// The two duels played through the screen: the question read off it, the answer typed, the
// result lines checked at their rows and colours.
#include "challenges/duels.hpp"

#include <gtest/gtest.h>

#include <string>

#include "actors/enemies.hpp"
#include "actors/player.hpp"
#include "challenge_screen.hpp"
#include "challenges/questions.hpp"
#include "platform/colours.hpp"
#include "platform/input.hpp"
#include "support/headless.hpp"
#include "ui/guided.hpp"
#include "ui/widgets.hpp"

namespace {

using platform::Amber;
using platform::Green;
using platform::Red;
using platform::White;
using platform::scan::Enter;
using platform::scan::Space;

// Plays the hero's and the enemy's duel from the outside: a script called once per frame reads the
// question off the screen, sends digits and Enter, and clicks the result away. The scripted Player
// keeps what it saw in Seen, and the tests compare that with the duel's return value, 1 for a
// right answer and 0 for a wrong one. The order of steps matters: releasing Enter submits the
// answer, the result shows two frames later, and the clicks that close the duel follow. A fixed
// seed lets a test meet the same question again.
enum class Duel { Player, Enemy };

// The enemy's duel has a third line of instructions at y 168, which moves its question one row of
// 16 down, from 184 to 200.
int question_row(Duel d) { return d == Duel::Player ? 184 : 200; }

std::int32_t run(Duel d, int kind = 0, int difficulty = 1, const ui::Choices& choices = {}) {
    actors::Enemy enemy;
    enemy.kind = kind;
    return d == Duel::Player ? challenges::player_attack_duel(enemy, difficulty, choices)
                             : challenges::enemy_attack_duel(enemy, difficulty, choices);
}

// The amber prompt is what tells the two phases of a duel apart: while the answer is being typed
// this is false.
bool result_screen_shown() { return headless::read_text(160, 264, Amber) == "Click to continue!"; }

// What the scripted player saw.
struct Seen {
    // typed_line is the question's row as the result screen shows it, with the answer at its end.
    std::string title, question, typed_line;
    std::string lines[3][3];  // rows 216, 232, 248 in green, red, amber
    // -1 means not yet; 0 would not do, being a valid frame number.
    int enter_released_frame = -1;
    int result_frame = -1;
};

// Plays one duel as a child would: reads the question, types the answer (or a wrong one) one
// digit a frame, holds Enter for hold_frames, releases it, reads the result, then clicks.
struct Player {
    explicit Player(Duel d, bool wrong_answer = false) : duel(d), wrong(wrong_answer) {}
    Duel duel;
    bool wrong = false;
    // Frames from Enter going down to it going up; 1 releases it in the very next frame.
    int hold_frames = 1;
    Seen seen;

    std::string answer;
    std::size_t typed = 0;
    int enter_down_frame = -1;
    int step = 0;

    void operator()(int frame) {
        // Tested first, so no digit or Enter is sent once the result shows. The first such frame
        // records everything, the later ones only click.
        if (result_screen_shown()) {
            if (seen.result_frame < 0) {
                seen.result_frame = frame;
                // The row is read in the colour the verdict should have, so an answer judged the
                // other way would not be found here.
                seen.typed_line = headless::read_text(160, question_row(duel), wrong ? Red : Green);
                const platform::Colour colours[3] = {Green, Red, Amber};
                for (int r = 0; r < 3; ++r)
                    for (int c = 0; c < 3; ++c) seen.lines[r][c] = headless::read_text(160, 216 + 16 * r, colours[c]);
                seen.title = headless::read_text(146, 57, Amber);
            }
            // Click through: press the left button, then release it.
            headless::move_mouse(300, 300);
            // Presses on even frames and releases on odd ones, so a whole click comes about
            // whichever frame the result appeared in.
            headless::set_buttons(frame % 2 == 0 ? 1 : 0);
            return;
        }
        // The frame after the release still ends the typing loop; by the next the result shows.
        ASSERT_TRUE(seen.enter_released_frame < 0 || frame == seen.enter_released_frame + 1)
            << "the duel did not end after Enter went up";
        // The question is read and the first digit sent in the same frame. For the answer 12 the
        // digits go in frames 0 and 1, Enter goes down in 2 and up in 3, frame 4 ends the typing
        // loop, and the result is seen in 5.
        if (answer.empty()) {
            seen.question = headless::read_text(160, question_row(duel), Amber);
            const int result = challenge_screen::duel_answer(seen.question);
            ASSERT_GE(result, 0) << seen.question;
            // One too many can never be right: 7 + 5 is answered with 13.
            answer = std::to_string(wrong ? result + 1 : result);
        }
        if (typed < answer.size()) {
            headless::type(answer.substr(typed++, 1));
        } else if (enter_down_frame < 0) {
            // Enter gets a frame of its own, after the one that sent the last digit.
            headless::press(Enter);
            enter_down_frame = frame;
        } else if (seen.enter_released_frame < 0 && frame - enter_down_frame >= hold_frames) {
            headless::release(Enter);
            seen.enter_released_frame = frame;
        }
    }
};

class Duels : public ::testing::TestWithParam<Duel> {
  protected:
    void SetUp() override {
        headless::reset(11);
        headless::set_frame_budget(3000);
        actors::load_player_pictures();
        actors::load_enemy_pictures();
    }
};

TEST_P(Duels, ARightAnswerShowsItsResultLineInGreen) {
    Player p(GetParam());
    // The script holds a reference, so what the player saw can be read from p after the duel.
    headless::set_script([&p](int frame) { p(frame); });
    EXPECT_EQ(run(GetParam()), 1);
    const Seen& s = p.seen;
    const std::string answer = std::to_string(challenge_screen::duel_answer(s.question));
    // The last word of a row such as "7 + 5 = 12" is the typed answer, and the row must still
    // begin with the question as first read.
    EXPECT_EQ(challenge_screen::words(s.typed_line).back(), answer) << s.typed_line;
    EXPECT_EQ(s.typed_line.substr(0, s.question.size()), s.question);
    // The hero's verdict stands in row 216 and the enemy's in row 232. The empty strings check
    // that the other row shows nothing in that colour.
    if (GetParam() == Duel::Player) {
        EXPECT_EQ(s.title, "Player Attacks!");
        EXPECT_EQ(s.lines[0][0], "Attack hit!");
        EXPECT_EQ(s.lines[1][0], "");
        EXPECT_EQ(s.lines[1][1], "");
    } else {
        EXPECT_EQ(s.title, "Enemy Attacks!");
        EXPECT_EQ(s.lines[0][0], "");
        EXPECT_EQ(s.lines[1][0], "Sucessfully blocked!");
    }
    EXPECT_EQ(s.result_frame, s.enter_released_frame + 2);
}

TEST_P(Duels, AWrongAnswerShowsTheRightOneInRed) {
    Player p(GetParam(), true);
    headless::set_script([&p](int frame) { p(frame); });
    EXPECT_EQ(run(GetParam()), 0);
    const Seen& s = p.seen;
    const int result = challenge_screen::duel_answer(s.question);
    EXPECT_EQ(challenge_screen::words(s.typed_line).back(), std::to_string(result + 1)) << s.typed_line;
    if (GetParam() == Duel::Player) {
        EXPECT_EQ(s.lines[0][1], "Attack missed!");
        // The number shown must be the one worked out from the question, not the typed one, which
        // is one higher.
        EXPECT_EQ(s.lines[1][1], "The correct answer was " + std::to_string(result));
    } else {
        EXPECT_EQ(s.lines[0][1], "");
        EXPECT_EQ(s.lines[1][1], "Block failed! Correct answer : " + std::to_string(result));
        EXPECT_EQ(s.lines[2][1], "");
    }
    EXPECT_EQ(s.lines[0][0] + s.lines[1][0], "");  // nothing green
}

// Guided play adds an answer box with a blinking cursor and a hint while typing, and judges
// every answer as the rules do.
TEST_P(Duels, GuidedPlayShowsTheAnswerBoxAndJudgesAlike) {
    for (const bool wrong : {false, true}) {
        SCOPED_TRACE(wrong ? "wrong answer" : "right answer");
        std::int32_t results[2];
        Seen seen[2];
        int hinted = 0, cursor_on = 0, cursor_off = 0, boxed = 0;
        // Plays the same duel twice, plain as 0 and guided as 1. The reset to one seed gives both
        // the same question, so their results and lines can be compared directly.
        for (int guided = 0; guided < 2; ++guided) {
            headless::reset(11);
            Player p(GetParam(), wrong);
            p.hold_frames = 60;  // a while in the box with nothing more to type: the cursor blinks
            headless::set_script([&](int frame) {
                if (guided == 1 && !result_screen_shown()) {
                    hinted += headless::read_text(160, 248, White) == "Type the answer, then press Enter";
                    const std::string line = headless::read_text(160, question_row(GetParam()), Amber);
                    // Characters are 8 pixels wide and the cursor starts one pixel after the text:
                    // a line of 9 characters puts it at 160 + 72 + 1 = 233.
                    const int cursor_x = 160 + 8 * int(line.size()) + 1;
                    const int row = question_row(GetParam());
                    // A lit cursor fills 2 columns by 14 rows, 28 white pixels; any other count is
                    // taken as off.
                    const int ink = headless::count_pixels(cursor_x, row + 1, cursor_x + 1, row + 14, White);
                    (ink == 28 ? cursor_on : cursor_off) += 1;
                    // Looks for the top edge of the box three rows above the text; more than 40
                    // blue pixels there count as a box.
                    boxed += headless::count_pixels(160, row - 3, 639, row - 3, platform::SkyBlue) > 40;
                }
                if (guided == 0) {
                    EXPECT_NE(headless::read_text(160, 248, White), "Type the answer, then press Enter");
                }
                // The player acts after the readings, so they describe the frame before this
                // frame's key.
                p(frame);
            });
            results[guided] = run(GetParam(), 0, 1, {.guided = guided == 1});
            seen[guided] = p.seen;
        }
        EXPECT_EQ(results[1], results[0]);
        EXPECT_EQ(results[0], wrong ? 0 : 1);
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c) EXPECT_EQ(seen[1].lines[r][c], seen[0].lines[r][c]);
        EXPECT_EQ(seen[1].typed_line, seen[0].typed_line);
        // Enter is held for 60 frames, which leaves ample room for 30 hints and for more than 10
        // frames each of cursor on and off.
        EXPECT_GT(hinted, 30);
        EXPECT_EQ(boxed, hinted);
        EXPECT_GT(cursor_on, 10);
        EXPECT_GT(cursor_off, 10);
    }
}

TEST_P(Duels, HoldingEnterDoesNotSubmitReleasingDoesOnce) {
    Player p(GetParam());
    // Had the press submitted the answer, the result would be recorded with enter_released_frame
    // still -1, and the comparison of the two frames below would fail.
    p.hold_frames = 30;
    headless::set_script([&p](int frame) { p(frame); });
    EXPECT_EQ(run(GetParam()), 1);
    // The script asserts the result never showed while Enter was held; the loop ends in the frame
    // after the release, and the same release does not also click the result away.
    EXPECT_EQ(p.seen.result_frame, p.seen.enter_released_frame + 2);
    EXPECT_GE(headless::frame() - p.seen.result_frame, 2);
}

TEST_P(Duels, TheLayoutTablePutsEachFighterAndLineInPlace) {
    const Duel d = GetParam();
    std::string lines[4];
    headless::set_script([&](int frame) {
        // Only the layout matters here, so Enter is sent with nothing typed. Its release in frame
        // 1 brings the result in frame 3, where Space closes it in place of a click.
        if (frame == 0) {
            for (int i = 0; i < 3; ++i) lines[i] = headless::read_text(160, 136 + 16 * i, White);
            lines[3] = headless::read_text(160, question_row(d), Amber);
            headless::press(Enter);
        }
        if (frame == 1) headless::release(Enter);
        if (frame == 3) headless::press(Space);
        if (frame == 4) headless::release(Space);
    });
    run(d);
    if (d == Duel::Player) {
        EXPECT_EQ(lines[0], "Get this question correct to hit enemy,");
        EXPECT_EQ(lines[1], "an incorrect answer means you miss!");
        EXPECT_EQ(lines[2], "");
    } else {
        EXPECT_EQ(lines[0], "Get this question correct to block");
        EXPECT_EQ(lines[1], "the enemy attack! Failure means");
        EXPECT_EQ(lines[2], "you lose a health point!");
    }
    // The question's row must parse as a sum, which shows that the question stands at that row.
    EXPECT_NE(challenge_screen::duel_answer(lines[3]), -1) << lines[3];
}

// Every TEST_P above runs once for each duel, with Player or Enemy at the end of its name.
INSTANTIATE_TEST_SUITE_P(BothDuels, Duels, ::testing::Values(Duel::Player, Duel::Enemy),
                         [](const auto& info) { return info.param == Duel::Player ? "Player" : "Enemy"; });

// Two digits typed within one frame: the hero's duel keeps both, the enemy's only the first.
TEST(DuelKeys, TwoDigitsInOneFrameReachOnlyThePlayersDuelBoth) {
    for (Duel d : {Duel::Player, Duel::Enemy}) {
        headless::reset(3);
        headless::set_frame_budget(3000);
        std::string line;
        headless::set_script([&](int frame) {
            if (frame == 0) headless::type("12");
            // Read a few frames after the typing, so a second digit that was merely late would
            // still be seen.
            if (frame == 4) {
                line = headless::read_text(160, question_row(d), Amber);
                headless::press(Enter);
            }
            if (frame == 5) headless::release(Enter);
            // Enter goes up in frame 5, so the result shows from frame 7 and the clicks start
            // there.
            if (frame >= 7) headless::set_buttons(frame % 2 == 0 ? 1 : 0), headless::move_mouse(10, 10);
        });
        run(d);
        const auto w = challenge_screen::words(line);
        // A line such as "7 + 5 = 12" splits into five words, the answer being w[4].
        ASSERT_EQ(w.size(), 5u) << line;
        EXPECT_EQ(w[4], d == Duel::Player ? "12" : "1");
    }
}

// A hundred and fifty digits: judged wrong without overflow, drawn no further than the screen.
TEST(DuelKeys, AVeryLongAnswerIsWrongAndDrawnClipped) {
    headless::reset(5);
    headless::set_frame_budget(3000);
    const std::string digits(150, '9');
    std::size_t typed = 0;
    std::string line;
    int red_left_of_text = -1;
    headless::set_script([&](int frame) {
        // Sends one digit a frame through frame 149 and does nothing else until all are typed.
        if (typed < digits.size()) {
            headless::type(digits.substr(typed++, 1));
            return;
        }
        // An empty line also serves as the mark that Enter has not gone down yet, so this runs
        // once.
        if (line.empty()) {
            line = headless::read_text(160, 184, Amber);
            headless::press(Enter);
            return;
        }
        headless::release(Enter);
        if (result_screen_shown()) {
            // The wrong answer is drawn in red, so text running past the right edge onto the next
            // pixel row would leave red in columns 0 to 159.
            red_left_of_text = headless::count_pixels(0, 0, 159, 479, Red);  // nothing wrapped to the left
            headless::move_mouse(10, 10);
            headless::set_buttons(frame % 2 == 0 ? 1 : 0);
        }
    });
    actors::Enemy enemy;
    EXPECT_EQ(challenges::player_attack_duel(enemy, 0, {}), 0);
    EXPECT_EQ(line.size(), 60u);  // 480 pixels from x 160 to the screen's edge
    // The last cells before the edge hold nines, so the line was cut there and not dropped
    // earlier.
    EXPECT_EQ(line.substr(line.size() - 10), std::string(10, '9'));
    EXPECT_EQ(red_left_of_text, 0);
}

// On Normal a Space Alien asks a level 1 question; on Easy the same attack asks level 0.
TEST(DuelLevels, TheEnemysKindAndTheDifficultyChooseTheOperands) {
    struct Case {
        // low and high bound both operands of an addition: kind 1 gives 12 to 35 at difficulty 1,
        // but 1 to 12 at difficulty 0.
        int difficulty, kind, low, high;
    } cases[] = {{1, 1, 12, 35}, {0, 1, 1, 12}, {2, 0, 10, 109}, {1, 0, 1, 12}};
    for (const Case& c : cases) {
        // Both start outside every expected range, so the first addition replaces them.
        int low = 1000, high = 0, additions = 0;
        // Each seed gives one question, submitted unanswered because only its operands matter.
        for (unsigned seed = 1; seed <= 60; ++seed) {
            headless::reset(seed);
            headless::set_frame_budget(3000);
            std::string q;
            headless::set_script([&](int frame) {
                if (frame == 0) q = headless::read_text(160, 184, Amber), headless::press(Enter);
                if (frame == 1) headless::release(Enter);
                if (frame >= 3) headless::set_buttons(frame % 2 == 0 ? 1 : 0), headless::move_mouse(10, 10);
            });
            actors::Enemy enemy;
            enemy.kind = c.kind;
            challenges::player_attack_duel(enemy, c.difficulty, {});
            const auto w = challenge_screen::words(q);
            ASSERT_GE(w.size(), 3u) << q;
            // Other operators are passed over, as the bounds describe additions only. The check
            // after the loop makes sure enough additions came up to judge by.
            if (w[1] != "+") continue;
            ++additions;
            for (int i : {0, 2}) low = std::min(low, std::stoi(w[i])), high = std::max(high, std::stoi(w[i]));
        }
        ASSERT_GT(additions, 5);
        EXPECT_GE(low, c.low);
        EXPECT_LE(high, c.high);
        // For 12 to 35 the largest operand must exceed 12 + 23 / 2 = 23, and for 10 to 109 it must
        // exceed 10 + 99 / 2 = 59.
        EXPECT_GT(high, c.low + (c.high - c.low) / 2);  // the range is used, not a narrower one
    }
}

}  // namespace
