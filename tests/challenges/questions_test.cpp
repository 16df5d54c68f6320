// The question rules: operand ranges, draw order, judging typed answers and equations, fractions.
#include "challenges/questions.hpp"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <string>

#include "actors/enemies.hpp"
#include "challenges/teleport_puzzle.hpp"
#include "platform/input.hpp"
#include "support/headless.hpp"

namespace {

using challenges::ArithmeticQuestion;
using challenges::QuestionOperator;

// Each test starts from the same seed, so the drawn questions repeat from run to run. Most tests
// compare the rules with small tables, while the range tests gather what thousands of draws showed
// and the order test replays the raw random numbers beside the question made from them.
class Questions : public ::testing::Test {
  protected:
    void SetUp() override { headless::reset(7); }
};

struct Range {
    // The bounds start inverted so that the first value seen sets both. A range that saw nothing
    // keeps low above high and fails the comparisons with the expected ends.
    int low = INT_MAX;
    int high = INT_MIN;
    void see(int v) {
        low = std::min(low, v);
        high = std::max(high, v);
    }
};

// What many draws of one operator showed.
struct Seen {
    // Counted for each operator, so a range that misses an end can be told apart from an operator
    // that was hardly ever drawn.
    int count = 0;
    Range operands;  // left and right together (Subtract swaps them, so each side alone is skewed)
    Range right;
    Range result;
    Range left;
};

std::string number(int n) { return std::to_string(n); }

// Every question of one kind, with its text checked; returns what each operator showed.
template <typename Make>
void draw_many(Make make, int draws, Seen (&seen)[4], bool terminal) {
    // A failed ASSERT here leaves draw_many but not the test that called it, which goes on to
    // compare whatever was gathered so far.
    for (int i = 0; i < draws; ++i) {
        const ArithmeticQuestion q = make();
        const int op = static_cast<int>(q.op);
        // The operator is checked before it is used as an index, since seen has just four entries.
        ASSERT_GE(op, 0);
        ASSERT_LE(op, 3);
        Seen& s = seen[op];
        ++s.count;
        s.operands.see(q.left);
        s.operands.see(q.right);
        s.left.see(q.left);
        s.right.see(q.right);
        s.result.see(q.result);
        // The stored result must satisfy the stored operator. This matters most for the terminal,
        // whose text shows "?" and so cannot reveal a mismatch.
        ASSERT_TRUE(challenges::equation_holds(q.op, q.left, q.right, q.result)) << q.text;
        ASSERT_GE(q.result, 0) << q.text;
        // Operands in the wrong order would give a negative answer, which cannot be typed because
        // the answer line takes digits only.
        if (q.op == QuestionOperator::Subtract) {
            ASSERT_GE(q.left, q.right) << q.text;
        }
        // The terminal writes the result and hides the operator, as in "12 ? 3 = 36". A duel
        // writes the operator and hides the result, as in "12 x 3"; the spaces come with the
        // operator text.
        const std::string expected =
            terminal ? number(q.left) + " ? " + number(q.right) + " = " + number(q.result)
                     : number(q.left) + std::string(challenges::duel_operator_text(q.op)) + number(q.right);
        ASSERT_EQ(q.text, expected);
    }
}

// One line per operand range of the rules: level (-1 the terminal), operator, the range seen.
struct RangeCase {
    int level;
    QuestionOperator op;
    int low, high;  // of the operands of Add, Subtract, Multiply; of the divisor for Divide
};

// Four rows for each of the three levels and four for the terminal, whose ranges equal those of
// level 0. Division keeps divisors 1 to 6 at every level, so only the other three operators get
// harder.
constexpr RangeCase RangeCases[] = {
    {0, QuestionOperator::Add, 1, 12},       {0, QuestionOperator::Subtract, 1, 12},
    {0, QuestionOperator::Multiply, 1, 12},  {0, QuestionOperator::Divide, 1, 6},
    {1, QuestionOperator::Add, 12, 35},      {1, QuestionOperator::Subtract, 12, 35},
    {1, QuestionOperator::Multiply, 6, 20},  {1, QuestionOperator::Divide, 1, 6},
    {2, QuestionOperator::Add, 10, 109},     {2, QuestionOperator::Subtract, 10, 109},
    {2, QuestionOperator::Multiply, 10, 33}, {2, QuestionOperator::Divide, 1, 6},
    {-1, QuestionOperator::Add, 1, 12},      {-1, QuestionOperator::Subtract, 1, 12},
    {-1, QuestionOperator::Multiply, 1, 12}, {-1, QuestionOperator::Divide, 1, 6},
};

TEST_F(Questions, EveryOperandRangeReachesBothEndsAndNoFurther) {
    // The first index is the level, with 3 standing for the terminal; the second is the operator's
    // number.
    Seen by_level[4][4];
    // With 40000 draws an operator comes up about 10000 times. Even the widest range, 10 to 109,
    // then gets some 20000 operands for its 100 values, about 200 each, so missing an end is very
    // unlikely.
    for (int level = 0; level < 3; ++level)
        draw_many([level] { return challenges::make_duel_question(level); }, 40000, by_level[level], false);
    draw_many([] { return challenges::make_terminal_question(); }, 40000, by_level[3], true);

    for (const RangeCase& c : RangeCases) {
        // The terminal's level of -1 cannot be an index, so it is mapped to row 3.
        const Seen& s = by_level[c.level < 0 ? 3 : c.level][static_cast<int>(c.op)];
        SCOPED_TRACE("level " + number(c.level) + " operator " + number(static_cast<int>(c.op)));
        EXPECT_GT(s.count, 8000);  // each operator about a quarter of the draws
        if (c.op == QuestionOperator::Divide) {
            EXPECT_EQ(s.right.low, c.low);
            EXPECT_EQ(s.right.high, c.high);
            EXPECT_EQ(s.result.low, 1);  // the quotient
            EXPECT_EQ(s.result.high, 12);
            EXPECT_LE(s.left.high, 72);
            // The dividend is divisor times quotient, so its largest value is 6 * 12 = 72.
            EXPECT_EQ(s.left.high, 72);
        } else {
            EXPECT_EQ(s.operands.low, c.low);
            EXPECT_EQ(s.operands.high, c.high);
        }
    }
    // The largest results the rules allow, and a subtraction of equal operands giving 0.
    EXPECT_LE(by_level[2][0].result.high, 218);
    // 109 + 109 = 218 needs one exact pair out of 10000, which about 10000 additions may well
    // miss. The test therefore asks only for a sum close to the top.
    EXPECT_GE(by_level[2][0].result.high, 210);
    // 33 * 33 = 1089 is one pair out of 24 * 24 = 576, so it is expected about 17 times and can be
    // required exactly.
    EXPECT_EQ(by_level[2][2].result.high, 1089);
    EXPECT_EQ(by_level[0][1].result.low, 0);
}

// The draws come in the rules' order: operator, then left, then right (divisor, then quotient).
TEST_F(Questions, DrawsAreMadeInTheRulesOrder) {
    for (unsigned seed = 1; seed <= 200; ++seed) {
        headless::reset(seed);
        // The three raw numbers are read ahead, then the generator is reset to the same seed so
        // that the question uses the same three. Separate declarators are initialised from left to
        // right, so r0 is surely the first draw.
        const double r0 = platform::random_unit(), r1 = platform::random_unit(), r2 = platform::random_unit();
        headless::reset(seed);
        const ArithmeticQuestion q = challenges::make_duel_question(1);
        headless::reset(seed);
        const ArithmeticQuestion t = challenges::make_terminal_question();

        // The first draw picks the operator: 0.6 * 4 = 2.4 gives 2, which is Multiply.
        const int op = static_cast<int>(std::floor(r0 * 4));
        ASSERT_EQ(static_cast<int>(q.op), op);
        ASSERT_EQ(static_cast<int>(t.op), op);
        if (op == 3) {
            // For example, r1 = 0.5 gives divisor 1 + 3 = 4 and r2 = 0.7 gives quotient 1 + 8 = 9,
            // so the question is 36 divided by 9's partner 4. The dividend is computed, never
            // drawn.
            const int divisor = 1 + static_cast<int>(std::floor(r1 * 6));
            const int quotient = 1 + static_cast<int>(std::floor(r2 * 12));
            EXPECT_EQ(q.right, divisor);
            EXPECT_EQ(q.result, quotient);
            EXPECT_EQ(q.left, divisor * quotient);
            EXPECT_EQ(t.right, divisor);
            EXPECT_EQ(t.result, quotient);
            continue;
        }
        // These are the level 1 ranges as a start and a number of values: 6 to 20 is 15 values
        // from 6 for Multiply, and 12 to 35 is 24 values from 12 for Add and Subtract.
        const int low = op == 2 ? 6 : 12, n = op == 2 ? 15 : 24;
        int a = low + static_cast<int>(std::floor(r1 * n)), b = low + static_cast<int>(std::floor(r2 * n));
        int ta = 1 + static_cast<int>(std::floor(r1 * 12)), tb = 1 + static_cast<int>(std::floor(r2 * 12));
        // The swap comes after both draws, so it does not change how many numbers are used. Draws
        // of 15 and 30 become 30 - 15.
        if (op == 1 && b > a) std::swap(a, b);
        if (op == 1 && tb > ta) std::swap(ta, tb);
        EXPECT_EQ(q.left, a);
        EXPECT_EQ(q.right, b);
        EXPECT_EQ(t.left, ta);
        EXPECT_EQ(t.right, tb);
    }
}

TEST_F(Questions, TheDivisionSignIsCodePage437Character246) {
    // Plain char may be signed, in which case the character would compare as -10, so it is cast
    // before the comparison with 246.
    EXPECT_EQ(static_cast<unsigned char>(challenges::DivisionSign), 246);
    // The duel text carries a space on each side, while symbol_text gives the bare sign.
    EXPECT_EQ(challenges::duel_operator_text(QuestionOperator::Divide), std::string(" \xF6 "));
    EXPECT_EQ(challenges::symbol_text(QuestionOperator::Divide), std::string("\xF6"));
    EXPECT_EQ(challenges::duel_operator_text(QuestionOperator::Subtract), " - ");
    EXPECT_EQ(challenges::duel_operator_text(QuestionOperator::Multiply), " x ");
    EXPECT_EQ(challenges::symbol_text(QuestionOperator::Add), "+");
}

TEST_F(Questions, LevelFollowsDifficultyAndOnNormalTheEnemyKind) {
    // Difficulty 0 gives level 0 and difficulty 2 gives level 2 whatever the enemy; only at
    // difficulty 1 does the level equal the kind.
    struct Case {
        int difficulty, kind, level;
    } cases[] = {
        // difficulty, enemy kind, level
        {0, 0, 0}, {0, 1, 0}, {0, 2, 0}, {1, 0, 0}, {1, 1, 1}, {1, 2, 2}, {2, 0, 2}, {2, 1, 2}, {2, 2, 2},
    };
    for (const Case& c : cases) {
        actors::Enemy enemy;
        enemy.kind = c.kind;
        EXPECT_EQ(challenges::question_level_for(enemy, c.difficulty), c.level)
            << "difficulty " << c.difficulty << " kind " << c.kind;
    }
}

TEST_F(Questions, AnyOperatorThatMakesTheEquationTrueIsAccepted) {
    struct Case {
        // Two operators can fit the same numbers, as 2 + 2 and 2 x 2 both make 4, so each is
        // judged on its own rather than against the one that was drawn.
        int left, right, result;
        bool add, subtract, multiply, divide;
    } cases[] = {
        // left ? right = result: which of + - x ÷ hold
        {2, 2, 4, true, false, true, false},    {4, 2, 2, false, true, false, true},
        {3, 1, 3, false, false, true, true},    {12, 3, 4, false, false, false, true},
        {7, 2, 3, false, false, false, false},  // 7 ÷ 2 is 3.5, not 3
        {5, 0, 5, true, true, false, false},    // no division by zero
        {72, 6, 12, false, false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(number(c.left) + " ? " + number(c.right) + " = " + number(c.result));
        EXPECT_EQ(challenges::equation_holds(QuestionOperator::Add, c.left, c.right, c.result), c.add);
        EXPECT_EQ(challenges::equation_holds(QuestionOperator::Subtract, c.left, c.right, c.result), c.subtract);
        EXPECT_EQ(challenges::equation_holds(QuestionOperator::Multiply, c.left, c.right, c.result), c.multiply);
        EXPECT_EQ(challenges::equation_holds(QuestionOperator::Divide, c.left, c.right, c.result), c.divide);
    }
}

TEST_F(Questions, TypedAnswersReadAsDecimalWithoutOverflow) {
    // A reader that clamps would turn this into INT_MAX, and one that stops after ten digits would
    // read 1111111111. The table expects both to be refused.
    const std::string hundred_ones(100, '1');
    // A hundred characters whose value is still 7, so an answer cannot be refused for its length
    // alone.
    const std::string padded_seven = std::string(99, '0') + "7";
    struct Case {
        std::string typed;
        int result;
        bool right;
    } cases[] = {
        {"", 0, true},
        {"", 1, false},
        {"007", 7, true},
        {"7", 7, true},
        {"70", 7, false},
        {"2147483647", INT_MAX, true},
        {"4294967303", 7, false},   // 2^32 + 7: a wrapping reader would call it 7
        {"12884901888", 0, false},  // 3 * 2^32
        {hundred_ones, INT_MAX, false},
        {hundred_ones, 1111111111, false},
        {padded_seven, 7, true},  // leading zeros never matter
    };
    for (const Case& c : cases)
        EXPECT_EQ(challenges::typed_answer_is_right(c.typed, c.result), c.right) << '"' << c.typed << "\" " << c.result;
}

TEST_F(Questions, OnlyDigitsAndBackspaceEditTheAnswer) {
    // Backspace removes the last character and leaves an empty answer empty.
    const std::string backspace(1, char(8));
    // One key that arrives as two characters. Neither may end up in the answer.
    const std::string extended_up = std::string(1, char(255)) + char(72);
    struct Case {
        std::string before, key, after;
    } cases[] = {
        {"", "7", "7"},  {"1", "2", "12"}, {"12", backspace, "1"}, {"", backspace, ""},
        {"1", "a", "1"}, {"1", "\r", "1"}, {"1", "\x1b", "1"},     {"1", extended_up, "1"},
        {"1", "", "1"},  {"1", " ", "1"},  {"1", "-", "1"},
    };
    for (const Case& c : cases) {
        std::string typed = c.before;
        // The answer is edited in place, so a refused key must leave the string exactly as it was.
        challenges::apply_answer_key(typed, c.key);
        // An empty key prints as -1. The cast to unsigned char keeps character 255 from printing
        // as -1 too where char is signed.
        EXPECT_EQ(typed, c.after) << "key code " << (c.key.empty() ? -1 : int(static_cast<unsigned char>(c.key[0])));
    }
}

TEST_F(Questions, EnterEndsTheEntryOnlyWhenReleasedAfterBeingHeld) {
    auto next_frame = [] { platform::sleep_ms(10, platform::SleepKind::Hard); };
    // The same latch goes to every call, and each answer depends on the calls before it, so the
    // order of the steps is part of the test.
    platform::EdgeLatch latch;
    EXPECT_FALSE(challenges::enter_released(latch));  // never held: nothing
    headless::press(platform::scan::Enter);
    EXPECT_FALSE(challenges::enter_released(latch));
    next_frame();
    EXPECT_FALSE(challenges::enter_released(latch));  // still held
    next_frame();
    headless::release(platform::scan::Enter);
    EXPECT_TRUE(challenges::enter_released(latch));
    next_frame();
    EXPECT_FALSE(challenges::enter_released(latch));  // once
}

// The sixteen targets: shown fraction and label.
TEST_F(Questions, EveryFractionTargetShowsItsLowestTermsAndLabel) {
    // The required count over 16, with common factors removed: 12 / 16 divided by 4 on both sides
    // is 3 / 4. Only the quarter, the half and the three quarters carry a label.
    struct Case {
        int required, numerator, denominator;
        const char* label;
    } cases[] = {
        {1, 1, 16, ""},   {2, 1, 8, ""},  {3, 3, 16, ""},   {4, 1, 4, "(quarter)"},
        {5, 5, 16, ""},   {6, 3, 8, ""},  {7, 7, 16, ""},   {8, 1, 2, "(half)"},
        {9, 9, 16, ""},   {10, 5, 8, ""}, {11, 11, 16, ""}, {12, 3, 4, "(three quarters)"},
        {13, 13, 16, ""}, {14, 7, 8, ""}, {15, 15, 16, ""}, {16, 1, 1, ""},
    };
    for (const Case& c : cases) {
        const challenges::FractionTarget t = challenges::fraction_target_for(c.required);
        EXPECT_EQ(t.required, c.required);
        EXPECT_EQ(t.numerator, c.numerator) << c.required;
        EXPECT_EQ(t.denominator, c.denominator) << c.required;
        EXPECT_EQ(t.label, c.label) << c.required;
    }
}

TEST_F(Questions, AllSixteenTargetsAreDrawnFromOneDraw) {
    // Seventeen slots let the target, 1 to 16, be the index directly.
    int seen[17] = {};
    for (int i = 0; i < 4000; ++i) {
        headless::reset(static_cast<unsigned>(i + 1));
        const double first = platform::random_unit();
        // Going back to the same seed gives the target the very number just read, so a draw of 0.5
        // must ask for 1 + 8 = 9 squares.
        headless::reset(static_cast<unsigned>(i + 1));
        const challenges::FractionTarget t = challenges::make_fraction_target();
        ASSERT_GE(t.required, 1);
        ASSERT_LE(t.required, 16);
        ASSERT_EQ(t.required, 1 + static_cast<int>(std::floor(first * 16)));
        ++seen[t.required];
    }
    // 4000 seeds give about 250 draws for each target, so one that never appears points to the
    // rule and not to chance.
    for (int n = 1; n <= 16; ++n) EXPECT_GT(seen[n], 0) << n;
}

}  // namespace
