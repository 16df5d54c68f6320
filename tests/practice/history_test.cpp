// The history store: lines that read back as written, damaged and cut-off lines passed over,
// a damaged history kept aside, and no record lost or torn when the writer is killed.
#include "practice/history.hpp"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>

#include "support/allocation_count.hpp"
#include "support/scratch_folder.hpp"

namespace {

using practice::HistoryRecord;
using practice::RecordKind;

// Everything follows from n, so a record read back can be told by left alone. Even n is a right
// answer, odd n one too high: n = 3 gives result 21, typed "22" and correct false.
HistoryRecord answer(int n) {
    HistoryRecord r;
    r.when_ms = 1766000000000 + n;
    practice::set_field(r.mission, "Tables 2, 5 and 10");
    r.difficulty = n % 3;
    r.place = n % 4;
    r.op = 2;
    r.left = n;
    r.right = 7;
    r.result = n * 7;
    practice::set_field(r.typed, std::to_string(n * 7 + (n % 2)));
    r.correct = n % 2 == 0;
    r.took_ms = 1000 + n;
    return r;
}

// The line keeps its "\n", so lines can be joined into a history as they are. parse_record wants
// it taken off.
std::string line_of(const HistoryRecord& r) {
    char buf[practice::HistoryLineLimit];
    const std::size_t n = practice::format_record(r, buf, sizeof buf);
    return std::string(buf, n);
}

class HistoryFiles : public ::testing::Test {
  protected:
    // Counts folders as well as files, so anything left behind beside the history shows.
    int files_in_folder() {
        int n = 0;
        for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder)) ++n;
        return n;
    }
    // The order of these three matters: members are set up in the order they are declared, and
    // each is built from the one above it.
    support::ScratchFolder scratch;
    const std::string folder = scratch.path() + "/";
    const std::string path = folder + practice::HistoryFileName;
};

TEST(History, EveryFieldReadsBackAsWritten) {
    HistoryRecord a = answer(12);
    // A tab or a line break inside a field would split the record, so both must come back as
    // spaces. The name is cut to 32 characters, which here ends in a space.
    practice::set_field(a.mission, "tab\there\nand a name longer than thirty-two characters");
    const std::string line = line_of(a);
    ASSERT_FALSE(line.empty());
    EXPECT_EQ(line.back(), '\n');
    // rfind with position 0 looks at the very start only, so this asks whether the line begins
    // with that text.
    EXPECT_EQ(line.rfind("K1\ta\t", 0), 0u) << line;
    HistoryRecord b;
    ASSERT_TRUE(practice::parse_record(std::string_view(line).substr(0, line.size() - 1), b)) << line;
    EXPECT_STREQ(b.mission, "tab here and a name longer than ");
    EXPECT_EQ(b.when_ms, a.when_ms);
    EXPECT_EQ(b.difficulty, a.difficulty);
    EXPECT_EQ(b.place, a.place);
    EXPECT_EQ(b.op, a.op);
    EXPECT_EQ(b.left, a.left);
    EXPECT_EQ(b.right, a.right);
    EXPECT_EQ(b.result, a.result);
    EXPECT_STREQ(b.typed, a.typed);
    EXPECT_EQ(b.correct, a.correct);
    EXPECT_EQ(b.took_ms, a.took_ms);

    // The end of a game uses other fields than an answer, so it needs its own trip there and back.
    HistoryRecord end;
    end.kind = RecordKind::GameEnd;
    end.when_ms = 5;
    end.outcome = practice::GameResult::Won;
    end.asked = 40;
    end.answered_right = 31;
    const std::string end_line = line_of(end);
    HistoryRecord c;
    ASSERT_TRUE(practice::parse_record(std::string_view(end_line).substr(0, end_line.size() - 1), c));
    EXPECT_EQ(c.kind, RecordKind::GameEnd);
    EXPECT_EQ(c.outcome, practice::GameResult::Won);
    EXPECT_EQ(c.asked, 40);
    EXPECT_EQ(c.answered_right, 31);
}

