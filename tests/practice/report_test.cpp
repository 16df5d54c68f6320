// The report's figures, page and CSV over small histories: a clock gone wrong, nothing typed,
// tables that stay bounded, cells a spreadsheet could take for formulas, and the footer naming the version.
#include "practice/report.hpp"

#include "practice/class_report.hpp"

#include "practice/report_text.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

constexpr std::int64_t Day = 24LL * 3600 * 1000;
constexpr std::int64_t Now = 1767225600000;  // 2026-01-01, when these reports are made

practice::HistoryRecord duel(std::int64_t when, int left, int right, const char* typed, bool correct) {
    practice::HistoryRecord r;
    r.when_ms = when;
    r.op = 2;
    r.left = left, r.right = right, r.result = left * right;
    practice::set_field(r.typed, typed);
    r.correct = correct;
    r.took_ms = 2000;
    return r;
}

practice::HistoryRecord game_end(const std::string& mission, practice::GameResult outcome) {
    practice::HistoryRecord r;
    r.kind = practice::RecordKind::GameEnd;
    r.when_ms = Now - Day;
    practice::set_field(r.mission, mission);
    r.outcome = outcome;
    return r;
}

TEST(Report, AClockGoneWrongIsShownApartAndMovesNoWeek) {
    std::vector<practice::HistoryRecord> records;
    for (int week = 0; week < 6; ++week) records.push_back(duel(Now - week * 7 * Day, 7, 8, "56", true));
    records.push_back(duel(Now + Day / 2, 6, 7, "42", true));    // within a day: a clock a little off
    records.push_back(duel(32503680000000, 6, 7, "41", false));  // the year 3000
    const practice::ReportFigures fig = practice::report_figures(records, Now);
    EXPECT_EQ(fig.future, 1);
    EXPECT_EQ(fig.answers, 7);
    EXPECT_EQ(fig.weeks.size(), 6u) << "the weeks of the real answers";
    EXPECT_LT(fig.last_ms, Now + Day);
    const std::string html = practice::report_html("Sam", fig, {}, "sam.csv");
    EXPECT_NE(html.find("1 answer is dated after today"), std::string::npos);
    EXPECT_NE(html.find("7 answers from"), std::string::npos);
}

TEST(Report, EveryPageEndsWithTheVersionThatWroteIt) {
    const std::string footer = "<p class=\"small\">Written by Crisis on Kelvora " KELVORA_VERSION ".</p>\n</body>\n</html>\n";
    const practice::ReportFigures fig = practice::report_figures({duel(Now - Day, 7, 8, "56", true)}, Now);
    EXPECT_TRUE(practice::report_html("Sam", fig, {}, "sam.csv").ends_with(footer));
    EXPECT_TRUE(practice::class_report_html(practice::ClassFigures{}, "class.csv", Now).ends_with(footer));
}

TEST(Report, NothingTypedIsNotAKnownFact) {
    // 0 x 5 and 5 / 5 - 1... the duel lets nothing typed pass for an answer of 0.
    std::vector<practice::HistoryRecord> records = {duel(Now, 0, 5, "", true), duel(Now, 3, 4, "12", true),
                                                    duel(Now, 3, 4, "", false)};
    const practice::ReportFigures fig = practice::report_figures(records, Now);
    EXPECT_EQ(fig.nothing_typed, 1) << "a wrong answer with nothing typed is just wrong";
    EXPECT_EQ(fig.answers, 3);
    EXPECT_EQ(fig.right, 1);
    ASSERT_FALSE(fig.most_missed.empty());
    EXPECT_EQ(fig.most_missed[0].sum.left, 0) << "0 x 5 counts as missed";
    const std::string html = practice::report_html("Sam", fig, {}, "sam.csv");
    EXPECT_NE(html.find("1 answer had nothing typed"), std::string::npos);
    EXPECT_NE(html.find("33% right"), std::string::npos);
}

