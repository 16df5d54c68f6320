// Writing the history: appends that read back, an existing history never rewritten by opening
// it, every answer kept when several games append at once, and the file kept the pupil's own.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "practice/history.hpp"
#include "support/allocation_count.hpp"
#include "support/history_lines.hpp"
#include "support/scratch_folder.hpp"

namespace {

using practice::HistoryRecord;

// Answer n of writer w: the two numbers a reader needs to find it again.
HistoryRecord numbered(int writer, int n) {
    HistoryRecord r;
    r.when_ms = 1766000000000 + n;
    practice::set_field(r.mission, "Tables 3, 6 and 9");
    r.op = 2;
    r.left = n;
    r.right = 6;
    r.result = n * 6;
    practice::set_field(r.typed, std::to_string(n * 6));
    r.correct = true;
    r.took_ms = writer;
    return r;
}

std::string line_of(const HistoryRecord& r) {
    char buf[practice::HistoryLineLimit];
    const std::size_t n = practice::format_record(r, buf, sizeof buf);
    return std::string(buf, n);
}

class HistoryWriting : public ::testing::Test {
  protected:
    int files_in_folder() {
        int n = 0;
        for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(scratch.path())) ++n;
        return n;
    }
    mode_t mode_of(const std::string& file) {
        struct stat info {};
        ::lstat(file.c_str(), &info);
        return info.st_mode & 07777;
    }
    support::ScratchFolder scratch;
    const std::string path = scratch / practice::HistoryFileName;
};

TEST_F(HistoryWriting, AppendsReadBackInOrderAndAllocateNothing) {
    practice::HistoryWriter writer;
    ASSERT_TRUE(writer.open(path)) << writer.note();
    EXPECT_EQ(writer.note(), "");
    HistoryRecord records[50];
    for (int i = 0; i < 50; ++i) records[i] = numbered(1, i);
    {
        const long before = Allocations.load();
        for (const HistoryRecord& r : records) ASSERT_TRUE(writer.append(r));
        EXPECT_EQ(Allocations.load() - before, 0);
    }
    writer.close();
    const practice::HistoryRead read = practice::read_history(path);
    ASSERT_EQ(read.records.size(), 50u);
    for (int i = 0; i < 50; ++i) EXPECT_EQ(read.records[i].left, i);
    EXPECT_EQ(read.damaged, 0u);
    // Opening again appends after what is there.
    ASSERT_TRUE(writer.open(path));
    ASSERT_TRUE(writer.append(numbered(1, 50)));
    writer.close();
    EXPECT_EQ(practice::read_history(path).records.size(), 51u);
}

using support::with_sum;

// Whatever is in the history, opening it and appending leave every byte of it in place: the
// new records follow, on lines of their own. Nothing is set beside it.
TEST_F(HistoryWriting, OpeningNeverRewritesAHistory) {
    const std::string one = line_of(numbered(1, 1));
    const std::string two = line_of(numbered(1, 2));
    const std::string later_k1 = with_sum("K1\ta\t1766000000003\t\t0\t0\t2\t3\t6\t18\t18\t1\t900\tnew\t17");
    const std::string k2 = "K2\ta\t1766000000004\tsomething a later game writes\t0badf00d\n";
    const std::string crlf_one = one.substr(0, one.size() - 1) + "\r\n";
    const struct {
        const char* what;
        std::string before;
        bool ends_mid_line;
        std::size_t records, damaged, cut, other_version;  // read back after two appends
    } cases[] = {
        // what, the history before, ends mid-line, records, damaged, cut, other version
        {"nothing yet", "", false, 2, 0, 0, 0},
        {"whole lines", one + two, false, 4, 0, 0, 0},
        {"an answer cut off by a kill", one + two.substr(0, 25), true, 3, 0, 1, 0},
        {"a damaged line", one + "scribbled over\n" + two, false, 4, 1, 0, 0},
        {"later games' lines", one + later_k1 + k2 + two, false, 5, 0, 0, 1},
        {"a later game's line cut off", one + k2.substr(0, 30), true, 3, 0, 0, 1},
        {"Windows line ends", crlf_one + crlf_one, false, 4, 0, 0, 0},
        {"a Windows line end cut in two", crlf_one.substr(0, crlf_one.size() - 1), true, 3, 0, 0, 0},
    };
    for (const auto& c : cases) {
        std::filesystem::remove(path);
        if (!c.before.empty()) support::write_text(path, c.before);
        const std::string first = line_of(numbered(2, 10)), second = line_of(numbered(2, 11));
        for (int n : {10, 11}) {
            practice::HistoryWriter writer;  // a new game each time
            ASSERT_TRUE(writer.open(path)) << c.what << ": " << writer.note();
            EXPECT_EQ(writer.note(), "") << c.what;
            ASSERT_TRUE(writer.append(numbered(2, n))) << c.what;
        }
        EXPECT_EQ(support::read_text(path), c.before + (c.ends_mid_line ? "\n" : "") + first + second) << c.what;
        EXPECT_EQ(files_in_folder(), 1) << c.what;
        const practice::HistoryRead now = practice::read_history(path);
        EXPECT_EQ(now.records.size(), c.records) << c.what;
        EXPECT_EQ(now.damaged, c.damaged) << c.what;
        EXPECT_EQ(now.cut, c.cut) << c.what;
        EXPECT_EQ(now.other_version, c.other_version) << c.what;
        EXPECT_FALSE(now.cut_tail) << c.what;
    }
}

