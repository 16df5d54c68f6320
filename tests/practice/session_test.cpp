// A practice game's session: questions by the mission's rules, missed duel sums coming back a
// few questions later until answered right, and every answer recorded.
#include "practice/session.hpp"

#include <gtest/gtest.h>

#include <unistd.h>
#include <cstdlib>
#include <string>
#include <vector>

#include "support/allocation_count.hpp"
#include "support/headless.hpp"
#include "support/scratch_folder.hpp"

namespace {

using challenges::AnsweredQuestion;
using challenges::ArithmeticQuestion;
using challenges::QuestionPlace;

// Multiplication alone, from the table of 7 (bit 6), so the tests know what sort of sum to expect.
// The session is given the mission by address, so callers keep it in a variable that outlives the
// session.
practice::Mission tables_mission(bool come_back) {
    practice::Mission m;
    m.name = "Sevens";
    m.rules.weights = {0, 0, 1, 0};
    m.rules.tables = 1u << 6;
    m.rules.missed_come_back = come_back;
    return m;
}

// Keeps the parts that make two questions the same sum, leaving out the text, so that repeats can
// be compared with ==.
practice::Sum sum_of(const ArithmeticQuestion& q) { return {q.op, q.left, q.right, q.result}; }

// Plays duel questions answering each by plan (true right); returns the sums asked, in order.
std::vector<practice::Sum> play(practice::Session& s, const std::vector<bool>& plan) {
    std::vector<practice::Sum> asked;
    for (std::size_t i = 0; i < plan.size(); ++i) {
        // Even questions are attacks and odd ones blocks, which the history test relies on when it
        // expects a Block at index 1.
        const QuestionPlace place = i % 2 ? QuestionPlace::Block : QuestionPlace::Attack;
        const ArithmeticQuestion q = s.duel_question(1, place);
        asked.push_back(sum_of(q));
        // A wrong answer is one more than the result, so a test can work out afterwards what was
        // typed.
        const std::string typed = std::to_string(plan[i] ? q.result : q.result + 1);
        // The question is passed by address and is gone after this round, so the session has to
        // take what it needs during the call.
        s.answered(AnsweredQuestion{place, &q, typed, plan[i]});
    }
    return asked;
}

// The fixed seed makes the draws the same on each run. Nine questions are asked with numbers 0 and
// 3 wrong, hence 7 right and 2 missed, though both misses are one sum.
TEST(Session, AMissedSumComesBackAfterTwoOthersUntilAnsweredRight) {
    headless::reset(4);
    const practice::Mission m = tables_mission(true);
    practice::Session s;
    s.start(&m, nullptr, 0);
    // Question 0 missed; it is question 3; missed again; it is question 6, answered right.
    const std::vector<practice::Sum> asked = play(s, {false, true, true, false, true, true, true, true, true});
    EXPECT_EQ(asked[3], asked[0]);
    EXPECT_EQ(asked[6], asked[0]);
    EXPECT_EQ(s.pending(), 0);
    int again = 0;
    // Adds 1 for each later question equal to the missed sum. Having been answered right at
    // question 6, it is no longer owed.
    for (std::size_t i = 7; i < asked.size(); ++i) again += asked[i] == asked[0];
    EXPECT_LE(again, 1);  // only by chance, from the tables
    EXPECT_EQ(s.tally().asked, 9);
    EXPECT_EQ(s.tally().right, 7);
    EXPECT_EQ(s.tally().missed, 2);
    ASSERT_EQ(s.tally().missed_listed, 1);  // the same sum twice is listed once
    EXPECT_EQ(s.tally().missed_sums[0], asked[0]);
    for (const practice::Sum& sum : asked) {
        EXPECT_TRUE(sum.left == 7 || sum.right == 7) << practice::sum_text(sum);
    }
}

// Each miss keeps its own wait of two other questions: number 0 is due at 3, and number 1, after 2
// and 3, is due at 4. Both are then answered right, so the count of pending sums is back to 0
// before the terminal question, and a miss there must leave it so.
TEST(Session, SeveralMissedSumsComeBackInTurnAndTerminalsDoNotComeBack) {
    headless::reset(8);
    const practice::Mission m = tables_mission(true);
    practice::Session s;
    s.start(&m, nullptr, 0);
    const std::vector<practice::Sum> asked = play(s, {false, false, true, true, true, true});
    EXPECT_EQ(asked[3], asked[0]);
    EXPECT_EQ(asked[4], asked[1]);
    const ArithmeticQuestion t = s.terminal_question();
    s.answered(AnsweredQuestion{QuestionPlace::Terminal, &t, "+", false});
    EXPECT_EQ(s.pending(), 0);
}

// Resetting to one seed before both runs gives them the same random sequence. The texts match only
// if the session draws nothing extra of its own, so an added random draw in the session would show
// here.
TEST(Session, WithoutTheSettingMissedSumsDoNotComeBackAndDrawsAreTheRules) {
    // The same seed: a session without the setting asks exactly what the rules draw.
    const practice::Mission m = tables_mission(false);
    headless::reset(5);
    std::vector<std::string> drawn;
    for (int i = 0; i < 20; ++i) drawn.push_back(challenges::make_duel_question(1, m.rules).text);
    headless::reset(5);
    practice::Session s;
    s.start(&m, nullptr, 0);
    std::vector<std::string> asked;
    for (int i = 0; i < 20; ++i) {
        const ArithmeticQuestion q = s.duel_question(1, QuestionPlace::Attack);
        asked.push_back(q.text);
        // All twenty are marked wrong, which gives the session every chance to bring one back.
        s.answered(AnsweredQuestion{QuestionPlace::Attack, &q, "0", false});
    }
    EXPECT_EQ(asked, drawn);
    EXPECT_EQ(s.pending(), 0);
}

TEST(Session, EveryAnswerAndTheGameEndAreRecorded) {
    const support::ScratchFolder scratch;
    const std::string path = scratch / "history.log";
    headless::reset(6);
    const practice::Mission m = tables_mission(true);
    {
        // The inner block ends the session and the writer before the file is read back. The writer
        // is declared first so that it outlives the session, which holds its address.
        practice::HistoryWriter history;
        ASSERT_TRUE(history.open(path));
        practice::Session s;
        // The last argument is the difficulty written into the records, expected below as 2.
        s.start(&m, &history, 2);
        play(s, {true, false, true});
        const ArithmeticQuestion t = s.terminal_question();
        s.answered(AnsweredQuestion{QuestionPlace::Terminal, &t, std::string(1, challenges::DivisionSign), false});
        s.finish(practice::GameResult::Lost);
    }
    const practice::HistoryRead read = practice::read_history(path);
    // Three duel answers, one terminal answer and the end of the game.
    ASSERT_EQ(read.records.size(), 5u);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(read.records[i].kind, practice::RecordKind::Answer);
        EXPECT_STREQ(read.records[i].mission, "Sevens");
        EXPECT_EQ(read.records[i].difficulty, 2);
        EXPECT_GT(read.records[i].when_ms, 1700000000000);
    }
    EXPECT_TRUE(read.records[0].correct);
    EXPECT_FALSE(read.records[1].correct);
    EXPECT_EQ(std::string(read.records[1].typed), std::to_string(read.records[1].result + 1));
    EXPECT_EQ(read.records[1].place, int(QuestionPlace::Block));
    EXPECT_EQ(read.records[3].place, int(QuestionPlace::Terminal));
    // The division sign is typed as the game's own character code but kept in the history as a
    // plain slash.
    EXPECT_STREQ(read.records[3].typed, "/");
    EXPECT_EQ(read.records[4].kind, practice::RecordKind::GameEnd);
    EXPECT_EQ(read.records[4].outcome, practice::GameResult::Lost);
    EXPECT_EQ(read.records[4].asked, 4);
    // Of the plan's three answers two were right, and the terminal one was wrong, so 2 of 4.
    EXPECT_EQ(read.records[4].answered_right, 2);
}

