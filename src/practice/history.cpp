// The history file: formatting, checking and appending its lines, and keeping a damaged file aside.
#include "practice/history.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <ctime>

#include "formats/file_write.hpp"

namespace practice {
namespace {

// CRC-32 (the polynomial of zip and PNG), table made once at compile time.
constexpr std::array<std::uint32_t, 256> CrcTable = [] {
    std::array<std::uint32_t, 256> table{};
    for (std::uint32_t n = 0; n < 256; ++n) {
        std::uint32_t c = n;
        for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        table[n] = c;
    }
    return table;
}();

std::uint32_t crc32(std::string_view text) {
    std::uint32_t c = 0xFFFFFFFFu;
    for (unsigned char byte : text) c = CrcTable[(c ^ byte) & 0xFF] ^ (c >> 8);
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
    }
    if (line.full) return 0;
    char sum[12];
    std::snprintf(sum, sizeof sum, "\t%08x\n", crc32(std::string_view(buf, line.used)));
    line.text(sum);
    return line.full ? 0 : line.used;
}

bool parse_record(std::string_view line, HistoryRecord& r) {
    const auto last_tab = line.rfind('\t');
    if (last_tab == std::string_view::npos || line.size() - last_tab != 9) return false;
    std::uint32_t sum = 0;
    const auto sum_text = line.substr(last_tab + 1);
    const auto [end, error] = std::from_chars(sum_text.data(), sum_text.data() + 8, sum, 16);
    if (error != std::errc() || end != sum_text.data() + 8) return false;
    const std::string_view body = line.substr(0, last_tab);
    if (crc32(body) != sum) return false;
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
        return read_text(f[3], r.mission) && read_field(f[4], r.difficulty, 0, 2) &&
               read_field(f[5], r.outcome, 0, 2) && read_field(f[6], r.asked, 0, INT32_MAX) &&
               read_field(f[7], r.answered_right, 0, INT32_MAX);
    }
    return false;
}

HistoryRead parse_history(std::string_view text) {
    HistoryRead read;
    read.records.reserve(text.size() / 48);
    const auto last_end = text.rfind('\n');
    read.whole_length = last_end == std::string_view::npos ? 0 : last_end + 1;
    if (read.whole_length < text.size()) {
        read.cut_tail = true;
        text = text.substr(0, read.whole_length);
    }
    while (!text.empty()) {
        const auto end = text.find('\n');
        const std::string_view line = text.substr(0, end);
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        if (line.empty()) continue;
        HistoryRecord record;
        if (parse_record(line, record)) {
            read.records.push_back(record);
        } else if (line.size() > 1 && line[0] == 'K' && line.substr(0, VersionTag.size()) != VersionTag &&
                   line[1] >= '0' && line[1] <= '9') {
            ++read.other_version;
        } else {
            ++read.damaged;
        }
    }
    return read;
}

HistoryRead read_history(const std::string& path) {
    std::string text, error;
    HistoryRead read;
    // A history of a million answers is about 60 MB; a file past 256 MB is not ours.
    if (formats::read_small_file(path, std::size_t(256) << 20, text, error)) return parse_history(text);
    if (error == "missing") read.missing = true;
    else read.unreadable = true;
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
    const HistoryRead old = read_history(path);
    if (old.unreadable || old.damaged > 0) {
        // Kept aside under a name of its own; the good records start the new history.
        char stamp[32];
        const std::time_t now = std::time(nullptr);
        std::tm utc{};
        gmtime_r(&now, &utc);
        std::strftime(stamp, sizeof stamp, ".damaged-%Y%m%d-%H%M%S", &utc);
        const formats::WriteOutcome moved = formats::move_aside(path, stamp);
        const std::string aside = moved.path;
        if (!moved.ok) {
            note_ = "The history " + path +
                    " cannot be read or is damaged, and could not be moved aside: "
                    "answers are not recorded this time.";
            return false;
        }
        std::string good;
        good.reserve(old.records.size() * 64);
        char line[HistoryLineLimit];
        for (const HistoryRecord& r : old.records) {
            const std::size_t n = format_record(r, line, sizeof line);
            good.append(line, n);
        }
        if (!formats::replace_file(path, {reinterpret_cast<const std::uint8_t*>(good.data()), good.size()}, formats::Access::Private).ok) {
            note_ = "Could not start a new history at " + path + "; the old one is kept as " + aside + ".";
            return false;
        }
        note_ = old.unreadable ? "The history " + path + " could not be read; it is kept as " + aside + "."
                               : "The history " + path + " had " + std::to_string(old.damaged) +
                                     " damaged line(s); it is kept as " + aside + " and its " +
                                     std::to_string(old.records.size()) + " good record(s) carried over.";
    }
    fd_ = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd_ < 0) {
        note_ = "Cannot write the history " + path + ": answers are not recorded this time.";
        return false;
    }
    struct stat info {};
    if (::fstat(fd_, &info) != 0 || !S_ISREG(info.st_mode)) {
        close();
        note_ = "The history " + path + " is not a regular file: answers are not recorded this time.";
        return false;
    }
    // The answer being written when the game was killed is cut off: it goes, the rest stays.
    if (old.cut_tail && !old.unreadable && old.damaged == 0 &&
        static_cast<std::size_t>(info.st_size) > old.whole_length)
        ::ftruncate(fd_, static_cast<off_t>(old.whole_length));
    return true;
}

bool HistoryWriter::append(const HistoryRecord& record) {
    if (fd_ < 0) return false;
    HistoryRecord stamped = record;
    if (stamped.when_ms == 0) stamped.when_ms = now_ms();
    const std::size_t n = format_record(stamped, line_, sizeof line_);
    if (n == 0) return false;
    // One write of the whole line: on a local file a kill leaves all of it or none.
    const ssize_t written = ::write(fd_, line_, n);
    if (written == static_cast<ssize_t>(n)) return true;
    // A short write (a full disk, or a kill that lands mid-write): the part written goes again.
    if (written > 0) {
        const off_t end = ::lseek(fd_, 0, SEEK_END);
        if (end >= written) ::ftruncate(fd_, end - written);
    }
    return false;
}

}  // namespace practice
