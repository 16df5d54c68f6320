// The progress report: one self-contained HTML page (inline SVG, no scripts) and a CSV file of
// every record, made from a player's history.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "practice/history.hpp"
#include "practice/session.hpp"

namespace practice {

inline constexpr int ReportWeeks = 12;  // the plots show the last twelve weeks with answers
inline constexpr int MostMissedShown = 10;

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
    std::vector<MissionGames> games;
    std::int64_t first_ms = 0, last_ms = 0;
};

// A weight of 1 for the latest answer to a fact, 0.7 for the one before, 0.49 before that...
inline constexpr double RecentWeight = 0.7;

ReportFigures report_figures(const std::vector<HistoryRecord>& records);
std::string report_html(const std::string& player, const ReportFigures& figures, const HistoryRead& read,
                        const std::string& csv_name);
std::string report_csv(const std::vector<HistoryRecord>& records);

// kelvora --report: the player by name (the only player when name is ""), the page to out
// (default kelvora-report-<player>.html) and the CSV beside it. The exit status.
int run_report(const std::string& name, const std::string& out);

}  // namespace practice
