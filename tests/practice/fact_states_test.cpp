// What a pupil knows of each fact: states and Leitner boxes from small hand-made histories (quick
// and slow right answers, wrong ones, gaps of days, a clock turned back or ahead), and the draws
// of a review mission over many seeds.
#include "practice/fact_states.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "practice/session.hpp"
#include "support/headless.hpp"

namespace {

using challenges::QuestionOperator;
using practice::FactState;
constexpr std::int64_t Day = 24LL * 3600 * 1000;
constexpr std::int64_t Start = 1767225600000 + 9 * 3600 * 1000;  // 1 January 2026, 9 o'clock

struct Answer {
    int day;
    QuestionOperator op;
    int left, right;
    const char* typed;  // nullptr: the right answer
    int took_ms;
};

practice::HistoryRecord record_of(const Answer& a) {
    practice::HistoryRecord r;
    r.when_ms = Start + a.day * Day;
    r.op = static_cast<int>(a.op);
    r.left = a.left, r.right = a.right;
    r.result = practice::question_of({a.op, a.left, a.right}).result;
    const std::string typed = a.typed ? a.typed : std::to_string(r.result);
    practice::set_field(r.typed, typed);
    r.correct = typed == std::to_string(r.result) || (typed.empty() && r.result == 0);
    r.took_ms = a.took_ms;
    return r;
}

constexpr QuestionOperator X = QuestionOperator::Multiply;

TEST(FactStates, FromSmallHistories) {
    struct Case {
        const char* what;
        std::vector<Answer> answers;
        practice::Fact asked;
        FactState state;
        int box;
        int due_day;  // from Start's day
    };
    const Case cases[] = {
        {"never met", {}, {X, 7, 8}, FactState::NotSeen, 0, 0},
        {"quick and right", {{0, X, 7, 8, nullptr, 2000}}, {X, 7, 8}, FactState::Fluent, 1, 1},
        {"right but slow", {{0, X, 7, 8, nullptr, 9000}}, {X, 7, 8}, FactState::Slow, 1, 1},
        {"wrong", {{0, X, 7, 8, "54", 2000}}, {X, 7, 8}, FactState::Learning, 0, 0},
        {"8 x 7 is 7 x 8", {{0, X, 8, 7, nullptr, 2000}}, {X, 7, 8}, FactState::Fluent, 1, 1},
        {"56 / 8 is a fact of its own",
         {{0, X, 7, 8, nullptr, 2000}},
         {QuestionOperator::Divide, 56, 8},
         FactState::NotSeen,
         0,
         0},
        {"drilled five times in one day: one box up",
         {{0, X, 7, 8, nullptr, 2000},
          {0, X, 7, 8, nullptr, 2000},
          {0, X, 8, 7, nullptr, 2000},
          {0, X, 7, 8, nullptr, 2000},
          {0, X, 7, 8, nullptr, 2000}},
         {X, 7, 8},
         FactState::Fluent,
         1,
         1},
        {"quick on days 0, 1, 3 and 7: box 4, back in 7 days",
         {{0, X, 7, 8, nullptr, 2000},
          {1, X, 7, 8, nullptr, 2000},
          {3, X, 7, 8, nullptr, 2000},
          {7, X, 7, 8, nullptr, 2000}},
         {X, 7, 8},
         FactState::Fluent,
         4,
         14},
        {"known, then missed: back to the first box",
         {{0, X, 7, 8, nullptr, 2000}, {1, X, 7, 8, nullptr, 2000}, {3, X, 7, 8, "65", 2000}},
         {X, 7, 8},
         FactState::Learning,
         0,
         3},
        {"slow after quick: stays in its box, due by it",
         {{0, X, 7, 8, nullptr, 2000}, {1, X, 7, 8, nullptr, 2000}, {3, X, 7, 8, nullptr, 7000}},
         {X, 7, 8},
         FactState::Slow,
         2,
         5},
        {"nothing typed for 0 is no knowing", {{0, X, 0, 6, "", 900}}, {X, 0, 6}, FactState::Learning, 0, 0},
        {"a clock turned back: the same day again",
         {{5, X, 3, 4, nullptr, 2000}, {2, X, 3, 4, nullptr, 2000}},
         {X, 3, 4},
         FactState::Fluent,
         1,
         6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        practice::FactBook book;
        for (const Answer& a : c.answers) practice::learn(book, record_of(a), Start + 60 * Day);
        const practice::FactRecord* f = practice::find_fact(book, c.asked);
        if (c.state == FactState::NotSeen) {
            EXPECT_EQ(f, nullptr);
            continue;
        }
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(practice::state_of(*f), c.state);
        EXPECT_EQ(f->box, c.box);
        EXPECT_EQ((f->due_ms - Start) / Day, c.due_day);
    }
}

TEST(FactStates, FluencyAllowsForTheKeysTyped) {
    EXPECT_EQ(practice::fluent_limit_ms(7), 3500);
    EXPECT_EQ(practice::fluent_limit_ms(56), 4000);
    EXPECT_EQ(practice::fluent_limit_ms(144), 4500);
    EXPECT_EQ(practice::fluent_limit_ms(-3), 4000);
    // A clock ahead of its time is left out, and said.
    practice::FactBook book;
    practice::learn(book, record_of({400, X, 6, 7, nullptr, 2000}), Start);
    EXPECT_EQ(book.future, 1);
    EXPECT_TRUE(book.facts.empty());
}

// A review mission of the 7 times table: its duels give a due fact, then KnownPerNew known ones,
// and again, the due ones most overdue first, until every fact met is asked once; then the table's
// new facts, each once; then the round again. Nothing outside the mission's table.
TEST(FactStates, AReviewMissionDrawsDueAmongKnownWithinItsTable) {
    practice::FactBook book;
    const std::int64_t now = Start + 40 * Day;
    // Known and not due: 7 x 1 ... 7 x 4, quick on two days this week.
    for (int n = 1; n <= 4; ++n) {
        practice::learn(book, record_of({38, X, 7, n, nullptr, 2000}), now);
        practice::learn(book, record_of({39, X, 7, n, nullptr, 2000}), now);
    }
    // Due: 7 x 8 missed today, 7 x 9 right long ago (its gap over), 7 x 6 slow yesterday... due today.
    practice::learn(book, record_of({10, X, 7, 9, nullptr, 2000}), now);
    practice::learn(book, record_of({40, X, 7, 8, "55", 2000}), now);
    practice::learn(book, record_of({39, X, 7, 6, nullptr, 8000}), now);
    // Outside the mission: a due 3 x 4.
    practice::learn(book, record_of({40, X, 3, 4, "11", 2000}), now);

    practice::Mission mission;
    mission.name = "Sevens review";
    mission.rules.weights = {0, 0, 1, 0};
    mission.rules.tables = 1u << 6;
    mission.review = true;
    const std::vector<practice::Fact> due = {{X, 7, 8}, {X, 7, 9}, {X, 6, 7}};
    constexpr int Cycle = practice::KnownPerNew + 1;
    constexpr int Met = 7, Table = 12;  // 7 x 1 ... 7 x 12
    for (unsigned seed = 1; seed <= 40; ++seed) {
        SCOPED_TRACE(seed);
        headless::reset(seed);
        practice::Session s;
        s.start_review(mission, nullptr, 1, book, now);
        ASSERT_EQ(s.review_plan().due, due) << "most overdue first: box 0, then box 1 by due date";
        ASSERT_EQ(s.review_plan().known.size(), 4u);
        std::vector<practice::Fact> round, fresh;
        std::size_t again = 0;
        for (int i = 0; i < 2 * Table; ++i) {
            const challenges::ArithmeticQuestion q = s.duel_question(1, challenges::QuestionPlace::Attack);
            const practice::Fact f = practice::fact_of(q.op, q.left, q.right);
            ASSERT_EQ(q.op, X);
            ASSERT_TRUE(f.a == 7 || f.b == 7) << practice::fact_text(f) << " is outside the 7 times table";
            const bool met = practice::find_fact(book, f) != nullptr;
            if (i < Met) {
                if (i % Cycle == 0 && i / Cycle < 3) {
                    EXPECT_EQ(f, due[std::size_t(i / Cycle)]) << "question " << i;
                } else if (i < 3 * Cycle) {
                    EXPECT_TRUE(f.b == 7 && f.a >= 1 && f.a <= 4) << "question " << i << ": " << practice::fact_text(f);
                }
                EXPECT_TRUE(met) << "question " << i;
                round.push_back(f);
            } else if (i == Met) {
                EXPECT_FALSE(met) << "after the round, a new fact: " << practice::fact_text(f);
                fresh.push_back(f);
            } else if (!met) {
                EXPECT_EQ(std::count(fresh.begin(), fresh.end(), f), 0) << "each new fact once";
                fresh.push_back(f);
            } else {
                // With no new fact found in the mission's draws, the round again, in its order.
                EXPECT_EQ(f, round[again++ % round.size()]) << "question " << i << ": the round again";
            }
            s.answered({challenges::QuestionPlace::Attack, &q, std::to_string(q.result), true});
        }
        EXPECT_LE(fresh.size(), std::size_t(Table - Met));
        EXPECT_GT(again, 0u) << "the round comes back within " << 2 * Table << " questions";
    }
}

}  // namespace
