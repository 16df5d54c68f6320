// Questions under rules other than the standard game's: weights, ranges, tables, fractions; and
// the default rules drawing exactly what the standard game draws.
#include "challenges/question_rules.hpp"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "challenges/questions.hpp"
#include "challenges/teleport_puzzle.hpp"
#include "platform/input.hpp"
#include "support/headless.hpp"

namespace {

using challenges::ArithmeticQuestion;
using challenges::QuestionOperator;
using challenges::QuestionRules;

// Weights are indexed by operator: add, subtract, multiply, divide. A weight of 0 means that
// operator is never asked; the other rules keep their defaults.
QuestionRules only(std::array<int, 4> weights) {
    QuestionRules rules;
    rules.weights = weights;
    return rules;
}

// Takes and returns the rules by value, so calls can be nested to give several operators a range.
// The flag is set together with the limits, marking this operator as having its own.
QuestionRules with_range(QuestionRules rules, QuestionOperator op, int low, int high) {
    rules.has_range[int(op)] = true;
    rules.ranges[int(op)] = {low, high};
    return rules;
}

// Table t is bit t - 1, so t must be at least 1: tables 2, 5 and 10 set bits 1, 4 and 9, which is
// 2 + 16 + 512 = 530.
QuestionRules with_tables(QuestionRules rules, std::vector<int> tables) {
    for (int t : tables) rules.tables |= std::uint16_t(1u << (t - 1));
    return rules;
}

TEST(QuestionRules, DefaultRulesDrawTheStandardQuestionsOneForOne) {
    // The same seed through the old entry points and through default rules: same questions and
    // the same number of draws (the next draw after them agrees too).
    for (int level = 0; level < 3; ++level) {
        // Both halves start from this seed and must ask for the same kinds in the same order, as
        // each question uses up draws from one shared sequence.
        headless::reset(99);
        std::vector<std::string> plain;
        for (int i = 0; i < 300; ++i) plain.push_back(challenges::make_duel_question(level).text);
        for (int i = 0; i < 50; ++i) plain.push_back(challenges::make_terminal_question().text);
        for (int i = 0; i < 50; ++i) plain.push_back(std::to_string(challenges::make_fraction_target().required));
        // One more draw shows where the sequence stands: had the rules used an extra number, the
        // texts could still agree but this value would not.
        const double after_plain = platform::random_unit();
        headless::reset(99);
        const QuestionRules rules;
        std::vector<std::string> ruled;
        for (int i = 0; i < 300; ++i) ruled.push_back(challenges::make_duel_question(level, rules).text);
        for (int i = 0; i < 50; ++i) ruled.push_back(challenges::make_terminal_question(rules).text);
        for (int i = 0; i < 50; ++i) ruled.push_back(std::to_string(challenges::make_fraction_target(rules).required));
        EXPECT_EQ(plain, ruled);
        // Exact comparison of doubles is right here, since both should be the same element of the
        // same sequence.
        EXPECT_EQ(after_plain, platform::random_unit());
    }
}

// One set of rules with what it should allow, written out separately so that the check does not
// rely on the rules under test.
struct RulesCase {
    const char* name;
    QuestionRules rules;
    std::array<bool, 4> allowed;
    // The operands allowed per operator: for tables, the tables (any operand of a product;
    // the divisor of a quotient) with the other factor 1 to 12.
    std::array<std::array<int, 2>, 4> range;
    // Left empty when the case is judged by range; otherwise products and quotients are judged by
    // these tables.
    std::vector<int> tables;
};

bool in_tables(const std::vector<int>& tables, int n) {
    for (int t : tables) {
        if (t == n) return true;
    }
    return false;
}

// Checks one question against its case; returns a message when it breaks the rules.
std::string check(const RulesCase& c, const ArithmeticQuestion& q) {
    const int op = int(q.op);
    // Checked first, because the range of an operator that is not allowed means nothing.
    if (!c.allowed[op]) return "operator not allowed: " + q.text;
    if (!challenges::equation_holds(q.op, q.left, q.right, q.result)) return "wrong result: " + q.text;
    // With tables given, products and quotients are settled in this branch and never reach the
    // range check below.
    if (!c.tables.empty() && (q.op == QuestionOperator::Multiply || q.op == QuestionOperator::Divide)) {
        if (q.op == QuestionOperator::Multiply) {
            // The table may be on either side. With tables 3, 6 and 9, 7 x 6 passes by its right
            // operand, while 7 x 8 fails on both.
            const bool left_table = in_tables(c.tables, q.left) && q.right >= 1 && q.right <= 12;
            const bool right_table = in_tables(c.tables, q.right) && q.left >= 1 && q.left <= 12;
            if (!left_table && !right_table) return "not from the tables: " + q.text;
        } else if (!in_tables(c.tables, q.right) || q.result < 1 || q.result > 12) {
            return "not an inverse table fact: " + q.text;
        }
        return "";
    }
    const int low = c.range[op][0], high = c.range[op][1];
    // For division the range limits the divisor and the quotient, not the dividend: with 2 to 3, 9
    // / 3 = 3 passes although 9 is above the range.
    if (q.op == QuestionOperator::Divide) {
        if (q.right < low || q.right > high || q.result < low || q.result > high) return "out of range: " + q.text;
    } else if (q.left < low || q.left > high || q.right < low || q.right > high) {
        return "out of range: " + q.text;
    }
    return "";
}

TEST(QuestionRules, EveryQuestionKeepsToItsRulesAndEveryAllowedOperatorOccurs) {
    // The cases with tables can leave range empty, because they allow no adding or subtracting and
    // so never read it.
    const std::vector<RulesCase> cases = {
        {"adding within 20",
         with_range(only({1, 0, 0, 0}), QuestionOperator::Add, 0, 10),
         {true, false, false, false},
         {{{0, 10}, {0, 0}, {0, 0}, {0, 0}}},
         {}},
        {"take-away within 20",
         with_range(only({0, 1, 0, 0}), QuestionOperator::Subtract, 1, 20),
         {false, true, false, false},
         {{{0, 0}, {1, 20}, {0, 0}, {0, 0}}},
         {}},
        {"tables 2 5 10", with_tables(only({0, 0, 1, 0}), {2, 5, 10}), {false, false, true, false}, {}, {2, 5, 10}},
        {"tables 3 6 9 both ways",
         with_tables(only({0, 0, 3, 1}), {3, 6, 9}),
         {false, false, true, true},
         {},
         {3, 6, 9}},
        {"one table", with_tables(only({0, 0, 1, 1}), {7}), {false, false, true, true}, {}, {7}},
        {"mixed ranges, heavy on adding",
         with_range(with_range(with_range(only({5, 2, 0, 1}), QuestionOperator::Add, 50, 99),
                               QuestionOperator::Subtract, 10, 20),
                    QuestionOperator::Divide, 2, 3),
         {true, true, false, true},
         {{{50, 99}, {10, 20}, {0, 0}, {2, 3}}},
         {}},
    };
    for (const RulesCase& c : cases) {
        for (unsigned seed = 1; seed <= 5; ++seed) {
            headless::reset(seed);
            std::array<int, 4> seen{};
            for (int i = 0; i < 2000; ++i) {
                // Every fourth question comes from the terminal and the rest from duels at levels
                // 0 to 2, so the rules must hold for both sources whatever the level.
                const ArithmeticQuestion q = i % 4 == 3 ? challenges::make_terminal_question(c.rules)
                                                        : challenges::make_duel_question(i % 3, c.rules);
                const std::string fault = check(c, q);
                ASSERT_EQ(fault, "") << c.name << " seed " << seed;
                ++seen[int(q.op)];
            }
            // The rarest operator here has weight 1 of 8, about 250 in 2000 questions, so a count
            // of 0 means it is not being drawn.
            for (int op = 0; op < 4; ++op) {
                if (c.allowed[op]) EXPECT_GT(seen[op], 0) << c.name << ": operator " << op << " never asked";
                else EXPECT_EQ(seen[op], 0) << c.name;
            }
        }
    }
}

TEST(QuestionRules, WeightsShareTheQuestionsOut) {
    headless::reset(3);
    // The weights add up to 10, so the expected shares are 0.6, 0, 0.3 and 0.1. The tolerance of
    // 0.03 is 600 of the 20000 draws, far wider than chance would need.
    const QuestionRules rules = only({6, 0, 3, 1});
    std::array<int, 4> seen{};
    const int draws = 20000;
    for (int i = 0; i < draws; ++i) ++seen[int(challenges::make_duel_question(0, rules).op)];
    EXPECT_NEAR(seen[0] / double(draws), 0.6, 0.03);
    EXPECT_EQ(seen[1], 0);
    EXPECT_NEAR(seen[2] / double(draws), 0.3, 0.03);
    EXPECT_NEAR(seen[3] / double(draws), 0.1, 0.03);
}

TEST(QuestionRules, TablesReachEveryFactAndBothSides) {
    headless::reset(5);
    const QuestionRules rules = with_tables(only({0, 0, 1, 0}), {4, 8});
    // Thirteen columns let the other factor, 1 to 12, be the index itself; column 0 stays unused.
    std::array<std::array<bool, 13>, 2> fact{};  // [table 4 or 8][other factor]
    bool table_left = false, table_right = false;
    for (int i = 0; i < 5000; ++i) {
        const ArithmeticQuestion q = challenges::make_duel_question(2, rules);
        // When both operands are tables the left one counts: 4 x 8 fills table 4 with factor 8,
        // and 8 x 4 fills table 8 with factor 4. For 7 x 4 the right one is the table.
        const bool left = q.left == 4 || q.left == 8;
        const int table = left ? q.left : q.right;
        const int other = left ? q.right : q.left;
        (left ? table_left : table_right) = true;
        fact[table == 8][other] = true;
    }
    EXPECT_TRUE(table_left);
    EXPECT_TRUE(table_right);
    for (int t = 0; t < 2; ++t) {
        for (int other = 1; other <= 12; ++other) EXPECT_TRUE(fact[t][other]) << (t ? 8 : 4) << " x " << other;
    }
}

TEST(QuestionRules, TheTeleporterAsksOnlyTheAllowedFractions) {
    headless::reset(11);
    QuestionRules rules;
    // As with the tables, k squares is bit k - 1.
    rules.fraction_squares = 1u << 7 | 1u << 3 | 1u << 11;  // 8, 4 and 12 squares: 1/2, 1/4, 3/4
    std::array<int, 17> seen{};
    for (int i = 0; i < 3000; ++i) ++seen[challenges::make_fraction_target(rules).required];
    for (int k = 1; k <= 16; ++k) {
        // Three equally likely targets share 3000 draws, about 1000 each, so more than 800 allows
        // for chance but not for a clear bias.
        if (k == 4 || k == 8 || k == 12) EXPECT_GT(seen[k], 800) << k;
        else EXPECT_EQ(seen[k], 0) << k;
    }
}

}  // namespace