TEST(Session, AnsweringRecordsWithoutAllocating) {
    // The terminal tells its answers from inside its frame loop: recording must allocate nothing.
    const support::ScratchFolder scratch;
    headless::reset(9);
    const practice::Mission m = tables_mission(true);
    practice::HistoryWriter history;
    ASSERT_TRUE(history.open(scratch / "history.log"));
    practice::Session s;
    s.start(&m, &history, 1);
    const ArithmeticQuestion t = s.terminal_question();
    const ArithmeticQuestion d = s.duel_question(0, QuestionPlace::Block);
    // Taken after the file is opened and the questions are made, since those steps may allocate.
    // Only the calls to answered lie between the two readings.
    const long before = Allocations.load();
    for (int i = 0; i < 40; ++i) {
        // Right and wrong answers alternate here, and the duel answers are right one time in
        // three, so both outcomes are measured for both kinds of question.
        s.answered(AnsweredQuestion{QuestionPlace::Terminal, &t, "x", i % 2 == 0});
        s.answered(AnsweredQuestion{QuestionPlace::Block, &d, "12345", i % 3 == 0});
    }
    EXPECT_EQ(Allocations.load() - before, 0);
    history.close();
    // Forty rounds of two answers: none may be dropped to avoid allocating. There is no end
    // record, as finish is not called.
    EXPECT_EQ(practice::read_history(scratch / "history.log").records.size(), 80u);
}

}  // namespace
