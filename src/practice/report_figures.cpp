// The figures of a player's history, gathered one record at a time.
#include "practice/report_figures.hpp"

#include <algorithm>
#include <tuple>

#include "challenges/question_source.hpp"

namespace practice {
namespace {

constexpr std::int64_t WeekMs = 7LL * 24 * 3600 * 1000;
constexpr std::int64_t FirstMondayMs = 4LL * 24 * 3600 * 1000;  // 1970-01-05

bool is_duel(const HistoryRecord& r) {
    return r.place == static_cast<int>(challenges::QuestionPlace::Attack) ||
           r.place == static_cast<int>(challenges::QuestionPlace::Block);
}

std::uint64_t sum_key(const HistoryRecord& r) {
    return std::uint64_t(r.op & 3) << 60 | (std::uint64_t(std::uint32_t(r.left)) & 0x3FFFFFFF) << 30 |
           (std::uint64_t(std::uint32_t(r.right)) & 0x3FFFFFFF);
}

void score(FactScore& f, bool correct) {
    ++f.answers;
    if (correct) ++f.right;
    f.recent_right = f.recent_right * RecentWeight + (correct ? 1 : 0);
    f.recent_total = f.recent_total * RecentWeight + 1;
}

void tally_game_end(FigureTally& t, const HistoryRecord& r) {
    MissionGames& g = t.games[r.mission];
    g.mission = r.mission;
    ++g.played;
    ++t.fig.games_played;
    if (r.stopped) ++t.fig.games_stopped;
    if (r.outcome == GameResult::Won) {
        ++g.won;
        ++t.fig.games_won;
    }
}

void tally_duel(FigureTally& t, const HistoryRecord& r, bool correct) {
    const int op = r.op & 3;
    // A times-table fact: a x b, or its division (left / right = result, the fact right x result).
    int a = 0, b = 0;
    if (op == 2) a = r.left, b = r.right;
    if (op == 3) a = r.right, b = r.result;
    if (a >= 1 && a <= 12 && b >= 1 && b <= 12) {
        score(t.fig.facts[a][b], correct);
        if (a != b) score(t.fig.facts[b][a], correct);
    }
    MissedSum& s = t.sums[sum_key(r)];
    s.sum = {static_cast<challenges::QuestionOperator>(op), r.left, r.right, r.result};
    ++s.asked;
    if (!correct) ++s.missed;
    const std::int64_t week = (r.when_ms - FirstMondayMs) / WeekMs;
    t.latest_week = std::max(t.latest_week, week);
    WeekFigures& w = t.weeks[week];
    const Fact fact = fact_of(static_cast<challenges::QuestionOperator>(op), r.left, r.right);
    const FactRecord* before = find_fact(t.book, fact);
    const bool was_fluent = before && state_of(*before) == FactState::Fluent;
    learn(t.book, r, t.now_ms);
    const FactRecord* after = find_fact(t.book, fact);
    if (!was_fluent && after && state_of(*after) == FactState::Fluent) ++w.became_fluent;
    w.week = week;
    ++w.answers[op];
    if (correct) ++w.right[op];
    w.took_ms[op] += r.took_ms;
}

std::int64_t median_took_ms(const std::array<int, AnswerTimeSlots>& slots, int answers) {
    if (answers == 0) return -1;
    long seen = 0;
    for (int slot = 0; slot < AnswerTimeSlots; ++slot) {
        seen += slots[std::size_t(slot)];
        if (2 * seen >= answers) return std::int64_t(slot) * 100 + 50;
    }
    return std::int64_t(AnswerTimeSlots) * 100;
}

}  // namespace

void tally_record(FigureTally& t, const HistoryRecord& r) {
    ReportFigures& fig = t.fig;
    // One clock gone wrong must not empty the plots: its records are counted apart.
    if (r.when_ms > t.now_ms + FutureSlackMs) {
        if (r.kind == RecordKind::Answer) ++fig.future;
        return;
    }
    if (fig.first_ms == 0 || r.when_ms < fig.first_ms) fig.first_ms = r.when_ms;
    fig.last_ms = std::max(fig.last_ms, r.when_ms);
    if (r.kind == RecordKind::GameEnd) {
        tally_game_end(t, r);
        return;
    }
    // The duel takes nothing typed for 0; the report does not take it for a known fact.
    const bool typed_nothing = r.typed[0] == '\0' && r.correct;
    if (typed_nothing) ++fig.nothing_typed;
    const bool correct = r.correct && !typed_nothing;
    ++fig.answers;
    if (correct) ++fig.right;
    const int place = std::clamp(r.place, 0, 3);
    ++fig.place_answers[place];
    if (correct) ++fig.place_right[place];
    ++t.answer_times[std::size_t(std::clamp(r.took_ms / 100, 0, AnswerTimeSlots - 1))];
    if (is_duel(r)) tally_duel(t, r, correct);
}

ReportFigures finish_tally(FigureTally& t) {
    ReportFigures fig = std::move(t.fig);
    if (t.latest_week != INT64_MIN) {
        for (std::int64_t week = t.latest_week - ReportWeeks + 1; week <= t.latest_week; ++week) {
            auto found = t.weeks.find(week);
            if (found != t.weeks.end()) fig.weeks.push_back(found->second);
            else if (!fig.weeks.empty()) fig.weeks.push_back(WeekFigures{week, {}, {}, {}});
        }
    }
    for (const auto& [key, s] : t.sums) {
        if (s.missed > 0) fig.most_missed.push_back(s);
    }
    std::sort(fig.most_missed.begin(), fig.most_missed.end(), [](const MissedSum& x, const MissedSum& y) {
        if (x.missed != y.missed) return x.missed > y.missed;
        if (x.asked != y.asked) return x.asked < y.asked;
        return std::tie(x.sum.op, x.sum.left, x.sum.right) < std::tie(y.sum.op, y.sum.left, y.sum.right);
    });
    if (fig.most_missed.size() > MostMissedShown) fig.most_missed.resize(MostMissedShown);
    for (auto& [name, g] : t.games) fig.games.push_back(g);
    // The table shows the missions played most; the rest are counted in one line.
    std::sort(fig.games.begin(), fig.games.end(), [](const MissionGames& x, const MissionGames& y) {
        return x.played != y.played ? x.played > y.played : x.mission < y.mission;
    });
    for (std::size_t i = MostMissionsShown; i < fig.games.size(); ++i) {
        ++fig.more_missions;
        fig.more_games += fig.games[i].played;
    }
    if (fig.games.size() > MostMissionsShown) fig.games.resize(MostMissionsShown);
    std::sort(fig.games.begin(), fig.games.end(),
              [](const MissionGames& x, const MissionGames& y) { return x.mission < y.mission; });
    fig.median_took_ms = median_took_ms(t.answer_times, fig.answers);
    fig.fact_states = count_states(t.book);
    for (const FactRecord& f : t.book.facts) {
        if (is_due(f, t.now_ms)) fig.due.push_back(f);
    }
    std::stable_sort(fig.due.begin(), fig.due.end(), [](const FactRecord& x, const FactRecord& y) {
        return x.box != y.box ? x.box < y.box : x.due_ms < y.due_ms;
    });
    if (fig.due.size() > FactsDueShown) {
        fig.more_due = int(fig.due.size() - FactsDueShown);
        fig.due.resize(FactsDueShown);
    }
    fig.facts_known = std::move(t.book);
    t = FigureTally{};
    return fig;
}

ReportFigures report_figures(const std::vector<HistoryRecord>& records, std::int64_t now_ms) {
    FigureTally tally;
    tally.now_ms = now_ms;
    for (const HistoryRecord& r : records) tally_record(tally, r);
    return finish_tally(tally);
}

}  // namespace practice
