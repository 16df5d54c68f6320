// The history file: formatting, checking, reading and appending its lines.
#include "practice/history.hpp"
#include "ui/language.hpp"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>
#include <span>

namespace practice {
namespace {

// CRC-32 (the polynomial of zip and PNG), eight bytes a step ("slicing by 8"): table k holds
// the CRC of a byte followed by k zero bytes. Made once at compile time.
constexpr std::array<std::array<std::uint32_t, 256>, 8> CrcTables = [] {
    std::array<std::array<std::uint32_t, 256>, 8> tables{};
    for (std::uint32_t n = 0; n < 256; ++n) {
        std::uint32_t c = n;
        for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        tables[0][n] = c;
    }
    for (std::size_t k = 1; k < 8; ++k) {
        for (std::size_t n = 0; n < 256; ++n)
            tables[k][n] = (tables[k - 1][n] >> 8) ^ tables[0][tables[k - 1][n] & 0xFF];
    }
    return tables;
}();

std::uint32_t crc32(std::string_view text) {
    const auto& t = CrcTables;
    std::uint32_t c = 0xFFFFFFFFu;
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    std::size_t n = text.size();
    for (; n >= 8; n -= 8, p += 8) {
        const std::uint32_t low = c ^ (std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 |
                                       std::uint32_t(p[3]) << 24);
        c = t[7][low & 0xFF] ^ t[6][(low >> 8) & 0xFF] ^ t[5][(low >> 16) & 0xFF] ^ t[4][low >> 24] ^ t[3][p[4]] ^
            t[2][p[5]] ^ t[1][p[6]] ^ t[0][p[7]];
    }
    for (; n > 0; --n, ++p) c = t[0][(c ^ *p) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

// Appends to a fixed buffer; remembers when it ran out of room.
struct LineBuilder {
    char* buf;
    std::size_t size;
    std::size_t used = 0;
    bool full = false;
    void text(std::string_view s) {
        if (used + s.size() > size) {
            full = true;
            return;
        }
        for (char c : s) buf[used++] = c;
    }
    void number(std::int64_t n) {
        char digits[24];
        const auto end = std::to_chars(digits, digits + sizeof digits, n).ptr;
        text(std::string_view(digits, std::size_t(end - digits)));
    }
    void field(std::int64_t n) {
        text("\t");
        number(n);
    }
    void field(std::string_view s) {
        text("\t");
        text(s);
    }
};

constexpr std::string_view VersionTag = "K1";

// Splits a line at tabs into at most N fields; the count found.
template <std::size_t N>
std::size_t split(std::string_view line, std::array<std::string_view, N>& fields) {
    std::size_t count = 0;
    while (count < N) {
        const auto tab = line.find('\t');
        fields[count++] = line.substr(0, tab);
        if (tab == std::string_view::npos) return count;
        line.remove_prefix(tab + 1);
    }
    return N + 1;  // more fields than any known record
}

bool read_number(std::string_view s, std::int64_t& value) {
    if (s.empty()) return false;
    const auto [end, error] = std::from_chars(s.data(), s.data() + s.size(), value);
    return error == std::errc() && end == s.data() + s.size();
}

template <typename T>
bool read_field(std::string_view s, T& value, std::int64_t low, std::int64_t high) {
    std::int64_t n = 0;
    if (!read_number(s, n) || n < low || n > high) return false;
    value = static_cast<T>(n);
    return true;
}

bool read_text(std::string_view s, char (&field)[HistoryTextLimit + 1]) {
    if (s.size() > HistoryTextLimit) return false;
    for (char c : s) {
        if (static_cast<unsigned char>(c) < 32) return false;
    }
    set_field(field, s);
    return true;
}

std::int64_t now_ms() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

// The line's checksum holds; body is the text it covers.
bool sum_holds(std::string_view line, std::string_view& body) {
    const auto last_tab = line.rfind('\t');
    if (last_tab == std::string_view::npos || line.size() - last_tab != 9) return false;
    std::uint32_t sum = 0;
    const auto sum_text = line.substr(last_tab + 1);
    const auto [end, error] = std::from_chars(sum_text.data(), sum_text.data() + 8, sum, 16);
    if (error != std::errc() || end != sum_text.data() + 8) return false;
    body = line.substr(0, last_tab);
    return crc32(body) == sum;
}

bool read_fields(std::string_view body, HistoryRecord& r) {
    std::array<std::string_view, 13> f;
    const std::size_t count = split(body, f);
    if (count < 3 || f[0] != VersionTag) return false;
    r = HistoryRecord{};
    if (!read_field(f[2], r.when_ms, 0, INT64_MAX)) return false;
    if (f[1] == "a" && count >= 13) {
        r.kind = RecordKind::Answer;
        return read_text(f[3], r.mission) && read_field(f[4], r.difficulty, 0, 2) && read_field(f[5], r.place, 0, 3) &&
               read_field(f[6], r.op, 0, 3) && read_field(f[7], r.left, INT32_MIN, INT32_MAX) &&
               read_field(f[8], r.right, INT32_MIN, INT32_MAX) && read_field(f[9], r.result, INT32_MIN, INT32_MAX) &&
               read_text(f[10], r.typed) && read_field(f[11], r.correct, 0, 1) &&
               read_field(f[12], r.took_ms, 0, INT32_MAX);
    }
    if (f[1] == "g" && count >= 8) {
        r.kind = RecordKind::GameEnd;
        r.stopped = count >= 9 && f[8] == "stopped";
        return read_text(f[3], r.mission) && read_field(f[4], r.difficulty, 0, 2) &&
               read_field(f[5], r.outcome, 0, 2) && read_field(f[6], r.asked, 0, INT32_MAX) &&
               read_field(f[7], r.answered_right, 0, INT32_MAX);
    }
    return false;
}

// "K" and digits before the first tab, other than ours.
bool of_other_version(std::string_view line) {
    const std::string_view tag = line.substr(0, line.find('\t'));
    if (tag.size() < 2 || tag[0] != 'K' || tag == VersionTag) return false;
    for (char c : tag.substr(1)) {
        if (c < '0' || c > '9') return false;
    }
    return true;
}

// What each field of a line this game writes looks like, in order.
enum class Shape : std::uint8_t { Tag, Kind, Number, Text, Stopped, Sum };
constexpr Shape AnswerShapes[] = {Shape::Tag,    Shape::Kind,   Shape::Number, Shape::Text,   Shape::Number,
                                  Shape::Number, Shape::Number, Shape::Number, Shape::Number, Shape::Number,
                                  Shape::Text,   Shape::Number, Shape::Number, Shape::Sum};
constexpr Shape EndShapes[] = {Shape::Tag,    Shape::Kind,   Shape::Number, Shape::Text, Shape::Number,
                               Shape::Number, Shape::Number, Shape::Number, Shape::Sum};
constexpr Shape StoppedEndShapes[] = {Shape::Tag,    Shape::Kind,   Shape::Number, Shape::Text,    Shape::Number,
                                      Shape::Number, Shape::Number, Shape::Number, Shape::Stopped, Shape::Sum};

// A field as the game writes it; the last field of a cut line may stop anywhere in it.
bool field_fits(std::string_view f, Shape shape, bool cut_here) {
    auto all_of = [&](std::string_view s, auto ok) {
        for (char c : s) {
            if (!ok(c)) return false;
        }
        return true;
    };
    auto digit = [](char c) { return c >= '0' && c <= '9'; };
    switch (shape) {
        case Shape::Tag: return cut_here ? VersionTag.starts_with(f) : f == VersionTag;
        case Shape::Kind: return f == "a" || f == "g" || (cut_here && f.empty());
        case Shape::Number: {
            const std::string_view digits = f.starts_with('-') ? f.substr(1) : f;
            return digits.size() <= 19 && all_of(digits, digit) && (cut_here || !digits.empty());
        }
        case Shape::Text: return f.size() <= HistoryTextLimit;
        case Shape::Stopped: return cut_here ? std::string_view("stopped").starts_with(f) : f == "stopped";
        case Shape::Sum:  // a whole checksum would have made a whole line
            return f.size() < 8 && all_of(f, [&](char c) { return digit(c) || (c >= 'a' && c <= 'f'); });
    }
    return false;
}

// The start of a line this game writes, stopped part way: what a kill mid-write leaves.
bool looks_cut(std::string_view line) {
    if (line.size() >= HistoryLineLimit) return false;
    for (char c : line) {
        if ((static_cast<unsigned char>(c) < 32 && c != '\t') || c == 127) return false;
    }
    std::array<std::string_view, std::size(AnswerShapes)> f;
    const std::size_t count = split(line, f);
    auto fits = [&](std::span<const Shape> shapes) {
        if (count > shapes.size()) return false;
        for (std::size_t i = 0; i < count; ++i) {
            if (!field_fits(f[i], shapes[i], i + 1 == count)) return false;
        }
        return true;
    };
    if (count >= 2 && f[1] == "g") return fits(EndShapes) || fits(StoppedEndShapes);
    return fits(AnswerShapes);
}

// One reading's tally, carried from chunk to chunk.
struct LineScan {
    HistoryScan found;
    const HistoryEach& each;
    const HistoryEachLine* each_line = nullptr;  // instead of each, when the lines are wanted
    std::uint64_t base = 0;                      // the file's bytes before the text being looked at
    bool skipping = false;                       // inside a line too long to be ours, up to its end
};

void take_line(std::string_view line, LineScan& s) {
    if (line.ends_with('\r')) line.remove_suffix(1);
    if (line.empty()) return;
    HistoryRecord record;
    std::string_view body;
    if (of_other_version(line)) {
        ++s.found.other_version;
    } else if (sum_holds(line, body)) {
        // Written whole by a game; one that knows more kinds of record than this one.
        if (!read_fields(body, record)) {
            ++s.found.other_version;
            return;
        }
        ++s.found.record_count;
        if (s.each_line) (*s.each_line)(record, line);
        else s.each(record);
    } else if (looks_cut(line)) {
        ++s.found.cut;
    } else {
        ++s.found.damaged;
    }
}

// Takes the lines at the front of text that are whole, or too long to be ours; the bytes taken.
// What is left is the start of a line still to come.
std::size_t take_lines(std::string_view text, LineScan& s) {
    std::size_t taken = 0;
    while (taken < text.size()) {
        const std::string_view rest = text.substr(taken);
        const auto end = rest.find('\n');
        if (s.skipping) {
            if (end == std::string_view::npos) {
                taken = text.size();
                break;
            }
            s.skipping = false;
        } else if (end == std::string_view::npos || end >= HistoryScanChunk) {
            if (rest.size() < HistoryScanChunk) break;
            if (of_other_version(rest.substr(0, HistoryScanChunk))) ++s.found.other_version;
            else ++s.found.damaged;
            s.skipping = true;
            taken += HistoryScanChunk;
            continue;
        } else {
            take_line(rest.substr(0, end), s);
        }
        taken += end + 1;
        s.found.whole_length = static_cast<std::size_t>(s.base + taken);
    }
    s.base += taken;
    return taken;
}

void finish(LineScan& s, std::size_t left) {
    if (left > 0 && !s.skipping) s.found.cut_tail = true;
}

HistoryScan scan_file(const std::string& path, std::uint64_t limit, const HistoryEach& each,
                      const HistoryEachLine* each_line = nullptr) {
    LineScan s{{}, each, each_line};
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        (errno == ENOENT ? s.found.missing : s.found.unreadable) = true;
        return s.found;
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || std::uint64_t(info.st_size) > limit) {
        ::close(fd);
        s.found.unreadable = true;
        return s.found;
    }
    const auto buf = std::make_unique<char[]>(HistoryScanChunk);
    std::size_t held = 0;
    for (;;) {
        const ssize_t n = ::read(fd, buf.get() + held, HistoryScanChunk - held);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            s.found.unreadable = n < 0;
            break;
        }
        s.found.bytes_read += std::uint64_t(n);
        if (s.found.bytes_read > limit) {
            s.found.unreadable = true;
            break;
        }
        held += std::size_t(n);
        const std::size_t taken = take_lines(std::string_view(buf.get(), held), s);
        std::memmove(buf.get(), buf.get() + taken, held - taken);
        held -= taken;
    }
    ::close(fd);
    finish(s, held);
    return s.found;
}

// The file's last byte is not a line end: a line cut short is there. When it cannot be told,
// a line end goes first anyway: an empty line is passed over.
bool ends_mid_line(int fd) {
    struct stat info {};
    if (::fstat(fd, &info) != 0) return true;
    if (info.st_size == 0) return false;
    char last = 0;
    ssize_t n;
    while ((n = ::pread(fd, &last, 1, info.st_size - 1)) < 0 && errno == EINTR) {}
    return n != 1 || last != '\n';
}

}  // namespace

void set_field(char (&field)[HistoryTextLimit + 1], std::string_view text) {
    std::size_t n = 0;
    for (char c : text) {
        if (n == HistoryTextLimit) break;
        field[n++] = static_cast<unsigned char>(c) < 32 || c == 127 ? ' ' : c;
    }
    field[n] = '\0';
}

std::size_t format_record(const HistoryRecord& r, char* buf, std::size_t size) {
    LineBuilder line{buf, size};
    line.text(VersionTag);
    if (r.kind == RecordKind::Answer) {
        line.field("a");
        line.field(r.when_ms);
        line.field(std::string_view(r.mission));
        line.field(r.difficulty);
        line.field(r.place);
        line.field(r.op);
        line.field(r.left);
        line.field(r.right);
        line.field(r.result);
        line.field(std::string_view(r.typed));
        line.field(r.correct ? 1 : 0);
        line.field(r.took_ms);
    } else {
        line.field("g");
        line.field(r.when_ms);
        line.field(std::string_view(r.mission));
        line.field(r.difficulty);
        line.field(static_cast<std::int64_t>(r.outcome));
        line.field(r.asked);
        line.field(r.answered_right);
        if (r.stopped) line.field("stopped");
    }
    if (line.full) return 0;
    char sum[12];
    std::snprintf(sum, sizeof sum, "\t%08x\n", crc32(std::string_view(buf, line.used)));
    line.text(sum);
    return line.full ? 0 : line.used;
}

bool parse_record(std::string_view line, HistoryRecord& r) {
    if (line.ends_with('\r')) line.remove_suffix(1);
    std::string_view body;
    return sum_holds(line, body) && read_fields(body, r);
}

HistoryScan scan_history(const std::string& path, const HistoryEach& each) { return scan_file(path, UINT64_MAX, each); }

HistoryScan scan_history_lines(const std::string& path, const HistoryEachLine& each) {
    const HistoryEach none = [](const HistoryRecord&) {};
    return scan_file(path, UINT64_MAX, none, &each);
}

std::uint32_t history_checksum(std::string_view body) { return crc32(body); }

HistoryRead parse_history(std::string_view text) {
    HistoryRead read;
    read.records.reserve(text.size() / 48);
    const HistoryEach keep = [&read](const HistoryRecord& r) { read.records.push_back(r); };
    LineScan s{{}, keep};
    const std::size_t taken = take_lines(text, s);
    finish(s, text.size() - taken);
    s.found.bytes_read = text.size();
    static_cast<HistoryScan&>(read) = s.found;
    return read;
}

HistoryRead read_history(const std::string& path) {
    HistoryRead read;
    // A history of a million answers is about 60 MB; a file past 256 MB is not ours.
    static_cast<HistoryScan&>(read) =
        scan_file(path, std::uint64_t(256) << 20, [&read](const HistoryRecord& r) { read.records.push_back(r); });
    if (read.unreadable) read.records.clear();
    return read;
}

HistoryWriter::~HistoryWriter() { close(); }

void HistoryWriter::close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}

