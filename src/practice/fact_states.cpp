// The facts a pupil knows, their Leitner boxes and due dates, and what a review draws from.
#include "practice/fact_states.hpp"

#include <algorithm>

#include "challenges/question_source.hpp"

namespace practice {
namespace {

constexpr std::int64_t DayMs = 24LL * 3600 * 1000;

std::uint64_t key_of(const Fact& f) {
    return std::uint64_t(static_cast<int>(f.op) & 3) << 62 | (std::uint64_t(std::uint32_t(f.a)) << 31) |
           std::uint64_t(std::uint32_t(f.b) & 0x7FFFFFFF);
}

int digits(std::int32_t n) {
    int count = n < 0 ? 2 : 1;
    for (std::int64_t v = n < 0 ? -std::int64_t(n) : n; v >= 10; v /= 10) ++count;
    return count;
}

bool is_duel(const HistoryRecord& r) {
    return r.place == static_cast<int>(challenges::QuestionPlace::Attack) ||
           r.place == static_cast<int>(challenges::QuestionPlace::Block);
}

}  // namespace

Fact fact_of(challenges::QuestionOperator op, std::int32_t left, std::int32_t right) {
    const bool turns = op == challenges::QuestionOperator::Add || op == challenges::QuestionOperator::Multiply;
    if (turns && right < left) std::swap(left, right);
    return {op, left, right};
}

challenges::ArithmeticQuestion question_of(const Fact& f) {
    challenges::ArithmeticQuestion q;
    q.op = f.op;
    q.left = f.a;
    q.right = f.b;
    switch (f.op) {
        case challenges::QuestionOperator::Add: q.result = f.a + f.b; break;
        case challenges::QuestionOperator::Subtract: q.result = f.a - f.b; break;
        case challenges::QuestionOperator::Multiply: q.result = f.a * f.b; break;
        case challenges::QuestionOperator::Divide: q.result = f.b == 0 ? 0 : f.a / f.b; break;
    }
    q.text = challenges::duel_question_text(q);
    return q;
}

std::string fact_text(const Fact& f) {
    const challenges::ArithmeticQuestion q = question_of(f);
    return q.text + " = " + std::to_string(q.result);
}

std::int32_t fluent_limit_ms(std::int32_t answer) { return 2500 + 500 * (digits(answer) + 1); }

FactState state_of(const FactRecord& r) {
    if (r.answers == 0) return FactState::NotSeen;
    if (!r.last_right) return FactState::Learning;
    return r.last_fluent && r.box > 0 ? FactState::Fluent : FactState::Slow;
}

void learn(FactBook& book, const HistoryRecord& r, std::int64_t now_ms) {
    if (r.kind != RecordKind::Answer || !is_duel(r)) return;
    if (r.when_ms > now_ms + DayMs) {
        ++book.future;
        return;
    }
    const Fact fact = fact_of(static_cast<challenges::QuestionOperator>(r.op & 3), r.left, r.right);
    auto [at, added] = book.index.try_emplace(key_of(fact), book.facts.size());
    if (added) book.facts.push_back({fact});
    FactRecord& f = book.facts[at->second];
    const std::int64_t when = std::max(r.when_ms, f.last_ms);
    const std::int64_t day = when / DayMs;
    // Nothing typed passes for 0 in the duel; it is no sign of knowing.
    const bool right = r.correct && r.typed[0] != '\0';
    const bool fluent = right && r.took_ms <= fluent_limit_ms(r.result);
    ++f.answers;
    f.right += right ? 1 : 0;
    f.last_right = right;
    f.last_fluent = fluent;
    f.last_ms = when;
    if (!right) {
        f.box = 0;
    } else if (fluent && f.moved_up_day != day) {
        f.box = std::min<int>(f.box + 1, int(BoxDays.size()) - 1);
        f.moved_up_day = day;
    } else if (f.box == 0) {
        f.box = 1;  // right, if slowly: tomorrow again, not at once
        f.moved_up_day = day;
    }
    f.due_ms = when + BoxDays[std::size_t(f.box)] * DayMs;
}

FactBook read_fact_book(const std::string& history_path, std::int64_t now_ms) {
    FactBook book;
    book.facts.reserve(512);
    scan_history(history_path, [&](const HistoryRecord& r) { learn(book, r, now_ms); });
    book.facts.reserve(book.facts.size() + 256);
    book.index.reserve(book.facts.size() + 256);
    return book;
}

const FactRecord* find_fact(const FactBook& book, const Fact& fact) {
    const auto at = book.index.find(key_of(fact));
    return at == book.index.end() ? nullptr : &book.facts[at->second];
}

bool is_due(const FactRecord& r, std::int64_t now_ms) { return state_of(r) != FactState::Fluent || r.due_ms <= now_ms; }

ReviewPlan plan_review(const FactBook& book, std::int64_t now_ms, const std::function<bool(const Fact&)>& allowed) {
    ReviewPlan plan;
    std::vector<const FactRecord*> due, known;
    for (const FactRecord& r : book.facts) {
        if (!allowed(r.fact)) continue;
        if (is_due(r, now_ms)) due.push_back(&r);
        else if (r.last_right) known.push_back(&r);
    }
    // The least secure of the known first: the lowest box, the soonest due.
    std::stable_sort(known.begin(), known.end(), [](const FactRecord* x, const FactRecord* y) {
        return x->box != y->box ? x->box < y->box : x->due_ms < y->due_ms;
    });
    for (const FactRecord* r : known) plan.known.push_back(r->fact);
    std::stable_sort(due.begin(), due.end(), [](const FactRecord* x, const FactRecord* y) {
        if (x->box != y->box) return x->box < y->box;
        return x->due_ms < y->due_ms;
    });
    for (const FactRecord* r : due) plan.due.push_back(r->fact);
    return plan;
}

std::array<int, 4> count_states(const FactBook& book) {
    std::array<int, 4> counts{};
    for (const FactRecord& r : book.facts) ++counts[static_cast<std::size_t>(state_of(r))];
    return counts;
}

}  // namespace practice
