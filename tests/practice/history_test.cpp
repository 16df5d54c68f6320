// Reading the history: lines that read back as written; damaged, cut and later lines passed
// over and each counted as what it is; Windows line ends; the chunked reader agreeing with
// the whole-text one wherever a chunk ends.
#include "practice/history.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "support/history_lines.hpp"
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

using support::with_sum;

// The line without its checksum and line end.
std::string body_of(const std::string& line) { return line.substr(0, line.rfind('\t')); }

std::string windows(const std::string& text) {
    std::string out;
    for (char c : text) out += c == '\n' ? std::string("\r\n") : std::string(1, c);
    return out;
}

HistoryRecord game_end() {
    HistoryRecord end;
    end.kind = RecordKind::GameEnd;
    end.when_ms = 1766000009000;
    practice::set_field(end.mission, "Doubles");
    end.outcome = practice::GameResult::Lost;
    end.asked = 12;
    end.answered_right = 9;
    return end;
}

std::string answers(int from, int to) {
    std::string text;
    for (int n = from; n < to; ++n) text += line_of(answer(n));
    return text;
}

// What one line was counted as.
enum class Counted { Record, Damaged, Cut, OtherVersion, Nothing, Several };

Counted counted_as(const std::string& line) {
    const practice::HistoryRead read = practice::parse_history(line);
    const std::size_t counts = read.record_count + read.damaged + read.cut + read.other_version;
    if (counts > 1 || read.cut_tail || read.records.size() != read.record_count) return Counted::Several;
    if (read.record_count == 1) return Counted::Record;
    if (read.damaged == 1) return Counted::Damaged;
    if (read.cut == 1) return Counted::Cut;
    if (read.other_version == 1) return Counted::OtherVersion;
    return Counted::Nothing;
}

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

// Each kind of line is counted as what it is: read, damaged, cut by the game's own kill, or
// of a later game.
TEST(History, EachLineIsCountedAsWhatItIs) {
    const std::string one = line_of(answer(1));
    std::string flipped = line_of(answer(3));
    flipped[20] ^= 1;
    std::string control = one.substr(0, 40) + "\n";
    control[30] = '\x01';
    const struct {
        const char* what;
        std::string line;
        Counted counted;
    } cases[] = {
        {"an answer", one, Counted::Record},
        {"a game's end", line_of(game_end()), Counted::Record},
        {"an answer edited on Windows", windows(one), Counted::Record},
        {"a game's end edited on Windows", windows(line_of(game_end())), Counted::Record},
        {"a later game's answer with two more fields", with_sum(body_of(one) + "\tnew\t17"), Counted::Record},
        {"a K1 line of a kind this game does not know", with_sum("K1\tm\t1766000000000\tmap"), Counted::OtherVersion},
        {"a K1 answer with a difficulty this game does not know", with_sum("K1\ta\t5\t\t7\t0\t2\t1\t1\t1\t1\t1\t9"),
         Counted::OtherVersion},
        {"a K2 line", "K2\ta\tsomething a later game writes\t0badf00d\n", Counted::OtherVersion},
        {"a K10 line", "K10\tz\n", Counted::OtherVersion},
        {"one bit flipped", flipped, Counted::Damaged},
        {"scribbled over", "scribbled over\n", Counted::Damaged},
        {"a K12 line is no K1 line", with_sum("K12" + body_of(one).substr(2)), Counted::OtherVersion},
        {"an answer cut in its checksum", one.substr(0, one.size() - 4) + "\n", Counted::Cut},
        {"an answer cut in its mission", one.substr(0, 30) + "\n", Counted::Cut},
        {"a cut answer with a control character", control, Counted::Damaged},
        {"an older game's record run on after a cut", one.substr(0, 30) + line_of(answer(5)), Counted::Damaged},
        {"an answer cut right before its checksum", body_of(one) + "\n", Counted::Cut},
        {"an empty line", "\n", Counted::Nothing},
        {"an empty line edited on Windows", "\r\n", Counted::Nothing},
    };
    for (const auto& c : cases) EXPECT_EQ(counted_as(c.line), c.counted) << c.what << ": " << c.line;

    // Every start of a line the game writes, ended by the next append, is a cut line; every
    // byte changed in a whole one makes it damaged.
    for (const std::string& whole : {one, line_of(game_end())}) {
        for (std::size_t n = 1; n + 1 < whole.size(); ++n)
            EXPECT_EQ(counted_as(whole.substr(0, n) + "\n"), Counted::Cut) << n << ": " << whole;
        for (std::size_t i = 0; i + 1 < whole.size(); ++i) {
            std::string bad = whole;
            bad[i] = bad[i] == 'Z' ? 'Y' : 'Z';
            EXPECT_EQ(counted_as(bad), Counted::Damaged) << i << ": " << bad;
        }
    }
}

// A history turned into Windows line ends, whole or in part, reads as it was written.
TEST(History, WindowsLineEndsReadAsWritten) {
    const std::string text = answers(0, 10) + line_of(game_end()) + answers(10, 20);
    const practice::HistoryRead plain = practice::parse_history(text);
    ASSERT_EQ(plain.records.size(), 21u);
    for (const std::string& edited : {windows(text), windows(answers(0, 10)) + line_of(game_end()) + answers(10, 20)}) {
        const practice::HistoryRead read = practice::parse_history(edited);
        EXPECT_EQ(read.damaged, 0u);
        EXPECT_EQ(read.other_version, 0u);
        ASSERT_EQ(read.records.size(), plain.records.size());
        for (std::size_t i = 0; i < read.records.size(); ++i)
            EXPECT_EQ(line_of(read.records[i]), line_of(plain.records[i])) << i;
    }
}

