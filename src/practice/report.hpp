// The progress report: one self-contained HTML page (inline SVG, no scripts) and a CSV file of
// every record, made from a player's history.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "practice/history.hpp"
#include "practice/player.hpp"
#include "practice/report_figures.hpp"
#include "practice/session.hpp"

namespace practice {

// Every page starts with this line in its head: how a later run knows a page it may replace.
inline constexpr std::string_view ReportGenerator =
    "<meta name=\"generator\" content=\"Crisis on Kelvora progress report\">";
// The last line of every report page: the version of the game that wrote it.
std::string report_footer();
std::string report_html(const std::string& player, const ReportFigures& figures, const HistoryScan& read,
                        const std::string& csv_name);
// The page's sections alone, from the player's heading to the games: a class's page holds one
// for each pupil.
std::string report_sections(const std::string& player, const ReportFigures& figures, const HistoryScan& read);
// The style sheet of the pages (a <style> element).
inline constexpr std::string_view ReportStyle = R"(<style>
body{font-family:"Liberation Sans",Arial,sans-serif;margin:24px auto;max-width:1000px;color:#1d2330;background:#fff;padding:0 16px}
h1{font-size:26px;margin:0 0 4px}h2{font-size:19px;margin:28px 0 8px;border-bottom:2px solid #ffc800;padding-bottom:3px}
.lead{font-size:16px;color:#444}.cols{display:flex;flex-wrap:wrap;gap:28px;align-items:flex-start}
table{border-collapse:collapse;font-size:15px}td,th{padding:4px 12px;border-bottom:1px solid #ddd;text-align:left}
th{background:#f4f4f4}td.n{text-align:right}
svg text{font-family:inherit}.axis{font-size:14px;font-weight:bold;text-anchor:middle}.cell{font-size:12px;text-anchor:middle;fill:#1d2330}
.tick{font-size:12px;text-anchor:end;fill:#555}.week{font-size:12px;text-anchor:middle;fill:#555}.rule{stroke:#ddd}
.key span{display:inline-block;margin-right:16px}.swatch{display:inline-block;width:14px;height:14px;border-radius:3px;vertical-align:-2px;margin-right:5px}.line-key{vertical-align:0;margin-right:5px}
.note{color:#a00}.small{font-size:13px;color:#666}
</style>)";
// The CSV's first line, and every record after it. The CSV is a file for spreadsheets and
// scripts: its column names and its words (answer, easy, won...) stay English in every language. A text cell that a spreadsheet would take
// for a formula (starting with = + - @, a tab or a carriage return) starts with an apostrophe.
inline constexpr std::string_view ReportCsvHeader =
    "when_utc,kind,mission,difficulty,place,question,answer,typed,right,seconds,outcome,asked,answered_right\r\n";
std::string report_csv(const std::vector<HistoryRecord>& records);

// The player a report is about: by name, or the only player when name is "". False with the
// lines to say why (no players yet, which one, no such player).
bool find_report_player(const std::string& name, Player& player, std::string& why);

// One CSV row for the record, appended.
void add_csv_row(std::string& csv, const HistoryRecord& record);

// Takes the CSV piece by piece as the history is read; false stops the report.
using ReportSink = std::function<bool(std::string_view)>;
// A player's report: the CSV handed to csv_sink as the history is read (never held whole, nor
// the history), then the page, which names the CSV as csv_name.
struct ReportPages {
    bool ok = false;
    std::string html;
    std::vector<std::string> notes;  // for stderr: what was passed over
    std::string error;               // why there is no report
};
ReportPages make_report(const Player& player, const std::string& csv_name, std::int64_t now_ms,
                        const ReportSink& csv_sink);

}  // namespace practice