TEST(Report, TheGamesTableShowsTheMostPlayedAndCountsTheRest) {
    std::vector<practice::HistoryRecord> records;
    const int missions = 100000;
    for (int m = 0; m < missions; ++m)
        records.push_back(game_end("Mission " + std::to_string(m), practice::GameResult::Won));
    for (int i = 0; i < 3; ++i) records.push_back(game_end("Tables", practice::GameResult::Lost));
    const practice::ReportFigures fig = practice::report_figures(records, Now);
    ASSERT_EQ(fig.games.size(), std::size_t(practice::MostMissionsShown));
    EXPECT_EQ(fig.more_missions, missions + 1 - practice::MostMissionsShown);
    EXPECT_EQ(fig.more_games, fig.more_missions);
    bool tables = false;
    for (const practice::MissionGames& g : fig.games) tables = tables || (g.mission == "Tables" && g.played == 3);
    EXPECT_TRUE(tables) << "the mission played most is shown";
    const std::string html = practice::report_html("Sam", fig, {}, "sam.csv");
    EXPECT_LT(html.size(), 64u * 1024) << "a page a browser shows at once";
    EXPECT_NE(html.find("<tr><td>and " + std::to_string(fig.more_missions) + " other missions</td>"),
              std::string::npos);
}

TEST(Report, NoCellOfTheCsvIsAFormula) {
    struct Case {
        const char* mission;
        const char* typed;
        const char* mission_cell;
        const char* typed_cell;
    };
    const Case cases[] = {
        {"=HYPERLINK(\"x\")", "56", "\"'=HYPERLINK(\"\"x\"\")\"", "\"56\""},
        {"+1+1", "-56", "\"'+1+1\"", "\"'-56\""},
        {"@SUM(A1)", "@", "\"'@SUM(A1)\"", "\"'@\""},
        {"Tables = fun", "5+6", "\"Tables = fun\"", "\"5+6\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mission);
        practice::HistoryRecord r = duel(Now, 7, 8, c.typed, false);
        practice::set_field(r.mission, c.mission);
        const std::string csv = practice::report_csv({r});
        EXPECT_EQ(csv.rfind(practice::ReportCsvHeader, 0), 0u);
        EXPECT_NE(csv.find("," + std::string(c.mission_cell) + ","), std::string::npos) << csv;
        EXPECT_NE(csv.find("," + std::string(c.typed_cell) + ","), std::string::npos) << csv;
    }
}

// The CSV's quick clock says what strftime says, over leap days, centuries and the epoch.
TEST(Report, TheCsvTimeIsStrftimes) {
    for (const std::int64_t ms : {0LL, 951782400000LL, 951868799999LL, 1767225600000LL, 4107542400000LL,
                                  32503680000000LL, 1709164800123LL, 253402300799000LL}) {
        std::string quick;
        practice::append_utc_time(quick, ms);
        EXPECT_EQ(quick, practice::date_text(ms, "%Y-%m-%d %H:%M:%S")) << ms;
    }
}

}  // namespace

namespace {

// The week plots tell their four operations apart by the pattern of their lines as well as their
// colour, in the plots and in the key: no reader needs the colours.
TEST(Report, EachOperationsLineHasAPatternOfItsOwn) {
    std::vector<practice::HistoryRecord> records;
    for (int week = 0; week < 3; ++week)
        for (int op = 0; op < 4; ++op) {
            practice::HistoryRecord r = duel(Now - week * 7 * Day, 6, 3, "18", true);
            r.op = op;
            records.push_back(r);
        }
    const std::string html = practice::report_html("Sam", practice::report_figures(records, Now), {}, "sam.csv");
    const char* colours[4] = {"#1f77b4", "#d62728", "#2ca02c", "#9467bd"};
    std::vector<std::string> patterns;
    for (const char* colour : colours) {
        const std::string path = std::string("fill=\"none\" stroke=\"") + colour + "\" stroke-width=\"2.5\"";
        const std::size_t at = html.find(path);
        ASSERT_NE(at, std::string::npos) << colour;
        const std::string rest = html.substr(at + path.size(), html.find("/>", at) - at - path.size());
        patterns.push_back(rest);
        // The key draws the same line as the plot.
        EXPECT_NE(html.find(std::string("stroke=\"") + colour + "\" stroke-width=\"2.5\"" + rest + "/></svg>"),
                  std::string::npos)
            << colour;
    }
    for (std::size_t i = 0; i < patterns.size(); ++i)
        for (std::size_t j = i + 1; j < patterns.size(); ++j) EXPECT_NE(patterns[i], patterns[j]) << i << " " << j;
}

}  // namespace