// What cannot hold a history is left as it is; the game plays on without recording, and says so.
TEST_F(HistoryWriting, WhatIsNotAFileIsLeftAloneAndSaidSo) {
    const std::string elsewhere = scratch / "elsewhere.log";
    const struct {
        const char* what;
        void (*make)(const std::string& path, const std::string& elsewhere);
        const char* note;
    } cases[] = {
        {"a folder", [](const std::string& p, const std::string&) { ::mkdir(p.c_str(), 0700); }, "Cannot write"},
        {"a fifo", [](const std::string& p, const std::string&) { ::mkfifo(p.c_str(), 0600); }, "not a regular file"},
        {"a link to another file",
         [](const std::string& p, const std::string& e) {
             support::write_text(e, "someone else's\n");
             ::chmod(e.c_str(), 0644);
             ::symlink(e.c_str(), p.c_str());
         },
         "Cannot write"},
    };
    for (const auto& c : cases) {
        std::filesystem::remove_all(path);
        std::filesystem::remove(elsewhere);
        c.make(path, elsewhere);
        const auto kind = std::filesystem::symlink_status(path).type();
        practice::HistoryWriter writer;
        EXPECT_FALSE(writer.open(path)) << c.what;
        EXPECT_NE(writer.note().find(c.note), std::string::npos) << c.what << ": " << writer.note();
        EXPECT_FALSE(writer.append(numbered(1, 1))) << c.what;
        EXPECT_EQ(std::filesystem::symlink_status(path).type(), kind) << c.what;
        EXPECT_EQ(files_in_folder(), std::filesystem::exists(elsewhere) ? 2 : 1) << c.what;
        if (std::filesystem::exists(elsewhere)) {
            EXPECT_EQ(support::read_text(elsewhere), "someone else's\n") << c.what;
            EXPECT_EQ(mode_of(elsewhere), 0644u) << c.what;
        }
    }
}

TEST_F(HistoryWriting, AFolderThatCannotBeWrittenRecordsNothingAndSaysSo) {
    if (::geteuid() == 0) GTEST_SKIP() << "root writes anywhere";
    ::chmod(scratch.path().c_str(), 0500);
    practice::HistoryWriter writer;
    EXPECT_FALSE(writer.open(path));
    EXPECT_NE(writer.note().find("Cannot write"), std::string::npos) << writer.note();
    EXPECT_FALSE(writer.append(numbered(1, 1)));
    ::chmod(scratch.path().c_str(), 0700);
}

