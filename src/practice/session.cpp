// The practice game's questions, its missed sums coming back, and its record of answers.
#include "practice/session.hpp"

#include <algorithm>

namespace practice {

// Hands out a game's questions, scores the answers and keeps their record. The question methods
// note the time of asking, and answered() measures from it, updates the tally, queues a missed
// duel sum and appends to the history. duel_question() serves that queue before it makes a new
// question, with the count of duel questions as its clock. record_ carries the mission and
// difficulty from start() into each record, so start() comes before the first question and
// finish() after the last answer.
bool operator==(const Sum& a, const Sum& b) {
    return a.op == b.op && a.left == b.left && a.right == b.right && a.result == b.result;
}

std::string sum_text(const Sum& sum) {
    challenges::ArithmeticQuestion q;
    q.op = sum.op;
    q.left = sum.left;
    q.right = sum.right;
    return challenges::duel_question_text(q) + " = " + std::to_string(sum.result);
}

namespace {

bool within(const challenges::QuestionRules& rules, int op, std::int32_t n) {
    return !rules.has_range[std::size_t(op)] ||
           (n >= rules.ranges[std::size_t(op)].low && n <= rules.ranges[std::size_t(op)].high);
}

// A fact the mission's rules could ask: its operator weighed, its numbers in the mission's
// ranges, and with tables, one factor (the divisor) a table chosen and the other up to 12.
bool fact_allowed(const challenges::QuestionRules& rules, const Fact& f) {
    const int op = static_cast<int>(f.op);
    if (rules.weights[std::size_t(op)] <= 0) return false;
    const challenges::ArithmeticQuestion q = question_of(f);
    if (op == 3) {
        if (f.b == 0 || q.result * f.b != f.a) return false;
        if (rules.tables) return challenges::table_chosen(rules, f.b) && q.result >= 1 && q.result <= 12;
        return within(rules, op, f.b) && within(rules, op, q.result);
    }
    if (op == 2 && rules.tables)
        return (challenges::table_chosen(rules, f.a) && f.b >= 1 && f.b <= 12) ||
               (challenges::table_chosen(rules, f.b) && f.a >= 1 && f.a <= 12);
    return within(rules, op, f.a) && within(rules, op, f.b);
}

}  // namespace

void Session::start_review(const Mission& mission, HistoryWriter* history, std::int32_t difficulty,
                           const FactBook& book, std::int64_t now_ms) {
    start(&mission, history, difficulty);
    reviewing_ = mission.review;
    const challenges::QuestionRules rules = rules_;
    review_ = plan_review(book, now_ms, [&rules](const Fact& f) { return fact_allowed(rules, f); });
    std::size_t due = 0, known = 0;
    while (due < review_.due.size() || known < review_.known.size()) {
        if (due < review_.due.size()) review_order_.push_back(review_.due[due++]);
        for (int k = 0; k < KnownPerNew && known < review_.known.size(); ++k)
            review_order_.push_back(review_.known[known++]);
    }
}

// Incremental rehearsal: one fact due, then KnownPerNew known ones, and again, until every fact
// met has been asked once; then the mission's own draws, drawn again while they give a fact met
// (new facts are learned while there is room); with none new, a second round in the same order,
// so each fact's second asking is as far from its first as the game allows.
bool Session::review_question(challenges::QuestionLevel level, challenges::ArithmeticQuestion& q) {
    if (review_asked_ < review_order_.size()) {
        q = question_of(review_order_[review_asked_++]);
        return true;
    }
    for (int tries = 0; tries < NewFactTries; ++tries) {
        const challenges::ArithmeticQuestion drawn = challenges::make_duel_question(level, rules_);
        const Fact f = fact_of(drawn.op, drawn.left, drawn.right);
        if (std::find(review_order_.begin(), review_order_.end(), f) != review_order_.end()) continue;
        if (std::find(review_new_.begin(), review_new_.end(), f) != review_new_.end()) continue;
        review_new_.push_back(f);
        q = drawn;
        return true;
    }
    if (review_order_.empty()) return false;
    q = question_of(review_order_[review_again_++ % review_order_.size()]);
    return true;
}

void Session::start(const Mission* mission, HistoryWriter* history, std::int32_t difficulty) {
    reviewing_ = false;
    review_ = {};
    review_order_.clear();
    review_new_.clear();
    review_asked_ = 0;
    review_again_ = 0;
    rules_ = mission ? mission->rules : challenges::QuestionRules{};
    history_ = history && history->is_open() ? history : nullptr;
    record_ = HistoryRecord{};
    set_field(record_.mission, mission ? mission->name : "");
    record_.difficulty = std::clamp(difficulty, 0, 2);
    pending_count_ = 0;
    duels_asked_ = 0;
    tally_ = SessionTally{};
    mark_asked();
}

void Session::finish(GameResult outcome, bool stopped) {
    if (!history_) return;
    HistoryRecord end = record_;
    end.kind = RecordKind::GameEnd;
    end.when_ms = 0;
    end.outcome = outcome;
    end.stopped = stopped;
    end.asked = tally_.asked;
    end.answered_right = tally_.right;
    history_->append(end);
}

void Session::mark_asked() { asked_at_ = std::chrono::steady_clock::now(); }

challenges::ArithmeticQuestion Session::duel_question(challenges::QuestionLevel level, challenges::QuestionPlace) {
    ++duels_asked_;
    mark_asked();
    if (rules_.missed_come_back) {
        for (int i = 0; i < pending_count_; ++i) {
            if (pending_[i].due > duels_asked_) continue;
            const Sum sum = pending_[i].sum;
            std::copy(pending_.begin() + i + 1, pending_.begin() + pending_count_, pending_.begin() + i);
            --pending_count_;
            challenges::ArithmeticQuestion q;
            q.op = sum.op;
            q.left = sum.left;
            q.right = sum.right;
            q.result = sum.result;
            q.text = challenges::duel_question_text(q);
            return q;
        }
    }
    if (reviewing_) {
        challenges::ArithmeticQuestion q;
        if (review_question(level, q)) return q;
    }
    return challenges::make_duel_question(level, rules_);
}

challenges::ArithmeticQuestion Session::terminal_question() {
    mark_asked();
    return challenges::make_terminal_question(rules_);
}

challenges::FractionTarget Session::fraction_target() {
    mark_asked();
    return challenges::make_fraction_target(rules_);
}

// A repeated miss raises the count but not the list: 7 x 8 missed twice gives missed 2 and one
// entry. Once the list is full, further misses are only counted.
void Session::remember_missed(const Sum& sum) {
    ++tally_.missed;
    for (int i = 0; i < tally_.missed_listed; ++i) {
        if (tally_.missed_sums[i] == sum) return;
    }
    if (tally_.missed_listed < MissedListLimit) tally_.missed_sums[tally_.missed_listed++] = sum;
}

void Session::answered(const challenges::AnsweredQuestion& answer) {
    const auto now = std::chrono::steady_clock::now();
    const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(now - asked_at_).count();
    asked_at_ = now;  // the terminal's next question is timed from this answer
    const challenges::ArithmeticQuestion& q = *answer.question;
    const Sum sum{q.op, q.left, q.right, q.result};
    ++tally_.asked;
    if (answer.right) ++tally_.right;
    else remember_missed(sum);

    const bool duel =
        answer.place == challenges::QuestionPlace::Attack || answer.place == challenges::QuestionPlace::Block;
    if (duel && !answer.right && rules_.missed_come_back) {
        if (pending_count_ == PendingLimit) {
            // The oldest waiting sum gives way to the newest.
            std::copy(pending_.begin() + 1, pending_.end(), pending_.begin());
            --pending_count_;
        }
        // A sum missed as duel question 5 gets due 5 + 2 + 1 = 8, so questions 6 and 7 come
        // between and it can return as question 8.
        pending_[pending_count_++] = {sum, duels_asked_ + ComeBackAfter + 1};
    }

    if (!history_) return;
    record_.kind = RecordKind::Answer;
    record_.when_ms = 0;
    record_.place = static_cast<std::int32_t>(answer.place);
    record_.op = static_cast<std::int32_t>(q.op);
    record_.left = q.left;
    record_.right = q.right;
    record_.result = q.result;
    // The terminal's division button is the font's own sign; the history writes "/".
    const bool division_sign = answer.typed.size() == 1 && answer.typed[0] == challenges::DivisionSign;
    set_field(record_.typed, division_sign ? std::string_view("/") : answer.typed);
    record_.correct = answer.right;
    // Clamped while still 64 bits wide: a day is 86,400,000 ms, which fits the 32-bit field.
    record_.took_ms = static_cast<std::int32_t>(std::clamp<long long>(took, 0, 24LL * 3600 * 1000));
    history_->append(record_);
}

}  // namespace practice
