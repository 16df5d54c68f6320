// A game the system stops (SIGTERM at a logout, SIGINT from a terminal) is recorded as stopped
// in the player's history, so the report can tell it from a game still going on.
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <string>

#include "practice/history.hpp"
#include "practice/player.hpp"
#include "support/command_output.hpp"
#include "support/real_window.hpp"
#include "support/scratch_folder.hpp"

namespace {

using real_window::key;
using real_window::pause_ms;

TEST(StoppedGame, ASignalInAGameIsRecordedAsStopped) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
    if (support::command_output("command -v xdotool").empty()) GTEST_SKIP() << "xdotool missing";
    for (const int signal : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(signal == SIGTERM ? "SIGTERM" : "SIGINT");
        support::ScratchFolder scratch;
        scratch.become_home();
        const std::string program = std::string(KELVORA_PROGRAM_DIR) + "/kelvora";
        pid_t pid = 0;
        char* argv[] = {const_cast<char*>(program.c_str()), const_cast<char*>("--player"), const_cast<char*>("Sam"),
                        const_cast<char*>("--no-sound"), nullptr};
        ASSERT_EQ(posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv, environ), 0);
        real_window::Running running{pid};
        const std::string id = real_window::window_of(pid);
        ASSERT_FALSE(id.empty()) << "no window";
        pause_ms(500);
        // Easy, both intro scenes skipped, the roll's explanation dismissed: a game is on.
        for (const char* name : {"Return", "space", "space", "space"}) {
            key(id, name);
            pause_ms(400);
        }
        ::kill(pid, signal);
        const real_window::Ending end = real_window::wait_for_end(pid, std::chrono::seconds(10));
        ASSERT_TRUE(end.ended);
        EXPECT_EQ(WEXITSTATUS(end.status), 0);

        const std::string history =
            practice::players_folder() + practice::player_folder_name("Sam") + "/" + practice::HistoryFileName;
        const practice::HistoryRead read = practice::read_history(history);
        ASSERT_FALSE(read.records.empty()) << "nothing recorded in " << history;
        const practice::HistoryRecord& last = read.records.back();
        EXPECT_EQ(last.kind, practice::RecordKind::GameEnd);
        EXPECT_EQ(last.outcome, practice::GameResult::Quit);
        EXPECT_TRUE(last.stopped);
        EXPECT_EQ(read.damaged, 0u);
    }
}

// The word after the known fields, which a game that does not know it passes over: its reader
// finds the same quit in the first fields.
TEST(StoppedGame, TheLineIsAQuitWithOneWordMore) {
    practice::HistoryRecord quit;
    quit.kind = practice::RecordKind::GameEnd;
    quit.when_ms = 1767225600000;
    quit.outcome = practice::GameResult::Quit;
    quit.asked = 4;
    practice::HistoryRecord stopped = quit;
    stopped.stopped = true;
    char a[practice::HistoryLineLimit], b[practice::HistoryLineLimit];
    const std::string plain(a, practice::format_record(quit, a, sizeof a));
    const std::string marked(b, practice::format_record(stopped, b, sizeof b));
    const std::string fields = plain.substr(0, plain.rfind('\t'));
    EXPECT_EQ(marked.substr(0, marked.rfind('\t')), fields + "\tstopped");
    practice::HistoryRecord read;
    ASSERT_TRUE(practice::parse_record(marked.substr(0, marked.size() - 1), read));
    EXPECT_TRUE(read.stopped);
    EXPECT_EQ(read.outcome, practice::GameResult::Quit);
    ASSERT_TRUE(practice::parse_record(plain.substr(0, plain.size() - 1), read));
    EXPECT_FALSE(read.stopped);
}

}  // namespace
