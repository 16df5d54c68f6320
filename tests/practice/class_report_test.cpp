// A teacher's class: a pupil's answers carried by export and import and counted once, pupils of
// one name told apart, the class's figures over a small hand-made class, xAPI statements, and
// hostile files passed over with a line each.
#include "practice/class_report.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <regex>
#include <string>
#include <vector>

#include "practice/history_export.hpp"
#include "practice/player.hpp"
#include "practice/report.hpp"
#include "practice/xapi.hpp"
#include "support/scratch_folder.hpp"

namespace {

namespace fs = std::filesystem;
constexpr std::int64_t Now = 1767225600000;  // 2026-01-01

practice::HistoryRecord answer(std::int64_t when, int left, int right, bool correct) {
    practice::HistoryRecord r;
    r.when_ms = when;
    r.op = 2;
    r.left = left, r.right = right, r.result = left * right;
    practice::set_field(r.typed, std::to_string(correct ? r.result : r.result + 1));
    r.correct = correct;
    r.took_ms = 3000;
    return r;
}

class Class : public ::testing::Test {
  protected:
    void SetUp() override { scratch.become_home(); }
    // A player of this machine with these answers.
    practice::Player player(const std::string& name, const std::vector<practice::HistoryRecord>& records) {
        practice::Player p;
        std::string why;
        EXPECT_TRUE(practice::open_player(name, practice::players_folder(), p, why)) << why;
        practice::HistoryWriter w;
        EXPECT_TRUE(w.open(p.folder + practice::HistoryFileName));
        for (const practice::HistoryRecord& r : records) EXPECT_TRUE(w.append(r));
        return p;
    }
    std::string export_of(const practice::Player& p, const std::string& path) {
        std::string text, why;
        EXPECT_TRUE(practice::export_history(
            p, Now,
            [&](std::string_view piece) {
                text += piece;
                return true;
            },
            why))
            << why;
        support::write_text(path, text);
        return text;
    }
    support::ScratchFolder scratch;
};

TEST_F(Class, AnExportImportedTwiceAddsEachAnswerOnce) {
    const practice::Player home = player("Sam", {answer(Now - 3000, 7, 8, true), answer(Now - 2000, 6, 7, false)});
    const std::string file = scratch / "sam.history";
    const std::string text = export_of(home, file);
    EXPECT_EQ(text.rfind("K2\tp\t", 0), 0u);
    const practice::ExportHeader header = practice::read_export_header(file);
    ASSERT_TRUE(header.ok) << header.error;
    EXPECT_EQ(header.name, "Sam");
    EXPECT_EQ(header.player_id, practice::player_ids(home.folder)[0]);

    // At school, another Sam folder (another machine's, here under another name) with one answer
    // of its own and one it shares.
    const practice::Player school =
        player("Sam at school", {answer(Now - 1000, 9, 9, true), answer(Now - 3000, 7, 8, true)});
    struct Step {
        const char* what;
        std::size_t added, already;
    };
    for (const Step& step : {Step{"first import", 1, 1}, Step{"the same file again", 0, 2}}) {
        SCOPED_TRACE(step.what);
        const practice::ImportOutcome in = practice::import_history(file, school);
        ASSERT_TRUE(in.ok) << in.error;
        EXPECT_EQ(in.added, step.added);
        EXPECT_EQ(in.already, step.already);
    }
    const practice::HistoryRead read = practice::read_history(school.folder + practice::HistoryFileName);
    EXPECT_EQ(read.records.size(), 3u);
    const std::vector<std::string> ids = practice::player_ids(school.folder);
    ASSERT_EQ(ids.size(), 2u) << "the home player's id joined";
    EXPECT_EQ(ids[1], header.player_id);

    // The class report over both places: one pupil (the ids joined), three answers, one duplicate.
    const practice::ClassFind found = practice::find_class({practice::players_folder(), scratch / "sam.history"});
    ASSERT_EQ(found.pupils.size(), 1u);
    const practice::PupilFigures fig = practice::pupil_figures(found.pupils[0], Now);
    EXPECT_EQ(fig.figures.answers, 3);
    EXPECT_EQ(fig.duplicates, 4u) << "the home folder's two, found at school too, and the export's two";
}

TEST_F(Class, DamagedAndForeignFilesArePassedOverWithALineEach) {
    const practice::Player sam = player("Sam", {answer(Now - 5000, 3, 4, true), answer(Now - 4000, 5, 6, true)});
    const std::string folder = scratch / "collected/";
    std::string text = export_of(sam, folder + "good.history");
    // A damaged answer and a later version's line in an export: passed over, the rest read.
    const std::string line = text.substr(text.find('\n') + 1, text.find('\n', text.find('\n') + 1) - text.find('\n'));
    std::string damaged = text + line.substr(0, 20) + "X" + line.substr(21) + "K3\tz\tfrom a later game\t00000000\n";
    support::write_text(folder + "usb/damaged.history", damaged);
    support::write_text(folder + "usb/notes.history", "shopping list\n");
    support::write_text(folder + "usb/cut.history", text.substr(0, 12));
    support::write_text(folder + "usb/<script>alert(1)</script>.history", "K2\tp\tnot a header\n");
    ::symlink("/dev/zero", (folder + "zero.history").c_str());
    ::symlink(sam.folder.c_str(), (folder + "linked-player").c_str());
    ::mkfifo((folder + "pipe.history").c_str(), 0600);
    for (int i = 0; i < 200; ++i) support::write_text(folder + "junk/f" + std::to_string(i) + ".txt", "x");

    const practice::ClassFind found = practice::find_class({folder});
    ASSERT_EQ(found.pupils.size(), 1u) << "good.history and damaged.history are the same pupil";
    EXPECT_EQ(found.pupils[0].sources.size(), 2u);
    auto said = [&](const std::string& what) {
        for (const std::string& line : found.skipped)
            if (line.find(what) != std::string::npos) return true;
        return false;
    };
    EXPECT_TRUE(said("usb/notes.history: not a pupil's export"));
    EXPECT_TRUE(said("usb/cut.history: not a pupil's export"));
    EXPECT_TRUE(said("<script>alert(1)</script>.history: its first line, which names the pupil, is damaged"));
    EXPECT_TRUE(said("zero.history: a link, not followed"));
    EXPECT_TRUE(said("linked-player: a link, not followed"));
    EXPECT_TRUE(said("pipe.history: not a plain file"));
    EXPECT_TRUE(said("200 other files passed over"));
    const practice::ClassFigures cf = practice::class_figures(found, Now);
    ASSERT_EQ(cf.pupils.size(), 1u);
    EXPECT_EQ(cf.pupils[0].figures.answers, 2);
    EXPECT_EQ(cf.pupils[0].read.damaged, 1u);
    EXPECT_EQ(cf.pupils[0].read.other_version, 1u) << "the later line, not the export's first";
    const std::string html = practice::class_report_html(cf, "class.csv", Now);
    EXPECT_EQ(html.find("<script>"), std::string::npos);
    EXPECT_NE(html.find("&lt;script&gt;alert(1)&lt;/script&gt;"), std::string::npos);
}

// Two pupils named Sam from two places, and a pupil whose name a spreadsheet would run.
TEST_F(Class, PupilsOfOneNameStayTwoAndTheTableIsSafe) {
    const practice::Player sam = player("Sam", {answer(Now - 9000, 2, 3, true)});
    export_of(sam, scratch / "room/sam-a.history");
    // Another Sam, elsewhere: another id.
    std::string other = practice::export_header_line("0123456789abcdef", "Sam", Now);
    char buf[practice::HistoryLineLimit];
    other.append(buf, practice::format_record(answer(Now - 8000, 4, 5, false), buf, sizeof buf));
    support::write_text(scratch / "room/sam-b.history", other);
    support::write_text(scratch / "room/formula.history",
                        practice::export_header_line("fedcba9876543210", "=HYPERLINK(1)", Now));
    const practice::ClassFigures cf = practice::class_figures(practice::find_class({scratch / "room"}), Now);
    ASSERT_EQ(cf.pupils.size(), 3u);
    EXPECT_EQ(cf.pupils[0].pupil.name, "=HYPERLINK(1)");
    EXPECT_EQ(cf.pupils[1].pupil.name, "Sam");
    EXPECT_EQ(cf.pupils[2].pupil.name, "Sam");
    EXPECT_NE(cf.pupils[1].pupil.told_apart, cf.pupils[2].pupil.told_apart);
    EXPECT_EQ(cf.pupils[1].pupil.told_apart.rfind("player ", 0), 0u);
    const std::string csv = practice::class_report_csv(cf);
    EXPECT_EQ(csv.rfind(practice::ClassCsvHeader, 0), 0u);
    EXPECT_NE(csv.find("\r\n\"'=HYPERLINK(1)\","), std::string::npos) << csv;
}

// A class of three made by hand: the rows and what to teach next, checked against the answers.
TEST_F(Class, TheFiguresOfASmallClass) {
    player("Ann", {answer(Now - 9000, 7, 8, false), answer(Now - 8000, 7, 8, false), answer(Now - 7000, 3, 3, true)});
    player("Bob", {answer(Now - 9000, 8, 7, false), answer(Now - 8000, 6, 6, false), answer(Now - 7000, 6, 6, true)});
    player("Cat", {answer(Now - 9000, 7, 8, true), answer(Now - 8000, 2, 2, true)});
    const practice::ClassFigures cf = practice::class_figures(practice::find_class({}), Now);
    ASSERT_EQ(cf.pupils.size(), 3u);
    EXPECT_EQ(cf.pupils[0].pupil.name, "Ann");
    EXPECT_EQ(cf.pupils[0].figures.answers, 3);
    EXPECT_EQ(cf.pupils[0].figures.right, 1);
    EXPECT_EQ(cf.pupils[0].figures.median_took_ms, 3050) << "every answer took 3 s (to a tenth)";
    EXPECT_EQ(practice::table_mastery(cf.pupils[2].figures, 7), 100);
    EXPECT_EQ(practice::table_mastery(cf.pupils[2].figures, 5), -1);
    ASSERT_GE(cf.teach_next.size(), 2u);
    EXPECT_EQ(cf.teach_next[0].a, 7);
    EXPECT_EQ(cf.teach_next[0].b, 8);
    EXPECT_EQ(cf.teach_next[0].pupils, (std::vector<std::string>{"Ann", "Bob"})) << "Cat knows it";
    EXPECT_EQ(cf.teach_next[1].a, 6);
    EXPECT_EQ(cf.teach_next[1].pupils, (std::vector<std::string>{"Bob"})) << "missed, then right: 0.59 of 1";
    const std::string html = practice::class_report_html(cf, "class.csv", Now);
    EXPECT_NE(html.find(practice::ClassGenerator), std::string::npos);
    EXPECT_NE(html.find("<a href=\"#pupil-2\">Bob</a>"), std::string::npos);
    EXPECT_NE(html.find("<section class=\"pupil\" id=\"pupil-3\">"), std::string::npos);
    EXPECT_NE(html.find("@media print{@page{size:A4"), std::string::npos);
    EXPECT_NE(html.find("7 \xc3\x97 8 = 56</b>: 2 pupils (Ann, Bob)"), std::string::npos);
    for (const char* outside : {"<script", "http:", "https:", "src=", "<link", "@import", "url("})
        EXPECT_EQ(html.find(outside), std::string::npos) << outside;
}

// Pupils' names in their own letters reach every page and file as typed, escaped where the
// format needs it: the class's page and table, an export read back, the player's own report, xAPI.
TEST_F(Class, NamesInTheirOwnLettersReachEveryPageAndFile) {
    const std::string olya = "Оля", zoe = "Zoë <&>", li = "李明";
    player(olya, {answer(Now - 9000, 7, 8, true)});
    const practice::Player zoe_player = player("Zoe\xCC\x88 <&>", {answer(Now - 8000, 6, 7, false)});
    player(li, {answer(Now - 7000, 3, 3, true)});
    EXPECT_EQ(zoe_player.name, zoe) << "composed, as shown";

    export_of(zoe_player, scratch / "room/zoe.history");
    const practice::ExportHeader header = practice::read_export_header(scratch / "room/zoe.history");
    ASSERT_TRUE(header.ok) << header.error;
    EXPECT_EQ(header.name, zoe);

    const practice::ClassFigures cf = practice::class_figures(practice::find_class({}), Now);
    ASSERT_EQ(cf.pupils.size(), 3u);
    std::vector<std::string> names;
    for (const practice::PupilFigures& row : cf.pupils) names.push_back(row.pupil.name);
    EXPECT_EQ(names, (std::vector<std::string>{zoe, olya, li})) << "in the order of their letters";
    const std::string html = practice::class_report_html(cf, "class.csv", Now);
    EXPECT_NE(html.find("<meta charset=\"utf-8\">"), std::string::npos);
    EXPECT_NE(html.find(">Zoë &lt;&amp;&gt;</a>"), std::string::npos);
    EXPECT_NE(html.find(">" + olya + "</a>"), std::string::npos);
    EXPECT_NE(html.find(">" + li + "</a>"), std::string::npos);
    const std::string csv = practice::class_report_csv(cf);
    for (const std::string& name : {zoe, olya, li}) EXPECT_NE(csv.find("\r\n\"" + name + "\","), std::string::npos) << name;

    const practice::ReportPages pages =
        practice::make_report(zoe_player, "zoe.csv", Now, [](std::string_view) { return true; });
    ASSERT_TRUE(pages.ok) << pages.error;
    EXPECT_NE(pages.html.find("<h1>Zoë &lt;&amp;&gt;'s progress"), std::string::npos);

    char line[practice::HistoryLineLimit];
    const practice::HistoryRecord r = answer(Now, 7, 8, true);
    const std::size_t n = practice::format_record(r, line, sizeof line);
    const std::string statement =
        practice::xapi_statement("https://school.example/", olya, "0123456789abcdef", r, std::string_view(line, n - 1));
    const nlohmann::json s = nlohmann::json::parse(statement);
    EXPECT_EQ(s["actor"]["name"], olya);
    EXPECT_EQ(s["actor"]["account"]["name"], olya);
}

// Every statement has what xAPI 1.0.3 requires, of the types it requires.
TEST_F(Class, XapiStatementsHaveEveryRequiredField) {
    practice::HistoryRecord terminal = answer(Now, 8, 9, true);
    terminal.place = 2, terminal.op = 1, terminal.result = -1;
    practice::set_field(terminal.typed, "-");
    practice::HistoryRecord teleporter = answer(Now, 10, 0, false);
    teleporter.place = 3, teleporter.result = 10;
    const std::regex uuid("^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$");
    const std::regex iso_time(R"(^\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}Z$)");
    const std::regex iso_duration(R"(^PT\d+(\.\d+)?S$)");
    std::vector<std::string> ids;
    for (const practice::HistoryRecord& r : {answer(Now, 7, 8, false), terminal, teleporter}) {
        char line[practice::HistoryLineLimit];
        const std::size_t n = practice::format_record(r, line, sizeof line);
        const std::string text = practice::xapi_statement("https://school.example/", "Sam", "0123456789abcdef", r,
                                                          std::string_view(line, n - 1));
        const nlohmann::json s = nlohmann::json::parse(text);
        SCOPED_TRACE(text);
        ASSERT_TRUE(s.is_object());
        ASSERT_TRUE(s["id"].is_string());
        EXPECT_TRUE(std::regex_match(s["id"].get<std::string>(), uuid));
        ids.push_back(s["id"]);
        const auto& actor = s["actor"];
        EXPECT_EQ(actor["objectType"], "Agent");
        EXPECT_FALSE(actor.contains("mbox")) << "no e-mail";
        EXPECT_EQ(actor["account"]["homePage"], "https://school.example/");
        EXPECT_EQ(actor["account"]["name"], "Sam");
        EXPECT_EQ(s["verb"]["id"], practice::XapiAnswered);
        EXPECT_TRUE(s["verb"]["display"]["en-US"].is_string());
        EXPECT_EQ(s["object"]["objectType"], "Activity");
        ASSERT_TRUE(s["object"]["id"].is_string());
        EXPECT_EQ(s["object"]["id"].get<std::string>().rfind("https://school.example/kelvora/", 0), 0u);
        EXPECT_TRUE(s["object"]["definition"]["name"]["en-US"].is_string());
        EXPECT_TRUE(s["object"]["definition"]["correctResponsesPattern"].is_array());
        EXPECT_TRUE(s["result"]["success"].is_boolean());
        EXPECT_EQ(s["result"]["success"], r.correct);
        EXPECT_TRUE(s["result"]["response"].is_string());
        EXPECT_TRUE(std::regex_match(s["result"]["duration"].get<std::string>(), iso_duration));
        EXPECT_TRUE(std::regex_match(s["timestamp"].get<std::string>(), iso_time));
    }
    EXPECT_NE(ids[0], ids[1]);
    EXPECT_EQ(practice::xapi_activity_id("https://school.example/", answer(Now, 7, 8, true)),
              "https://school.example/kelvora/facts/multiply/7/8");
    EXPECT_EQ(practice::xapi_activity_id("https://school.example", terminal),
              "https://school.example/kelvora/terminal/8/9/-1");
}

}  // namespace