bool HistoryWriter::open(const std::string& path) {
    close();
    path_ = path;
    note_.clear();
    // Read and write: an append looks at the last byte. Never through a link; a fifo must not
    // hold the game up.
    fd_ = ::open(path.c_str(), O_RDWR | O_APPEND | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NOCTTY | O_NONBLOCK, 0600);
    if (fd_ < 0) {
        note_ = ui::fill(ui::tr("Cannot write the history {file}: answers are not recorded this time."), {{"file", path}});
        return false;
    }
    struct stat info {};
    if (::fstat(fd_, &info) != 0 || !S_ISREG(info.st_mode)) {
        close();
        note_ = ui::fill(ui::tr("The history {file} is not a regular file: answers are not recorded this time."),
                         {{"file", path}});
        return false;
    }
    // Made by an older game, or copied in: the pupil's answers are theirs alone.
    if (info.st_uid == ::geteuid() && (info.st_mode & 077) != 0) ::fchmod(fd_, 0600);
    return true;
}

bool HistoryWriter::append(const HistoryRecord& record) {
    if (fd_ < 0) return false;
    HistoryRecord stamped = record;
    if (stamped.when_ms == 0) stamped.when_ms = now_ms();
    const std::size_t n = format_record(stamped, line_ + 1, HistoryLineLimit);
    if (n == 0) return false;
    // Other games of this pupil wait while this one looks at the end and writes. Where the
    // folder cannot lock (some network folders), O_APPEND alone still keeps whole writes apart.
    while (::flock(fd_, LOCK_EX) != 0 && errno == EINTR) {}
    line_[0] = '\n';
    const bool after_cut = ends_mid_line(fd_);
    const char* from = after_cut ? line_ : line_ + 1;
    const std::size_t size = n + (after_cut ? 1 : 0);
    // One write of the whole line: on a local file a kill leaves all of it or a cut start.
    const ssize_t written = ::write(fd_, from, size);
    ::flock(fd_, LOCK_UN);
    return written == static_cast<ssize_t>(size);
}

bool HistoryWriter::append_line(std::string_view line) {
    if (fd_ < 0 || line.empty() || line.find('\n') != std::string_view::npos) return false;
    std::string text;
    text.reserve(line.size() + 2);
    while (::flock(fd_, LOCK_EX) != 0 && errno == EINTR) {}
    if (ends_mid_line(fd_)) text += '\n';
    text.append(line).append("\n");
    const ssize_t written = ::write(fd_, text.data(), text.size());
    ::flock(fd_, LOCK_UN);
    return written == static_cast<ssize_t>(text.size());
}

}  // namespace practice
