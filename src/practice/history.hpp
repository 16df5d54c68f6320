// A player's history: every answer and every game's end, one line each, appended to a plain
// text file with one write() per line. Each line carries its format version and a checksum,
// so a line cut short or damaged is recognised and passed over, never misread. Nothing the
// game does truncates, renames or rewrites a history: it only ever appends.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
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
    // A game end the system forced (a laptop shut, a logout): written as a quit with the word
    // "stopped" after the known fields, which a game that does not know it reads as a quit.
    bool stopped = false;
};

// Copies text into a record field, cut to fit, with tabs, line ends and other control
// characters made spaces.
void set_field(char (&field)[HistoryTextLimit + 1], std::string_view text);

// The line for a record, with its checksum and "\n", into buf; its length (0 if it cannot fit).
// Allocates nothing.
std::size_t format_record(const HistoryRecord& record, char* buf, std::size_t size);
// One line, without its "\n" (a "\r" before it, from a history edited on Windows, is allowed).
// False for a damaged line or one this game cannot read.
bool parse_record(std::string_view line, HistoryRecord& record);

// What a reading of the history found besides its records.
struct HistoryScan {
    std::size_t record_count = 0;  // records handed on
    // Lines whose checksum does not hold and that are not the start of a line of ours:
    // scribbled over, edited, or run on by an older game after a cut line.
    std::size_t damaged = 0;
    // Lines shaped like the start of one this game writes (each field as the game writes it,
    // the last one stopped anywhere), ended by a later append: what a game killed mid-write
    // leaves. The game's own leftovers, not the pupil's or anyone's damage: not records and
    // not counted as damaged.
    std::size_t cut = 0;
    // The last line has no line end: an append cut short (a write crossing a page of the file
    // can be), or one being written right now. Not a record; not counted as damage.
    bool cut_tail = false;
    std::size_t whole_length = 0;  // the bytes up to the end of the last whole line
    // Lines of another version ("K2"), or K1 lines whose checksum holds (a game wrote them
    // whole) with fields this game does not know.
    std::size_t other_version = 0;
    std::uint64_t bytes_read = 0;
    bool missing = false;
    bool unreadable = false;  // not a regular file, or reading failed
};
// A line longer than this is not one of ours: passed over by its first bytes.
inline constexpr std::size_t HistoryScanChunk = std::size_t(64) << 10;

using HistoryEach = std::function<void(const HistoryRecord&)>;
// The same with each record's line as the file holds it (without its line end).
using HistoryEachLine = std::function<void(const HistoryRecord&, std::string_view line)>;
// Reads the history in chunks of HistoryScanChunk, handing each record on in the file's order;
// holds one chunk, never the file or its records. A file of any size.
HistoryScan scan_history(const std::string& path, const HistoryEach& each);
HistoryScan scan_history_lines(const std::string& path, const HistoryEachLine& each);

// The checksum a line carries over its body (everything before its last tab).
std::uint32_t history_checksum(std::string_view body);

struct HistoryRead : HistoryScan {
    std::vector<HistoryRecord> records;
};
// Every record at once: a file past 256 MB is not ours (unreadable).
HistoryRead read_history(const std::string& path);
// The same from the file's text.
HistoryRead parse_history(std::string_view text);

// Appends to one player's history. Opening reads nothing of it and never truncates, renames or
// rewrites it, so games appending at once lose nothing. Each append takes the file's lock
// (flock), and when the last byte is not a line end (a line cut short by a kill) it starts
// with one, in the same write(): the cut line becomes one line readers pass over, and the
// record is whole. Nothing a writer does allocates after open().
class HistoryWriter {
  public:
    HistoryWriter() = default;
    HistoryWriter(const HistoryWriter&) = delete;
    HistoryWriter& operator=(const HistoryWriter&) = delete;
    ~HistoryWriter();

    // False when the history cannot be written at all (the game still plays); note says why.
    // A history of the player's own open to others is made private (0600) again.
    bool open(const std::string& path);
    bool is_open() const { return fd_ >= 0; }
    // One line, one write(). False when it was not written (whatever part of it was written is
    // a cut line that the next append ends).
    bool append(const HistoryRecord& record);
    // A line read from another copy of a history, as it was (a record of a later version's
    // fields kept whole), appended the same way; without its line end.
    bool append_line(std::string_view line);
    void close();
    const std::string& note() const { return note_; }
    const std::string& path() const { return path_; }

  private:
    int fd_ = -1;
    std::string path_;
    std::string note_;
    char line_[HistoryLineLimit + 1] = {};  // a line end to start with, then the line
};

// The history file in a player's folder.
inline constexpr const char* HistoryFileName = "history.log";

}  // namespace practice
