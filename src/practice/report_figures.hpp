// The figures of a player's history: the facts of the times tables, week by week, the sums most
// missed, the games by mission. Gathered one record at a time.
#pragma once

#include <array>
#include <climits>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "practice/fact_states.hpp"
#include "practice/history.hpp"
#include "practice/session.hpp"

namespace practice {

inline constexpr int ReportWeeks = 12;  // the plots show the last twelve weeks with answers
inline constexpr int MostMissedShown = 10;
inline constexpr int MostMissionsShown = 20;  // the games table: the missions played most, then "and N more"
// Answers stamped later than this after the report is made come from a clock gone wrong.
inline constexpr std::int64_t FutureSlackMs = 24LL * 3600 * 1000;

struct FactScore {
    int answers = 0;
    int right = 0;
    // Running sums of weight x right and of weight, every older weight multiplied by RecentWeight.
    double recent_right = 0;
    double recent_total = 0;
    // 0..1, how well the fact is known, recent answers weighing more.
    double weighted() const { return recent_total > 0 ? recent_right / recent_total : 0; }
};

struct WeekFigures {
    std::int64_t week = 0;  // weeks since 1970-01-05 (a Monday)
    std::array<int, 4> answers{};
    std::array<int, 4> right{};
    std::array<std::int64_t, 4> took_ms{};
    int became_fluent = 0;  // facts that turned fluent this week
};

struct MissedSum {
    Sum sum;
    int asked = 0;
    int missed = 0;
};

struct MissionGames {
    std::string mission;  // "" for the standard rules
    int played = 0;
    int won = 0;
};

struct ReportFigures {
    int answers = 0;  // every answer: duels, terminals, teleporters
    int right = 0;
    std::array<int, 4> place_answers{};  // by challenges::QuestionPlace
    std::array<int, 4> place_right{};
    // The times tables 1 to 12: [a][b] for the fact a x b (and b x a, and their divisions),
    // from the duels' multiplications and divisions.
    std::array<std::array<FactScore, 13>, 13> facts{};
    std::vector<WeekFigures> weeks;      // the duels' answers by operator, oldest week first
    std::vector<MissedSum> most_missed;  // duel sums, most missed first
    std::vector<MissionGames> games;     // the MostMissionsShown played most, by name
    int more_missions = 0;               // and how many other missions, with how many games
    int more_games = 0;
    std::int64_t first_ms = 0, last_ms = 0;
    // Not in any figure above: answers of a clock gone wrong (stamped after now + FutureSlackMs),
    // and answers judged right with nothing typed (the rules take nothing for 0).
    int future = 0;
    int nothing_typed = 0;
    // For a class's table: every game, those won, and the median time to answer.
    int games_played = 0;
    int games_won = 0;
    int games_stopped = 0;             // ended by the computer (shut, logged out), not by the player
    std::int64_t median_took_ms = -1;  // -1 with no answers
    // Every fact met in the duels: how many in each state (not seen is 0), and the facts due for
    // review, most overdue first (at most FactsDueShown).
    FactBook facts_known;
    std::array<int, 4> fact_states{};
    std::vector<FactRecord> due;
    int more_due = 0;
};
inline constexpr std::size_t FactsDueShown = 24;

// A weight of 1 for the latest answer to a fact, 0.7 for the one before, 0.49 before that...
inline constexpr double RecentWeight = 0.7;

// Answer times are counted in tenths of a second up to a minute, for the median.
inline constexpr int AnswerTimeSlots = 601;

// The figures gathered one record at a time, so that no history needs to be held whole.
struct FigureTally {
    ReportFigures fig;
    std::int64_t now_ms = 0;  // when the report is made (milliseconds since 1970, UTC)
    std::int64_t latest_week = INT64_MIN;
    std::unordered_map<std::uint64_t, MissedSum> sums;
    std::unordered_map<std::string, MissionGames> games;
    std::unordered_map<std::int64_t, WeekFigures> weeks;
    std::array<int, AnswerTimeSlots> answer_times{};
    FactBook book;
};
void tally_record(FigureTally& tally, const HistoryRecord& record);
// The figures of everything tallied (the tally is used up).
ReportFigures finish_tally(FigureTally& tally);
// The same over records held whole.
ReportFigures report_figures(const std::vector<HistoryRecord>& records, std::int64_t now_ms);
}  // namespace practice
