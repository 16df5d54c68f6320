// A player's history: every answer and every game's end, one line each, appended to a plain
// text file with one write() per line. Each line carries its format version and a checksum,
// so a line cut short or damaged is recognised and passed over, never misread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace practice {

// The first field of every line: "K1". A later version adds fields after the known ones, or
// uses a higher number; a reader skips lines of versions it does not know.
inline constexpr int HistoryVersion = 1;
inline constexpr std::size_t HistoryTextLimit = 32;  // mission names and typed answers
inline constexpr std::size_t HistoryLineLimit = 256;

enum class RecordKind : std::uint8_t { Answer, GameEnd };

// Game outcomes as recorded.
enum class GameResult : std::int32_t { Won = 0, Lost = 1, Quit = 2 };

struct HistoryRecord {
    RecordKind kind = RecordKind::Answer;
    std::int64_t when_ms = 0;                 // milliseconds since 1970 (UTC)
    char mission[HistoryTextLimit + 1] = {};  // "" for the standard rules
    std::int32_t difficulty = 0;
    // Answers: where (challenges::QuestionPlace), the question, what was typed, how long.
    std::int32_t place = 0;
    std::int32_t op = 0;  // challenges::QuestionOperator
    std::int32_t left = 0;
    std::int32_t right = 0;
    std::int32_t result = 0;
    char typed[HistoryTextLimit + 1] = {};
    bool correct = false;
    std::int32_t took_ms = 0;
    // Game ends.
    GameResult outcome = GameResult::Quit;
    std::int32_t asked = 0;
    std::int32_t answered_right = 0;
};

// Copies text into a record field, cut to fit, with tabs, line ends and other control
// characters made spaces.
void set_field(char (&field)[HistoryTextLimit + 1], std::string_view text);

// The line for a record, with its checksum and "\n", into buf; its length (0 if it cannot fit).
// Allocates nothing.
std::size_t format_record(const HistoryRecord& record, char* buf, std::size_t size);
// One line, without its "\n". False for a damaged line or one of another version.
bool parse_record(std::string_view line, HistoryRecord& record);

struct HistoryRead {
    std::vector<HistoryRecord> records;
    std::size_t damaged = 0;  // lines whose checksum or fields are wrong
    // The last line has no line end: an append cut short when the game was killed mid-write
    // (a write crossing a page of the file can be). Not a record; not counted as damage.
    bool cut_tail = false;
    std::size_t whole_length = 0;   // the bytes up to the end of the last whole line
    std::size_t other_version = 0;  // whole lines of a version this game does not know
    bool missing = false;
    bool unreadable = false;  // not a regular file, or reading failed
};
HistoryRead read_history(const std::string& path);
// The same from the file's text.
HistoryRead parse_history(std::string_view text);

// Appends to one player's history. Opening checks the file first: a cut-off last line is
// removed (it was never a whole record); a file with damaged lines, or that cannot be read, is renamed aside
// (history.log.damaged-<time>, never overwritten) and a new history is started with every good record of it. Nothing a
// writer does allocates after open().
class HistoryWriter {
  public:
    HistoryWriter() = default;
    HistoryWriter(const HistoryWriter&) = delete;
    HistoryWriter& operator=(const HistoryWriter&) = delete;
    ~HistoryWriter();

    // False when the history cannot be written at all (the game still plays); note says why.
    // A note is also left when a damaged history was kept aside.
    bool open(const std::string& path);
    bool is_open() const { return fd_ >= 0; }
    // One line, one write(). False when it was not written.
    bool append(const HistoryRecord& record);
    void close();
    const std::string& note() const { return note_; }
    const std::string& path() const { return path_; }

  private:
    int fd_ = -1;
    std::string path_;
    std::string note_;
    char line_[HistoryLineLimit] = {};
};

// The history file in a player's folder.
inline constexpr const char* HistoryFileName = "history.log";

}  // namespace practice
