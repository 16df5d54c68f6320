// kelvora --report: where the page and its CSV may go, what is said when they may not, and that
// both are written or neither.
#include "app/report_command.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "practice/history.hpp"
#include "practice/player.hpp"
#include "practice/report.hpp"
#include "support/command_output.hpp"
#include "support/scratch_folder.hpp"

namespace {

namespace fs = std::filesystem;
using support::read_text;
using support::write_text;

unsigned mode_of(const std::string& path) {
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0 ? unsigned(info.st_mode & 07777) : 0u;
}

class ReportCommand : public ::testing::Test {
  protected:
    void SetUp() override {
        scratch.become_home();
        std::string why;
        ASSERT_TRUE(practice::open_player("Sam", practice::players_folder(), sam, why)) << why;
        practice::HistoryWriter history;
        ASSERT_TRUE(history.open(sam.folder + practice::HistoryFileName));
        practice::HistoryRecord answer;
        answer.when_ms = 1767225600000;  // 2026-01-01
        answer.op = 2;
        answer.left = 7, answer.right = 8, answer.result = 56;
        practice::set_field(answer.typed, "56");
        answer.correct = true;
        ASSERT_TRUE(history.append(answer));
        fs::create_directories(out);
    }
    support::ScratchFolder scratch;
    practice::Player sam;
    const std::string out = scratch / "out";
};

TEST_F(ReportCommand, RefusesEveryPlaceThatIsNotItsToWrite) {
    write_text(out + "/notes.html", "<p>my own notes</p>\n");
    write_text(out + "/plan.csv", "week,topic\r\n");
    const std::string our_page = "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n" +
                                 std::string(practice::ReportGenerator) + "\n";
    write_text(out + "/plan.html", our_page);
    fs::create_directories(out + "/adir");
    ::symlink((sam.folder + practice::HistoryFileName).c_str(), (out + "/link.html").c_str());
    ::symlink("/nowhere", (out + "/dangling.csv").c_str());
    write_text(out + "/dangling.html", our_page);
    ::mkfifo((out + "/pipe.html").c_str(), 0600);
    struct Case {
        std::string page;
        std::string says;
    };
    const Case cases[] = {
        {out + "/missing/r.html", "there is no folder " + out + "/missing"},
        {out + "/adir/", "names a folder, not a file"},
        {out + "/adir", out + "/adir is a folder"},
        {out + "/link.html", out + "/link.html is a link"},
        {out + "/pipe.html", out + "/pipe.html is a pipe"},
        {out + "/notes.html", out + "/notes.html is not a report of Crisis on Kelvora, and is left alone"},
        {out + "/plan.html", out + "/plan.csv is not a report of Crisis on Kelvora, and is left alone"},
        {out + "/dangling.html", out + "/dangling.csv is a link"},
        {sam.folder + "history.log", "is inside the players' folder"},
        {sam.folder + "report.html", "is inside the players' folder"},
        {practice::players_folder() + "report.html", "is inside the players' folder"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.page);
        std::string csv = c.page.ends_with(".html") ? c.page.substr(0, c.page.size() - 5) + ".csv" : c.page + ".csv";
        const std::string why = app::report_refusal(c.page, csv);
        EXPECT_NE(why.find(c.says), std::string::npos) << why;
        const std::string said = support::command_output(
            "cd '" + out + "' && '" KELVORA_PROGRAM_DIR "/kelvora' --report --player Sam --out '" + c.page + "' 2>&1");
        EXPECT_NE(said.find("kelvora: the report is not written: " + why), std::string::npos) << said;
    }
    // Nothing was written or changed anywhere.
    EXPECT_EQ(read_text(out + "/notes.html"), "<p>my own notes</p>\n");
    EXPECT_EQ(read_text(out + "/plan.csv"), "week,topic\r\n");
    EXPECT_FALSE(fs::exists(out + "/link.csv"));
    EXPECT_FALSE(fs::exists(out + "/adir/.csv"));
    EXPECT_FALSE(fs::exists(out + "/notes.csv"));
    EXPECT_FALSE(fs::exists(sam.folder + "report.html"));
    const practice::HistoryRead read = practice::read_history(sam.folder + practice::HistoryFileName);
    EXPECT_EQ(read.records.size(), 1u);
    EXPECT_EQ(read.damaged, 0u);
}

TEST_F(ReportCommand, WritesBothPrivatelyAndReplacesOnlyItsOwn) {
    const mode_t before = ::umask(022);
    ASSERT_EQ(app::report_refusal(out + "/sam.html", out + "/sam.csv"), "");
    ASSERT_EQ(app::run_report("Sam", out + "/sam.html"), 0);
    ::umask(before);
    const std::string page = read_text(out + "/sam.html");
    EXPECT_NE(page.find(practice::ReportGenerator), std::string::npos);
    EXPECT_NE(page.find("1 answer from"), std::string::npos);
    EXPECT_EQ(read_text(out + "/sam.csv").rfind(practice::ReportCsvHeader, 0), 0u);
    EXPECT_EQ(mode_of(out + "/sam.html"), 0600u);
    EXPECT_EQ(mode_of(out + "/sam.csv"), 0600u);
    // A second report replaces the first, and a page from before pages named their maker too.
    EXPECT_EQ(app::report_refusal(out + "/sam.html", out + "/sam.csv"), "");
    write_text(out + "/older.html",
               "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n<meta http-equiv=\"Content-"
               "Security-Policy\" content=\"default-src 'none'\">\n<title>Crisis on Kelvora: Sam's progress</title>\n");
    EXPECT_EQ(app::report_refusal(out + "/older.html", out + "/older.csv"), "");
    EXPECT_EQ(app::run_report("Sam", out + "/older.html"), 0);
    EXPECT_NE(read_text(out + "/older.html").find(practice::ReportGenerator), std::string::npos);
}

}  // namespace