TEST(History, DamagedCutAndOtherVersionLinesArePassedOver) {
    const std::string good = line_of(answer(1)) + line_of(answer(2));
    std::string flipped = line_of(answer(3));
    flipped[20] ^= 1;                                          // one bit: the checksum no longer matches
    const std::string cut = line_of(answer(4)).substr(0, 30);  // a write cut short, no "\n"
    const std::string later = "K2\ta\tsomething a later game writes\t0badf00d\n";
    // The empty line in the middle belongs to no count: three records, two damaged and one of
    // another version account for the rest of the whole lines.
    const std::string text = good + flipped + "garbage line\n" + later + "\n" + line_of(answer(5)) + cut;
    const practice::HistoryRead read = practice::parse_history(text);
    ASSERT_EQ(read.records.size(), 3u);
    EXPECT_EQ(read.records[0].left, 1);
    // The record after all the bad lines is still found, so one of them does not end the reading.
    EXPECT_EQ(read.records[2].left, 5);
    EXPECT_EQ(read.damaged, 2u);  // flipped, garbage
    EXPECT_TRUE(read.cut_tail);
    // Everything up to and including the last "\n".
    EXPECT_EQ(read.whole_length, text.size() - cut.size());
    EXPECT_EQ(read.other_version, 1u);
    // Every single byte changed in a good line is caught.
    const std::string one = line_of(answer(9));
    // Stops before the "\n": changing that would make the line a cut tail, which is another case.
    for (std::size_t i = 0; i + 1 < one.size(); ++i) {
        std::string bad = one;
        // A byte that is already Z becomes Y, so that every step really changes something.
        bad[i] = bad[i] == 'Z' ? 'Y' : 'Z';
        EXPECT_EQ(practice::parse_history(bad).records.size(), 0u) << i;
    }
}

TEST_F(HistoryFiles, AppendsReadBackInOrderAndAllocateNothing) {
    practice::HistoryWriter writer;
    ASSERT_TRUE(writer.open(path)) << writer.note();
    EXPECT_EQ(writer.note(), "");
    // Made beforehand, so that only append runs between the two readings of the counter.
    HistoryRecord records[50];
    for (int i = 0; i < 50; ++i) records[i] = answer(i);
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
    ASSERT_TRUE(writer.append(answer(50)));
    writer.close();
    EXPECT_EQ(practice::read_history(path).records.size(), 51u);
}

TEST_F(HistoryFiles, ADamagedHistoryIsKeptAsideAndItsGoodRecordsCarriedOver) {
    const std::string original = line_of(answer(1)) + "scribbled over\n" + line_of(answer(2));
    // The unnamed stream closes at the end of the statement, so the text is in the file before the
    // writer opens it.
    std::ofstream(path) << original;
    practice::HistoryWriter writer;
    ASSERT_TRUE(writer.open(path)) << writer.note();
    EXPECT_NE(writer.note().find("1 damaged line"), std::string::npos) << writer.note();
    ASSERT_TRUE(writer.append(answer(3)));
    writer.close();
    const practice::HistoryRead now = practice::read_history(path);
    // Two good records carried over and one appended.
    ASSERT_EQ(now.records.size(), 3u);
    EXPECT_EQ(now.damaged, 0u);
    // The damaged file is beside it, byte for byte.
    const auto from = writer.note().find(" kept as ") + 9;
    const std::string aside = writer.note().substr(from, writer.note().find(" and its") - from);
    EXPECT_EQ(support::read_text(aside), original) << aside;
    // The history and the copy kept aside, with no working file left over.
    EXPECT_EQ(files_in_folder(), 2);
}

TEST_F(HistoryFiles, AnAnswerCutOffByAKillGoesAndTheRestStays) {
    const std::string whole = line_of(answer(1)) + line_of(answer(2));
    // The first 25 characters of a third record, without a "\n", as a killed writer would leave
    // them.
    support::write_text(path, whole + line_of(answer(3)).substr(0, 25));
    practice::HistoryWriter writer;
    ASSERT_TRUE(writer.open(path)) << writer.note();
    EXPECT_EQ(writer.note(), "");
    ASSERT_TRUE(writer.append(answer(4)));
    writer.close();
    // Compared as text, because the cut piece must be gone: left in place, the new record would be
    // joined to it and both would be lost.
    EXPECT_EQ(support::read_text(path), whole + line_of(answer(4)));
    EXPECT_EQ(files_in_folder(), 1);  // nothing kept aside: nothing whole was damaged
}

