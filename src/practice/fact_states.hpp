// What a pupil knows of each arithmetic fact, worked out from their history's duel answers, and
// when each is next due: the Leitner system (Sebastian Leitner, "So lernt man lernen", 1972) of
// boxes with growing gaps counted in days, with fluency judged from the answer's time.
//
// One fact: 7 x 8 and 8 x 7 are the same fact, and so are 3 + 4 and 4 + 3 (turning them round is
// the first thing children learn of them); 56 / 8 and 7 - 3 are facts of their own, since
// recalling 7 x 8 does not make 56 / 8 quick.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "challenges/questions.hpp"
#include "practice/history.hpp"

namespace practice {

struct Fact {
    challenges::QuestionOperator op = challenges::QuestionOperator::Multiply;
    std::int32_t a = 0;  // for + and x, a <= b
    std::int32_t b = 0;
    bool operator==(const Fact&) const = default;
};
// The fact a duel's question asks (left op right).
Fact fact_of(challenges::QuestionOperator op, std::int32_t left, std::int32_t right);
// The question for a fact, its operands in the order given.
challenges::ArithmeticQuestion question_of(const Fact& fact);
std::string fact_text(const Fact& fact);

enum class FactState : std::uint8_t { NotSeen, Learning, Slow, Fluent };

// A right answer is fluent within 2.5 s of recall (the usual mark of a known fact) and half a
// second for each key typed: the answer's digits and Enter. The history holds the time from the
// question to Enter, not to the first key, so the typing is allowed for by the answer's length.
std::int32_t fluent_limit_ms(std::int32_t answer);

// The boxes' gaps in days: a fact in box k is due k's days after its last answer. It moves up
// one box for a fluent right answer, at most once a day (a fact drilled ten times in one game is
// not known for a month); a slow right answer keeps it where it is (out of box 0); a wrong one
// sends it back to box 0, due at once.
inline constexpr std::array<int, 7> BoxDays = {0, 1, 2, 4, 7, 14, 30};

struct FactRecord {
    Fact fact;
    int box = 0;
    int answers = 0;
    int right = 0;
    bool last_right = false;
    bool last_fluent = false;
    std::int64_t last_ms = 0;
    std::int64_t moved_up_day = -1;  // the day (since 1970) it last moved up a box
    std::int64_t due_ms = 0;
};
FactState state_of(const FactRecord& record);

// Every fact a pupil has answered in a duel.
struct FactBook {
    std::vector<FactRecord> facts;
    std::unordered_map<std::uint64_t, std::size_t> index;  // by fact
    int future = 0;  // answers stamped after now + a day (a clock gone wrong), left out
};
// Adds one answer (duels only; the others are passed over). An answer older than the fact's last
// one (a clock turned back) counts as given at the same time as that last one.
void learn(FactBook& book, const HistoryRecord& record, std::int64_t now_ms);
// The book of a player's history, read in pieces. Room is kept for new facts a game may add.
FactBook read_fact_book(const std::string& history_path, std::int64_t now_ms);
const FactRecord* find_fact(const FactBook& book, const Fact& fact);
// Due now: not fluent, or its gap has passed.
bool is_due(const FactRecord& record, std::int64_t now_ms);

// Incremental rehearsal (Tucker 1989; MacQuarrie, Tucker, Burns and Hartman 2002): each fact
// still to learn is asked among facts already known, so that practice stays mostly successful
// while the facts to learn come back. Its classic mix is nine known to one unknown; in our
// simulated learners (tools/learners) that mix took more questions to lasting fluency than random
// draws, and one known fact after each due one took the fewest of 0, 1, 3 and 9. A review asks
// this mix once over every fact met, then new facts, then the round again (practice/session).
inline constexpr int KnownPerNew = 1;

// The facts a review draws from: those due, most overdue first (the lowest box first among the
// same), and those known (right last time, not yet due), the least secure first.
struct ReviewPlan {
    std::vector<Fact> due;
    std::vector<Fact> known;
};
// Of the facts allowed accepts (a mission's operators, ranges and tables).
ReviewPlan plan_review(const FactBook& book, std::int64_t now_ms, const std::function<bool(const Fact&)>& allowed);

// The counts of each state, for the reports.
std::array<int, 4> count_states(const FactBook& book);

}  // namespace practice
