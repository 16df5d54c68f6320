// kelvora --export, --import and --class-report as a teacher types them: where each writes, what
// each refuses, and a pupil's answers carried from one machine's folders to another's.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "practice/history.hpp"
#include "practice/player.hpp"
#include "support/scratch_folder.hpp"

namespace {

namespace fs = std::filesystem;

// The status stays -1 if the pipe can't be opened or the shell does not exit normally, so such a
// run matches none of the codes the tests expect (0, 1 or 2).
struct Ran {
    int status = -1;
    std::string output;  // stdout and stderr
};

// The game run in folder with these arguments, under the home given.
Ran kelvora(const std::string& home, const std::string& folder, const std::string& arguments) {
    // SetUp puts XDG_DATA_HOME into this process and a child inherits it, so HOME alone would not
    // separate the two homes; the XDG folders are set again for each run. The folders are quoted,
    // but the arguments are not: the shell splits them at spaces, so a path passed there must
    // contain none.
    const std::string command = "cd '" + folder + "' && HOME='" + home + "' XDG_DATA_HOME='" + home +
                                "/.local/share' XDG_CONFIG_HOME='" + home +
                                "/.config' '" KELVORA_PROGRAM_DIR "/kelvora' " + arguments + " 2>&1";
    Ran run;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        // A line longer than the buffer arrives in pieces, and appending joins them again.
        char buffer[512];
        while (fgets(buffer, sizeof buffer, pipe)) run.output += buffer;
        // pclose waits for the shell and returns a wait status, not the exit code, which has to be
        // unpacked before it can be compared with 1 or 2.
        const int status = pclose(pipe);
        run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    return run;
}

class Commands : public ::testing::Test {
  protected:
    void SetUp() override {
        fs::create_directories(school);
        fs::create_directories(home);
        // Every run starts with a cd into this folder, and without it the && would keep the game
        // from starting.
        fs::create_directories(out);
        // A pupil at home with two answers.
        setenv("XDG_DATA_HOME", (home + "/.local/share").c_str(), 1);
        practice::Player sam;
        std::string why;
        // A fatal failure in SetUp makes GoogleTest skip the test body, so no test runs without
        // its pupil.
        ASSERT_TRUE(practice::open_player("Sam", practice::players_folder(), sam, why)) << why;
        practice::HistoryWriter w;
        ASSERT_TRUE(w.open(sam.folder + practice::HistoryFileName));
        for (int i = 0; i < 2; ++i) {
            practice::HistoryRecord r;
            // The time is the only field that differs between the two records, by one millisecond.
            r.when_ms = 1767225600000 + i;
            r.op = 2, r.left = 7, r.right = 8, r.result = 56, r.correct = true, r.took_ms = 2500;
            practice::set_field(r.typed, "56");
            ASSERT_TRUE(w.append(r));
        }
    }
    support::ScratchFolder scratch;
    // These are built from scratch, so it must stay declared above them.
    const std::string school = scratch / "school", home = scratch / "home", out = scratch / "out";
};

TEST_F(Commands, AnswersTravelFromHomeToSchoolAndIntoTheClassReport) {
    Ran run = kelvora(home, out, "--export --player Sam");
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.output.find("Sam's answers: kelvora-sam.history"), std::string::npos) << run.output;
    ASSERT_TRUE(fs::exists(out + "/kelvora-sam.history"));
    // The mask keeps all the mode bits, so this asks for exactly 0600: nothing for group or
    // others.
    EXPECT_EQ(fs::status(out + "/kelvora-sam.history").permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);
    // The same file is imported twice: the first pass adds 2 records, the second must find both
    // and add 0.
    for (int time = 0; time < 2; ++time) {
        run = kelvora(school, out, "--import kelvora-sam.history --player Sam");
        ASSERT_EQ(run.status, 0) << run.output;
        EXPECT_NE(
            run.output.find(time == 0 ? "2 new record(s) added, 0 already there" : "0 new record(s) added, 2 already"),
            std::string::npos)
            << run.output;
    }
    run = kelvora(school, out, "--class-report");
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.output.find("kelvora-class-report.html"), std::string::npos);
    fs::create_directories(scratch / "reports");
    // Sam is now in both folders read, as school's player and as the exported file in out. The
    // report goes to a third folder, because writing into one it reads is refused.
    run = kelvora(
        school, out,
        "--class-report " + school + "/.local/share/kelvora/players " + out + " --out " + scratch / "reports/c.html");
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.output.find("The class report of 1 pupil"), std::string::npos) << "one Sam, by the joined ids";

    run = kelvora(home, out, "--export --player Sam --format xapi --home-page https://school.example");
    ASSERT_EQ(run.status, 0) << run.output;
    ASSERT_TRUE(fs::exists(out + "/kelvora-sam.json"));
}

// In this table, status 2 goes with a faulty option or an unknown player, status 1 with a file or
// folder that can't be used.
TEST_F(Commands, EachRefusesWhatItMustNotDo) {
    // Both names have the expected extensions, so only the contents can give these files away.
    support::write_text(out + "/essay.history", "my essay\n");
    support::write_text(out + "/essay.html", "<p>my essay</p>\n");
    struct Case {
        const char* arguments;
        int status;
        const char* says;
    };
    const Case cases[] = {
        {"--export --player Sam --out essay.history", 1, "essay.history is not a pupil's export of Crisis on Kelvora"},
        {"--export --player Nobody", 2, "no player named \"Nobody\""},
        {"--export --player Sam --format xapi", 2, "--format xapi wants --home-page"},
        {"--export --player Sam --format csv", 2, "--format wants history or xapi"},
        {"--export --player Sam --home-page school.example", 2, "--home-page wants the address"},
        {"--import missing.history --player Sam", 1, "nothing imported: missing.history: no such file"},
        {"--import essay.history --player Sam", 1, "not a pupil's export"},
        {"--import essay.history", 2, "--import wants --player NAME"},
        {"--class-report --out essay.html", 1, "essay.html is not a class report of Crisis on Kelvora"},
        {"--class-report . --out inside.html", 1, "which the report reads: it writes nothing there"},
        {"--class-report nowhere", 1, "nowhere/: no such folder"},
    };
    // The runs use the home where Sam exists, so his rows fail for the reason listed and not for a
    // missing player.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments);
        const Ran run = kelvora(home, out, c.arguments);
        EXPECT_EQ(run.status, c.status) << run.output;
        EXPECT_NE(run.output.find(c.says), std::string::npos) << run.output;
    }
    // A message and a status would not show a file emptied before the refusal, so the contents are
    // compared too.
    EXPECT_EQ(support::read_text(out + "/essay.history"), "my essay\n");
    EXPECT_EQ(support::read_text(out + "/essay.html"), "<p>my essay</p>\n");
    EXPECT_FALSE(fs::exists(out + "/inside.html"));
    EXPECT_FALSE(fs::exists(out + "/essay.csv"));
}

}  // namespace
