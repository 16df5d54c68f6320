// The figures of a player's history, and the HTML page and CSV file made from them.
#include "practice/report.hpp"

#include <sys/stat.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <unordered_map>

#include "challenges/question_source.hpp"
#include "formats/file_write.hpp"
#include "formats/text_mark.hpp"
#include "practice/player.hpp"
#include "practice/report_text.hpp"
#include "ui/language.hpp"
#include "ui/locale_format.hpp"

namespace practice {
namespace {

constexpr std::int64_t WeekMs = 7LL * 24 * 3600 * 1000;
constexpr std::int64_t FirstMondayMs = 4LL * 24 * 3600 * 1000;  // 1970-01-05
constexpr const char* OperatorWords[4] = {formats::N_("Adding"), formats::N_("Taking away"), formats::N_("Times"),
                                          formats::N_("Dividing")};
constexpr const char* OperatorColours[4] = {"#1f77b4", "#d62728", "#2ca02c", "#9467bd"};
// Each operation's line has a pattern of its own too, so no reader needs the colours to tell
// them apart: solid, dashed, dotted, dash and dot.
constexpr const char* OperatorDashes[4] = {"", " stroke-dasharray=\"9 4\"", " stroke-dasharray=\"2 3\"",
                                           " stroke-dasharray=\"9 3 2 3\""};
constexpr std::string_view PlaceWords[4] = {"attack", "block", "terminal", "teleporter"};

// The question as the report writes it (UTF-8 signs).
constexpr const char* Signs[4] = {"+", "-", "\xc3\x97", "\xc3\xb7"};
std::string question_text(int op, std::int32_t left, std::int32_t right) {
    return std::to_string(left) + " " + Signs[op & 3] + " " + std::to_string(right);
}

std::string fact_colour(const FactScore& f) {
    if (f.answers == 0) return "#e8e8e8";
    return "hsl(" + std::to_string(static_cast<int>(std::lround(120 * f.weighted()))) + ",70%,62%)";
}

void mastery_grid(std::string& html, const ReportFigures& fig) {
    constexpr int Cell = 40, Left = 44, Top = 34;
    const int size = Left + Cell * 12 + 4;
    html += "<svg class=\"grid\" viewBox=\"0 0 " + std::to_string(size) + " " + std::to_string(Top + Cell * 12 + 4) +
            "\" width=\"" + std::to_string(size) + "\" role=\"img\" aria-label=\"" +
            escape(ui::tr("Times tables mastery grid")) + "\">\n";
    html += "<text x=\"20\" y=\"22\" class=\"axis\">\xc3\x97</text>\n";
    for (int n = 1; n <= 12; ++n) {
        html += "<text x=\"" + std::to_string(Left + Cell * (n - 1) + Cell / 2) + "\" y=\"24\" class=\"axis\">" +
                std::to_string(n) + "</text>";
        html += "<text x=\"22\" y=\"" + std::to_string(Top + Cell * (n - 1) + Cell / 2 + 5) + "\" class=\"axis\">" +
                std::to_string(n) + "</text>\n";
    }
    for (int a = 1; a <= 12; ++a) {
        for (int b = 1; b <= 12; ++b) {
            const FactScore& f = fig.facts[a][b];
            const int x = Left + Cell * (b - 1), y = Top + Cell * (a - 1);
            // The multiplication's state: a solid frame when fluent, a dashed one when right but slow.
            const FactRecord* known = find_fact(fig.facts_known, fact_of(challenges::QuestionOperator::Multiply, a, b));
            const FactState state = known ? state_of(*known) : FactState::NotSeen;
            const char* frame = state == FactState::Fluent ? "\" stroke=\"#1d5c1d\" stroke-width=\"3\""
                                : state == FactState::Slow
                                    ? "\" stroke=\"#1d2330\" stroke-width=\"2\" stroke-dasharray=\"4 3\""
                                    : "\"";
            const std::string_view words = state == FactState::Fluent ? ui::tr("{fact}: {right} right of {answers}, fluent")
                                           : state == FactState::Slow
                                               ? ui::tr("{fact}: {right} right of {answers}, right but slow")
                                           : state == FactState::Learning
                                               ? ui::tr("{fact}: {right} right of {answers}, still being learned")
                                               : ui::tr("{fact}: {right} right of {answers}");
            const std::string fact =
                std::to_string(a) + " \xc3\x97 " + std::to_string(b) + " = " + std::to_string(a * b);
            html += "<rect x=\"" + std::to_string(x + 1) + "\" y=\"" + std::to_string(y + 1) + "\" width=\"" +
                    std::to_string(Cell - 4) + "\" height=\"" + std::to_string(Cell - 4) + "\" rx=\"4\" fill=\"" +
                    fact_colour(f) + frame + "><title>" +
                    ui::fill(escape(words), {{"fact", fact},
                                             {"right", std::to_string(f.right)},
                                             {"answers", std::to_string(f.answers)}}) +
                    "</title></rect>";
            if (f.answers > 0)
                html += "<text x=\"" + std::to_string(x + Cell / 2 - 1) + "\" y=\"" + std::to_string(y + Cell / 2 + 4) +
                        "\" class=\"cell\">" + std::to_string(static_cast<int>(std::lround(100 * f.weighted()))) +
                        "</text>";
            html += "\n";
        }
    }
    html += "</svg>\n";
}

// The four states of the facts met, the facts due for review, and the facts that turned fluent
// week by week.
void facts_section(std::string& html, const ReportFigures& fig) {
    html += "<h2>" + escape(ui::tr("Facts known, and due for review")) + "</h2>\n";
    const std::array<int, 4>& s = fig.fact_states;
    if (s[1] + s[2] + s[3] == 0) {
        html += "<p>" + escape(ui::tr("No facts met in the duels yet.")) + "</p>\n";
        return;
    }
    const long met = s[1] + s[2] + s[3];
    html += "<p>" +
            ui::fill(escape(ui::tr("Of {facts} met in the duels: {fluent} (right within 2.5 seconds and the typing), "
                                   "{slow} right but slow, {learning} still being learned.")),
                     {{"facts", escape(counted(met, ui::trn("{n} fact", "{n} facts", met)))},
                      {"fluent", "<b>" + escape(counted(s[3], ui::tr("{n} fluent"))) + "</b>"},
                      {"slow", std::to_string(s[2])},
                      {"learning", std::to_string(s[1])}}) +
            " " +
            escape(ui::tr("A fact comes back for review after 1, 2, 4, 7, 14 and then 30 days as it stays fluent, "
                          "and the next day after a slow answer.")) +
            "</p>\n";
    if (!fig.due.empty()) {
        std::string due;
        for (std::size_t i = 0; i < fig.due.size(); ++i) {
            // In the page's own signs (UTF-8), not the game font's.
            const Fact& f = fig.due[i].fact;
            due += (i ? ", " : "") + question_text(static_cast<int>(f.op), f.a, f.b) + " = " +
                   std::to_string(question_of(f).result);
        }
        const std::string_view line = fig.more_due > 0 ? ui::tr("Due for review now: {facts}, and {more} more.")
                                                       : ui::tr("Due for review now: {facts}.");
        html += "<p class=\"key\">" + ui::fill(escape(line), {{"facts", due}, {"more", std::to_string(fig.more_due)}}) +
                "</p>\n";
    }
    bool any = false;
    for (const WeekFigures& w : fig.weeks) any = any || w.became_fluent > 0;
    if (!any) return;
    int most = 1;
    for (const WeekFigures& w : fig.weeks) most = std::max(most, w.became_fluent);
    html += "<table class=\"fluent\"><tr><th>" + escape(ui::tr("Week of")) + "</th><th>" +
            escape(ui::tr("Facts that became fluent")) + "</th></tr>\n";
    for (const WeekFigures& w : fig.weeks) {
        html += "<tr><td>" + ui::short_date(FirstMondayMs + w.week * WeekMs) +
                "</td><td><i class=\"swatch\" "
                "style=\"background:#2ca02c;width:" +
                std::to_string(4 + 200 * w.became_fluent / most) + "px\"></i>" + std::to_string(w.became_fluent) +
                "</td></tr>\n";
    }
    html += "</table>\n";
}

// One line plot over the weeks: per operator, value(week, op) or a gap where it has none.
template <typename Value>
void week_plot(std::string& html, const ReportFigures& fig, std::string_view label, double top,
               std::string_view unit, Value value) {
    constexpr int Width = 460, Height = 220, Left = 48, Right = 30, Top = 14, Bottom = 40;
    const int plot_w = Width - Left - Right, plot_h = Height - Top - Bottom;
    const int weeks = static_cast<int>(fig.weeks.size());
    auto x_of = [&](int i) { return Left + (weeks <= 1 ? plot_w / 2 : plot_w * i / (weeks - 1)); };
    auto y_of = [&](double v) { return Top + plot_h - static_cast<int>(std::lround(plot_h * std::min(v, top) / top)); };
    html += "<svg class=\"plot\" viewBox=\"0 0 " + std::to_string(Width) + " " + std::to_string(Height) +
            "\" width=\"" + std::to_string(Width) + "\" role=\"img\" aria-label=\"" + escape(label) + "\">\n";
    for (int g = 0; g <= 4; ++g) {
        const double v = top * g / 4;
        const int y = y_of(v);
        html += "<line x1=\"" + std::to_string(Left) + "\" x2=\"" + std::to_string(Width - Right) + "\" y1=\"" +
                std::to_string(y) + "\" y2=\"" + std::to_string(y) + "\" class=\"rule\"/>";
        html += "<text x=\"" + std::to_string(Left - 6) + "\" y=\"" + std::to_string(y + 4) + "\" class=\"tick\">" +
                ui::decimal(v, 0) + escape(unit) + "</text>\n";
    }
    for (int i = 0; i < weeks; ++i) {
        html += "<text x=\"" + std::to_string(x_of(i)) + "\" y=\"" + std::to_string(Height - Bottom + 18) +
                "\" class=\"week\">" + ui::day_and_month(FirstMondayMs + fig.weeks[i].week * WeekMs) + "</text>";
    }
    html += "\n";
    for (int op = 0; op < 4; ++op) {
        std::string path;
        std::string dots;
        bool pen = false;
        for (int i = 0; i < weeks; ++i) {
            double v = 0;
            if (!value(fig.weeks[i], op, v)) {
                pen = false;
                continue;
            }
            const int x = x_of(i), y = y_of(v);
            path += (pen ? " L" : " M") + std::to_string(x) + " " + std::to_string(y);
            pen = true;
            dots += "<circle cx=\"" + std::to_string(x) + "\" cy=\"" + std::to_string(y) + "\" r=\"3.5\" fill=\"" +
                    OperatorColours[op] + "\"><title>" + escape(ui::tr(OperatorWords[op])) + ": " +
                    ui::decimal(v, 1) + escape(unit) + "</title></circle>";
        }
        if (!path.empty())
            html += "<path d=\"" + path + "\" fill=\"none\" stroke=\"" + OperatorColours[op] +
                    "\" stroke-width=\"2.5\"" + OperatorDashes[op] + "/>" + dots + "\n";
    }
    html += "</svg>\n";
}

}  // namespace

std::string report_html(const std::string& player, const ReportFigures& fig, const HistoryScan& read,
                        const std::string& csv_name) {
    std::string html;
    html.reserve(96 * 1024);
    html += page_start();
    html += std::string(ReportGenerator) + "\n";
    html += "<meta http-equiv=\"Content-Security-Policy\" content=\"default-src 'none'; style-src 'unsafe-inline'\">\n";
    html += "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n";
    html += "<title>" + ui::fill(escape(ui::tr("Crisis on Kelvora: {player}'s progress")), {{"player", escape(player)}}) +
            "</title>\n";
    html += std::string(ReportStyle) + "\n</head>\n<body>\n";
    html += report_sections(player, fig, read);
    html += "<p class=\"small\">" +
            ui::fill(escape(ui::tr("Every answer, for a spreadsheet: {file}. Times are UTC.")),
                     {{"file", "<a href=\"" + escape(csv_name) + "\">" + escape(csv_name) + "</a>"}}) +
            "</p>\n" + report_footer() + "\n</body>\n</html>\n";
    return html;
}

std::string report_sections(const std::string& player, const ReportFigures& fig, const HistoryScan& read) {
    std::string html;
    html += "<h1>" + ui::fill(escape(ui::tr("{player}'s progress in Crisis on Kelvora")), {{"player", escape(player)}}) +
            "</h1>\n<p class=\"lead\">";
    if (fig.answers == 0) {
        html += escape(ui::tr("No answers recorded yet."));
    } else {
        const int duels = fig.place_answers[0] + fig.place_answers[1];
        html += ui::fill(
            escape(ui::tr("{answers} from {first} to {last}: {right} right. Duels {duels} of {duel_count}, terminals "
                          "{terminals} of {terminal_count}, teleporter {teleporter} of {teleporter_count}.")),
            {{"answers", escape(counted(fig.answers, ui::trn("{n} answer", "{n} answers", fig.answers)))},
             {"first", escape(ui::long_date(fig.first_ms))},
             {"last", escape(ui::long_date(fig.last_ms))},
             {"right", percent(fig.right, fig.answers)},
             {"duels", percent(fig.place_right[0] + fig.place_right[1], duels)},
             {"duel_count", std::to_string(duels)},
             {"terminals", percent(fig.place_right[2], fig.place_answers[2])},
             {"terminal_count", std::to_string(fig.place_answers[2])},
             {"teleporter", percent(fig.place_right[3], fig.place_answers[3])},
             {"teleporter_count", std::to_string(fig.place_answers[3])}});
    }
    html += "</p>\n";
    auto note = [&html](long n, std::string_view form) {
        html += "<p class=\"note\">" + escape(counted(n, form)) + "</p>\n";
    };
    if (read.damaged > 0)
        note(long(read.damaged), ui::trn("{n} damaged line of the history passed over.",
                                         "{n} damaged lines of the history passed over.", long(read.damaged)));
    if (read.other_version > 0)
        note(long(read.other_version), ui::trn("{n} record written by a newer version of the game is not shown.",
                                               "{n} records written by a newer version of the game are not shown.",
                                               long(read.other_version)));
    if (fig.future > 0)
        note(fig.future, ui::trn("{n} answer is dated after today (a computer's clock set wrong) and left out of "
                                 "these figures.",
                                 "{n} answers are dated after today (a computer's clock set wrong) and left out of "
                                 "these figures.",
                                 fig.future));
    if (fig.nothing_typed > 0)
        note(fig.nothing_typed,
             ui::trn("{n} answer had nothing typed: the game let the sum pass, as its answer was 0, but they are not "
                     "counted as right here.",
                     "{n} answers had nothing typed: the game let the sum pass, as its answer was 0, but they are not "
                     "counted as right here.",
                     fig.nothing_typed));

    html += "<h2>" + escape(ui::tr("Times tables")) + "</h2>\n<div class=\"cols\"><div>\n";
    mastery_grid(html, fig);
    auto swatch = [](std::string_view colour, std::string_view words) {
        return "<span><i class=\"swatch\" style=\"background:" + std::string(colour) + "\"></i>" + escape(words) +
               "</span>";
    };
    html += "</div><div><p>" +
            ui::fill(escape(ui::tr("Each square is one fact, such as {example}, from the duels' multiplications and "
                                   "divisions.")),
                     {{"example", "7 \xc3\x97 8"}}) +
            "<br>" + escape(ui::tr("The number is how well it is known, out of 100: recent answers count most.")) +
            "</p>\n<p class=\"key\">" + swatch("hsl(120,70%,62%)", ui::tr("known")) +
            swatch("hsl(60,70%,62%)", ui::tr("getting there")) + swatch("hsl(0,70%,62%)", ui::tr("needs practice")) +
            swatch("#e8e8e8", ui::tr("not asked yet")) + "</p>\n<p>" +
            escape(ui::tr("A solid frame: fluent (right and quick). A dashed frame: right but slow.")) +
            "</p></div></div>\n";

    html += "<h2>" + escape(ui::tr("Week by week")) + "</h2>\n<p class=\"key\">";
    for (int op = 0; op < 4; ++op)
        html += std::string("<span><svg class=\"line-key\" width=\"30\" height=\"10\" aria-hidden=\"true\"><line x1=\"1\" "
                            "y1=\"5\" x2=\"29\" y2=\"5\" stroke=\"") +
                OperatorColours[op] + "\" stroke-width=\"2.5\"" + OperatorDashes[op] + "/></svg>" +
                escape(ui::tr(OperatorWords[op])) + "</span>";
    html += "</p>\n<div class=\"cols\"><div><p>" + escape(ui::tr("Right answers in the duels")) + "</p>\n";
    week_plot(html, fig, ui::tr("Accuracy by week"), 100, "%", [](const WeekFigures& w, int op, double& v) {
        if (w.answers[op] == 0) return false;
        v = 100.0 * w.right[op] / w.answers[op];
        return true;
    });
    double slowest = 1;
    for (const WeekFigures& w : fig.weeks) {
        for (int op = 0; op < 4; ++op) {
            if (w.answers[op] > 0) slowest = std::max(slowest, w.took_ms[op] / 1000.0 / w.answers[op]);
        }
    }
    const double time_top = std::ceil(slowest / 4) * 4;  // whole seconds at every quarter
    html += "</div><div><p>" + escape(ui::tr("Seconds to answer, on average")) + "</p>\n";
    week_plot(html, fig, ui::tr("Answer time by week"), time_top, ui::trc("seconds, after a number", "s"),
              [](const WeekFigures& w, int op, double& v) {
                  if (w.answers[op] == 0) return false;
                  v = w.took_ms[op] / 1000.0 / w.answers[op];
                  return true;
              });
    html += "</div></div>\n";

    facts_section(html, fig);
    auto header = [](std::initializer_list<std::string_view> words) {
        std::string row = "<table><tr>";
        for (std::string_view w : words) row += "<th>" + escape(w) + "</th>";
        return row + "</tr>\n";
    };
    html += "<h2>" + escape(ui::tr("Sums most often missed")) + "</h2>\n";
    if (fig.most_missed.empty()) {
        html += "<p>" + escape(ui::tr("None missed.")) + "</p>\n";
    } else {
        html += header({ui::tr("Sum"), ui::tr("Answer"), ui::tr("Missed"), ui::tr("Asked")});
        for (const MissedSum& m : fig.most_missed) {
            html += "<tr><td>" + question_text(static_cast<int>(m.sum.op), m.sum.left, m.sum.right) +
                    "</td><td class=\"n\">" + std::to_string(m.sum.result) + "</td><td class=\"n\">" +
                    std::to_string(m.missed) + "</td><td class=\"n\">" + std::to_string(m.asked) + "</td></tr>\n";
        }
        html += "</table>\n";
    }

    html += "<h2>" + escape(ui::tr("Games by mission")) + "</h2>\n";
    if (fig.games.empty()) {
        html += "<p>" + escape(ui::tr("No games finished yet.")) + "</p>\n";
    } else {
        html += header({ui::tr("Mission"), ui::tr("Played"), ui::tr("Won")});
        for (const MissionGames& g : fig.games) {
            html += "<tr><td>" + escape(g.mission.empty() ? ui::tr("Standard game") : std::string_view(g.mission)) +
                    "</td><td class=\"n\">" + std::to_string(g.played) + "</td><td class=\"n\">" +
                    std::to_string(g.won) + "</td></tr>\n";
        }
        if (fig.more_missions > 0)
            html += "<tr><td>" +
                    escape(counted(fig.more_missions,
                                   ui::trn("and {n} other mission", "and {n} other missions", fig.more_missions))) +
                    "</td><td class=\"n\">" + std::to_string(fig.more_games) + "</td><td></td></tr>\n";
        html += "</table>\n";
        if (fig.games_stopped > 0)
            html += "<p class=\"small\">" +
                    escape(counted(fig.games_stopped,
                                   ui::trn("{n} game was stopped by the computer (shut down or logged out) before "
                                           "it ended.",
                                           "{n} games were stopped by the computer (shut down or logged out) before "
                                           "it ended.",
                                           fig.games_stopped))) +
                    "</p>\n";
    }
    return html;
}

std::string report_footer() {
    return "<p class=\"small\">" +
           ui::fill(escape(ui::tr("Written by Crisis on Kelvora {version}.")), {{"version", KELVORA_VERSION}}) +
           "</p>";
}

namespace {

// One CSV row built in place: a million rows cost no allocation and no search for a string's end.
struct Row {
    char text[4 * HistoryTextLimit + 192];
    std::size_t used = 0;
    void put(std::string_view s) {
        std::memcpy(text + used, s.data(), s.size());
        used += s.size();
    }
    void number(std::int64_t n, int width = 0) {
        char digits[24];
        char* end = std::to_chars(digits, digits + sizeof digits, n < 0 ? -n : n).ptr;
        if (n < 0) text[used++] = '-';
        for (long pad = width - (end - digits); pad > 0; --pad) text[used++] = '0';
        put(std::string_view(digits, std::size_t(end - digits)));
    }
    // A quoted cell, safe from spreadsheet formulas (as csv_quoted).
    void quoted(std::string_view s) {
        text[used++] = '"';
        if (!s.empty() && std::string_view("=+-@\t\r").find(s[0]) != std::string_view::npos) text[used++] = '\'';
        for (char c : s) {
            if (c == '"') text[used++] = '"';
            text[used++] = c;
        }
        text[used++] = '"';
    }
    void time(std::int64_t ms) { used += write_utc_time(text + used, ms); }
};

}  // namespace

void add_csv_row(std::string& csv, const HistoryRecord& r) {
    static constexpr std::string_view Difficulties[3] = {"easy", "normal", "hard"};
    static constexpr std::string_view Outcomes[3] = {"won", "lost", "quit"};
    Row row;
    row.time(r.when_ms);
    row.put(r.kind == RecordKind::Answer ? ",answer," : ",game,");
    row.quoted(r.mission[0] ? std::string_view(r.mission) : "Standard game");
    row.put(",");
    row.put(Difficulties[std::clamp(r.difficulty, 0, 2)]);
    if (r.kind == RecordKind::GameEnd) {
        row.put(",,,,,,,");
        row.put(r.stopped ? "stopped" : Outcomes[std::clamp(static_cast<int>(r.outcome), 0, 2)]);
        row.put(",");
        row.number(r.asked);
        row.put(",");
        row.number(r.answered_right);
        row.put("\r\n");
        csv.append(row.text, row.used);
        return;
    }
    row.put(",");
    row.put(PlaceWords[std::clamp(r.place, 0, 3)]);
    row.put(",");
    if (r.place == static_cast<int>(challenges::QuestionPlace::Teleport)) {
        row.number(r.left);
        row.put("/16 squares,");
        row.number(r.result);
    } else if (r.place == static_cast<int>(challenges::QuestionPlace::Terminal)) {
        row.number(r.left);
        row.put(" ? ");
        row.number(r.right);
        row.put(" = ");
        row.number(r.result);
        row.put(",");
        row.put(Signs[r.op & 3]);
    } else {
        row.number(r.left);
        row.put(" ");
        row.put(Signs[r.op & 3]);
        row.put(" ");
        row.number(r.right);
        row.put(",");
        row.number(r.result);
    }
    row.put(",");
    row.quoted(r.typed);
    row.put(r.correct ? ",yes," : ",no,");
    row.number(r.took_ms / 1000);
    row.put(".");
    row.number(r.took_ms % 1000, 3);
    row.put(",,,\r\n");
    csv.append(row.text, row.used);
}

std::string report_csv(const std::vector<HistoryRecord>& records) {
    std::string csv;
    csv.reserve(records.size() * 80 + 128);
    csv += ReportCsvHeader;
    for (const HistoryRecord& r : records) add_csv_row(csv, r);
    return csv;
}

bool find_report_player(const std::string& name, Player& player, std::string& why) {
    const std::string root = players_folder();
    if (name.empty()) {
        const std::vector<Player> players = list_players(root);
        if (players.size() == 1) {
            player = players[0];
            return true;
        }
        if (players.empty()) {
            why = ui::tr(
                "no players yet: a player is made by choosing one on the Practice page (P on the title) or with "
                "--player NAME");
        } else {
            why = ui::tr("which player? Use --report --player NAME with one of:");
            for (const Player& p : players) why += "\n  " + p.name;
        }
        return false;
    }
    if (!find_player(name, root, player)) {
        why = ui::fill(ui::tr("no player named \"{name}\""), {{"name", name}});
        return false;
    }
    return true;
}

ReportPages make_report(const Player& player, const std::string& csv_name, std::int64_t now_ms,
                        const ReportSink& csv_sink) {
    ReportPages pages;
    FigureTally tally;
    tally.now_ms = now_ms;
    // The CSV goes out in pieces as the history is read: neither is ever held whole.
    constexpr std::size_t Piece = 64 * 1024;
    std::string csv(ReportCsvHeader);
    csv.reserve(Piece + 256);
    bool sunk = true;
    const HistoryScan read = scan_history(player.folder + HistoryFileName, [&](const HistoryRecord& r) {
        tally_record(tally, r);
        add_csv_row(csv, r);
        if (csv.size() >= Piece && sunk) {
            sunk = csv_sink(csv);
            csv.clear();
        }
    });
    if (read.unreadable) {
        pages.error = ui::fill(ui::tr("the history in {folder} cannot be read"), {{"folder", player.folder}});
        return pages;
    }
    if (sunk && !csv.empty()) sunk = csv_sink(csv);
    if (!sunk) {
        pages.error = ui::tr("the CSV could not be written");
        return pages;
    }
    const ReportFigures figures = finish_tally(tally);
    pages.html = report_html(player.name, figures, read, csv_name);
    if (read.damaged > 0)
        pages.notes.push_back(counted(long(read.damaged), ui::trn("{n} damaged line of the history passed over",
                                                                  "{n} damaged lines of the history passed over",
                                                                  long(read.damaged))));
    pages.ok = true;
    return pages;
}

}  // namespace practice