// A new history is the pupil's alone, and so is one an older game or a copy left open to others.
TEST_F(HistoryWriting, TheHistoryIsPrivate) {
    const mode_t before[] = {0, 0600, 0644, 0666, 0640, 0604, 0660};  // 0: there is none yet
    const mode_t old_mask = ::umask(022);
    for (mode_t mode : before) {
        std::filesystem::remove(path);
        const std::string text = mode ? line_of(numbered(1, 1)) : "";
        if (mode) {
            support::write_text(path, text);
            ASSERT_EQ(::chmod(path.c_str(), mode), 0);
        }
        practice::HistoryWriter writer;
        ASSERT_TRUE(writer.open(path)) << std::oct << mode << ": " << writer.note();
        EXPECT_EQ(mode_of(path), 0600u) << "was " << std::oct << mode;
        EXPECT_EQ(support::read_text(path), text) << std::oct << mode;
    }
    ::umask(old_mask);
    // Someone else's file (only root can be handed one) keeps the permissions its owner chose.
    if (::geteuid() != 0) return;
    ASSERT_EQ(::chmod(path.c_str(), 0644), 0);
    ASSERT_EQ(::chown(path.c_str(), 65534, 65534), 0);
    practice::HistoryWriter writer;
    ASSERT_TRUE(writer.open(path)) << writer.note();
    EXPECT_EQ(mode_of(path), 0644u);
}

// A child appends numbered records as fast as it can; it is killed at a random moment, many
// times over, on the same file. Every record is whole, and each run's numbers run on without a
// gap: at most the answer being written is cut, and it is a cut line, not damage.
TEST_F(HistoryWriting, KilledAtAnyMomentNoRecordIsLostOrTorn) {
    std::mt19937 random(20261218);
    std::size_t total = 0;
    int cut_tails = 0;
    for (int run = 0; run < 40; ++run) {
        std::fflush(nullptr);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            practice::HistoryWriter writer;
            if (!writer.open(path)) ::_exit(3);
            for (int n = 0;; ++n) {
                if (!writer.append(numbered(run, n))) ::_exit(4);
            }
        }
        ::usleep(200 + random() % 20000);
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the writer stopped by itself: " << status;
        const practice::HistoryRead read = practice::read_history(path);
        ASSERT_EQ(read.damaged, 0u) << "run " << run;
        cut_tails += read.cut_tail;
        ASSERT_GE(read.records.size(), total);
        // This run's records: 0, 1, 2, ... with none missing.
        int next = 0;
        for (std::size_t i = total; i < read.records.size(); ++i) {
            ASSERT_EQ(read.records[i].took_ms, run);
            ASSERT_EQ(read.records[i].left, next++) << "run " << run;
        }
        total = read.records.size();
    }
    EXPECT_GT(total, 40u);
    const practice::HistoryRead last = practice::read_history(path);
    std::printf("%zu records over 40 kills; %d times the answer being written was cut off, %zu cut lines in all\n",
                total, cut_tails, last.cut + last.cut_tail);
}

// Several games of the same pupil append at once, one of them starting a new game (opening
// the history again) every few answers: every answer is there once, and every line is whole.
TEST_F(HistoryWriting, GamesAppendingAtOnceLoseNoAnswer) {
    struct Case {
        int writers, answers, reopen_every;
    };
    const Case cases[] = {
        // writers, answers each, the first writer re-opens every ... answers
        {3, 600, 20},
        {4, 400, 5},
        {4, 3000, 1},
    };
    for (const Case& c : cases) {
        std::remove(path.c_str());
        std::vector<pid_t> children;
        for (int w = 0; w < c.writers; ++w) {
            std::fflush(nullptr);
            const pid_t child = ::fork();
            ASSERT_GE(child, 0);
            if (child == 0) {
                practice::HistoryWriter writer;
                int failed = 0;
                for (int n = 0; n < c.answers; ++n) {
                    if (n == 0 || (w == 0 && n % c.reopen_every == 0)) {
                        if (!writer.open(path)) ::_exit(3);
                    }
                    failed += !writer.append(numbered(w, n));
                }
                ::_exit(failed == 0 ? 0 : 4);
            }
            children.push_back(child);
        }
        for (pid_t child : children) {
            int status = 0;
            ::waitpid(child, &status, 0);
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "a writer failed: " << status;
        }
        const practice::HistoryRead read = practice::read_history(path);
        EXPECT_EQ(read.damaged, 0u);
        EXPECT_FALSE(read.cut_tail);
        std::set<std::pair<int, int>> seen;
        std::size_t twice = 0;
        for (const HistoryRecord& r : read.records) twice += !seen.insert({r.took_ms, r.left}).second;
        EXPECT_EQ(twice, 0u);
        EXPECT_EQ(seen.size(), std::size_t(c.writers * c.answers))
            << c.writers << " writers, " << c.answers << " answers each, re-opening every " << c.reopen_every;
    }
}

}  // namespace