TEST_F(HistoryFiles, AHistoryThatIsNotAFileIsKeptAsideAndTheGameStillRecords) {
    // A folder in the history's place is there but cannot be read as a file.
    ASSERT_EQ(::mkdir(path.c_str(), 0700), 0);
    practice::HistoryWriter writer;
    EXPECT_TRUE(writer.open(path)) << writer.note();
    EXPECT_NE(writer.note().find("could not be read"), std::string::npos) << writer.note();
    // The name has to be free again for a new history, or this append would fail.
    EXPECT_TRUE(writer.append(answer(1)));
}

TEST_F(HistoryFiles, AFolderThatCannotBeWrittenRecordsNothingAndSaysSo) {
    // Mode bits do not hold root back, so the folder below would stay writable.
    if (::geteuid() == 0) GTEST_SKIP() << "root writes anywhere";
    ::chmod(folder.c_str(), 0500);
    practice::HistoryWriter writer;
    EXPECT_FALSE(writer.open(path));
    EXPECT_NE(writer.note().find("Cannot write"), std::string::npos) << writer.note();
    // A writer that failed to open must refuse records and not crash. The mode is put back
    // afterwards so that the folder's contents can be removed again.
    EXPECT_FALSE(writer.append(answer(1)));
    ::chmod(folder.c_str(), 0700);
}

// A child appends numbered records as fast as it can; it is killed at a random moment, many
// times over, on the same file. Every record is whole, and each run's numbers run on without a gap.
TEST_F(HistoryFiles, KilledAtAnyMomentNoRecordIsLostOrTorn) {
    // The fixed seed gives the same list of delays each time; where in a write a kill lands still
    // depends on the machine.
    std::mt19937 random(20261218);
    // The number of whole records after the run before, and so the index where the next run's
    // records start.
    std::size_t total = 0;
    int cut_tails = 0;
    for (int run = 0; run < 40; ++run) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // Opened after the fork, so the parent never shares the writer. The child leaves by
            // _exit, which skips the test program's own clean-up; codes 3 and 4 tell a failed open
            // from a failed append.
            practice::HistoryWriter writer;
            if (!writer.open(path)) ::_exit(3);
            for (int n = 0;; ++n) {
                HistoryRecord r = answer(n);
                r.difficulty = run % 3;
                // Marks the record with its run, so the parent can check that nothing old is mixed
                // in with the new.
                r.took_ms = run;
                if (!writer.append(r)) ::_exit(4);
            }
        }
        ::usleep(200 + random() % 20000);
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        // Only a child stopped by a signal was still writing when it was killed.
        ASSERT_TRUE(WIFSIGNALED(status)) << "the writer stopped by itself: " << status;
        // At most the answer being written is cut off (a write crossing a page of the file can
        // be stopped part way); the next writer removes it.
        const practice::HistoryRead read = practice::read_history(path);
        ASSERT_EQ(read.damaged, 0u) << "run " << run;
        cut_tails += read.cut_tail;
        // What earlier runs wrote must outlast both the kill and the next writer's opening of the
        // file.
        ASSERT_GE(read.records.size(), total);
        // This run's records: 0, 1, 2, ... with none missing.
        int next = 0;
        // A child killed before its first append adds nothing, and the loop is then simply empty.
        for (std::size_t i = total; i < read.records.size(); ++i) {
            ASSERT_EQ(read.records[i].took_ms, run);
            ASSERT_EQ(read.records[i].left, next++) << "run " << run;
        }
        total = read.records.size();
    }
    // Without this the test could pass with hardly anything written: 40 runs must leave more than
    // one record each on average.
    EXPECT_GT(total, 40u);
    std::printf("%zu records over 40 kills, %d of them with the answer being written cut off\n", total, cut_tails);
}

}  // namespace