class HistoryScanning : public ::testing::Test {
  protected:
    support::ScratchFolder scratch;
    const std::string path = scratch / practice::HistoryFileName;
};

// The chunked reader finds what the whole-text reader finds, however lines fall across its
// chunks, lines longer than a chunk included.
TEST_F(HistoryScanning, ChunksFindWhatTheWholeTextFinds) {
    const std::size_t chunk = practice::HistoryScanChunk;
    const std::string many = answers(0, 3000);  // lines across three chunk ends
    const struct {
        const char* what;
        std::string text;
        std::size_t records, damaged, other_version;
        bool cut_tail;
    } cases[] = {
        // what, text, records, damaged, other version, cut tail
        {"whole lines", many, 3000, 0, 0, false},
        {"Windows line ends", windows(many), 3000, 0, 0, false},
        {"a cut tail", many + line_of(answer(1)).substr(0, 20), 3000, 0, 0, true},
        {"a later line longer than a chunk", many + "K2\t" + std::string(70000, 'x') + "\n" + many, 6000, 0, 1, false},
        {"a later line a byte short of a chunk", "K3\t" + std::string(chunk - 4, 'x') + "\n" + many, 3000, 0, 1, false},
        {"a later line as long as a chunk", "K3\t" + std::string(chunk - 3, 'x') + "\n" + many, 3000, 0, 1, false},
        {"scribbles over two chunks", std::string(150000, 'y') + "\n" + many, 3000, 1, 0, false},
        {"scribbles longer than a chunk at the end", many + std::string(70000, 'z'), 3000, 1, 0, false},
        {"nothing", "", 0, 0, 0, false},
    };
    for (const auto& c : cases) {
        support::write_text(path, c.text);
        const practice::HistoryRead whole = practice::parse_history(c.text);
        std::vector<std::string> lines;
        const practice::HistoryScan scan =
            practice::scan_history(path, [&](const HistoryRecord& r) { lines.push_back(line_of(r)); });
        EXPECT_EQ(scan.record_count, c.records) << c.what;
        EXPECT_EQ(scan.damaged, c.damaged) << c.what;
        EXPECT_EQ(scan.other_version, c.other_version) << c.what;
        EXPECT_EQ(scan.cut_tail, c.cut_tail) << c.what;
        EXPECT_EQ(scan.bytes_read, c.text.size()) << c.what;
        EXPECT_EQ(scan.whole_length, c.text.rfind('\n') + 1) << c.what;  // 0 without a line end
        EXPECT_FALSE(scan.missing || scan.unreadable) << c.what;
        // The whole-text reader agrees, count for count and record for record.
        EXPECT_EQ(whole.record_count, scan.record_count) << c.what;
        EXPECT_EQ(whole.damaged, scan.damaged) << c.what;
        EXPECT_EQ(whole.cut, scan.cut) << c.what;
        EXPECT_EQ(whole.other_version, scan.other_version) << c.what;
        EXPECT_EQ(whole.cut_tail, scan.cut_tail) << c.what;
        EXPECT_EQ(whole.whole_length, scan.whole_length) << c.what;
        ASSERT_EQ(whole.records.size(), lines.size()) << c.what;
        for (std::size_t i = 0; i < lines.size(); ++i) ASSERT_EQ(line_of(whole.records[i]), lines[i]) << c.what;
    }
}

TEST_F(HistoryScanning, AMissingOrStrangeHistoryIsSaidSo) {
    int calls = 0;
    const auto count = [&](const HistoryRecord&) { ++calls; };
    const practice::HistoryScan missing = practice::scan_history(path, count);
    EXPECT_TRUE(missing.missing);
    EXPECT_FALSE(missing.unreadable);
    EXPECT_TRUE(practice::read_history(path).missing);
    support::write_text(path + "/inside", answers(0, 3));  // the history's name is a folder
    const practice::HistoryScan folder = practice::scan_history(path, count);
    EXPECT_TRUE(folder.unreadable);
    EXPECT_FALSE(folder.missing);
    EXPECT_TRUE(practice::read_history(path).unreadable);
    EXPECT_EQ(calls, 0);
}

// The checksum is zip's CRC-32, whatever length the line has (the reader takes eight bytes a step).
TEST(HistoryChecksum, IsZipsCrc32) {
    std::string every;
    for (int round = 0; round < 3; ++round)
        for (int byte = 0; byte < 256; ++byte) every += static_cast<char>(byte);
    const struct {
        std::string text;
        std::uint32_t crc;
    } cases[] = {
        {"", 0x00000000},          {"a", 0xe8b7be43},
        {"123456789", 0xcbf43926}, {"K1\ta\t1767225600000\tTables\t1\t0\t2\t7\t8\t56\t56\t1\t2500", 0x1c3d6b8e},
        {every, 0xb0c0df2a},
    };
    for (const auto& c : cases) EXPECT_EQ(practice::history_checksum(c.text), c.crc) << c.text.size() << " bytes";
}

}  // namespace
