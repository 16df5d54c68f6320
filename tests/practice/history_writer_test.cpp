// Writing the history: appends that read back, an existing history never rewritten by opening
// it, every answer kept when several games append at once, and the file kept the pupil's own.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <set>
#include <string>
#include <utility>

#include "practice/history.hpp"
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

class HistoryWriting : public ::testing::Test {
  protected:
    support::ScratchFolder scratch;
    const std::string path = scratch / practice::HistoryFileName;
};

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
        {3, 3000, 2},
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
