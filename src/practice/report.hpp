// The progress report: one self-contained HTML page (inline SVG, no scripts) and a CSV file of
// every record, made from a player's history.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "practice/history.hpp"
#include "practice/player.hpp"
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
    std::vector<MissionGames> games;  // the MostMissionsShown played most, by name
    int more_missions = 0;            // and how many other missions, with how many games
    int more_games = 0;
    std::int64_t first_ms = 0, last_ms = 0;
    // Not in any figure above: answers of a clock gone wrong (stamped after now + FutureSlackMs),
    // and answers judged right with nothing typed (the rules take nothing for 0).
    int future = 0;
    int nothing_typed = 0;
};

// A weight of 1 for the latest answer to a fact, 0.7 for the one before, 0.49 before that...
inline constexpr double RecentWeight = 0.7;

// now_ms: when the report is made (milliseconds since 1970, UTC).
ReportFigures report_figures(const std::vector<HistoryRecord>& records, std::int64_t now_ms);
// Every page starts with this line in its head: how a later run knows a page it may replace.
inline constexpr std::string_view ReportGenerator = "<meta name=\"generator\" content=\"Crisis on Kelvora progress report\">";
std::string report_html(const std::string& player, const ReportFigures& figures, const HistoryRead& read,
                        const std::string& csv_name);
// The CSV's first line, and every record after it. A text cell that a spreadsheet would take
// for a formula (starting with = + - @, a tab or a carriage return) starts with an apostrophe.
inline constexpr std::string_view ReportCsvHeader =
    "when_utc,kind,mission,difficulty,place,question,answer,typed,right,seconds,outcome,asked,answered_right\r\n";
std::string report_csv(const std::vector<HistoryRecord>& records);

// The player a report is about: by name, or the only player when name is "". False with the
// lines to say why (no players yet, which one, no such player).
bool find_report_player(const std::string& name, Player& player, std::string& why);

// A player's report, made but not yet written anywhere.
struct ReportPages {
    bool ok = false;
    std::string html, csv;
    std::vector<std::string> notes;  // for stderr: what was passed over
    std::string error;               // why there is no report
};
ReportPages make_report(const Player& player, const std::string& csv_name, std::int64_t now_ms);

}  // namespace practice
