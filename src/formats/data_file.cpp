// The bounded, non-blocking reader every data file goes through.
#include "formats/data_file.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace formats {
namespace {

const char* kind_of(mode_t mode) {
    if (S_ISDIR(mode)) return "is a folder, not a file";
    if (S_ISFIFO(mode)) return "is a named pipe, not a file";
    if (S_ISSOCK(mode)) return "is a socket, not a file";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "is a device, not a file";
    return "is not a regular file";
}

std::string too_large(long long size, std::size_t limit) {
    return "is " + std::to_string(size) + " bytes, more than the " + std::to_string(limit) + " this file can use";
}

// Opens path for reading without blocking and checks what it is. Returns the descriptor, or -1
// with result set to Missing or Refused (reported).
int open_checked(const std::string& path, std::size_t limit, DataRead& result, struct stat& info) {
    result = DataRead::Refused;
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        const int error = errno;
        struct stat link {};
        if (error == ENOENT && ::lstat(path.c_str(), &link) == 0 && S_ISLNK(link.st_mode)) {
            report_refused_file(path, "is a link to nothing");
        } else if (error == ENOENT || error == ENOTDIR) {
            result = DataRead::Missing;
        } else if (error == ELOOP) {
            report_refused_file(path, "is a loop of links");
        } else if (struct stat what{}; ::stat(path.c_str(), &what) == 0 && !S_ISREG(what.st_mode)) {
            report_refused_file(path, kind_of(what.st_mode));  // a socket cannot even be opened
        } else {
            report_refused_file(path, std::string("cannot be opened (") + std::strerror(error) + ")");
        }
        return -1;
    }
    if (::fstat(fd, &info) != 0) {
        report_refused_file(path, std::string("cannot be examined (") + std::strerror(errno) + ")");
    } else if (!S_ISREG(info.st_mode)) {
        report_refused_file(path, kind_of(info.st_mode));
    } else if (static_cast<unsigned long long>(info.st_size) > limit) {
        report_refused_file(path, too_large(static_cast<long long>(info.st_size), limit));
    } else {
        return fd;
    }
    ::close(fd);
    return -1;
}

// Refusals reported in this run of the game; the effects may load on a thread of their own.
std::atomic<int> refusal_lines{0};

}  // namespace

void reset_refused_file_report() { refusal_lines = 0; }

void report_refused_file(std::string_view path, std::string_view reason) {
    // A folder of broken files says so in a few lines, not one per file.
    constexpr int MostLines = 8;
    const int line = refusal_lines.fetch_add(1);
    if (line > MostLines) return;
    if (line == MostLines) {
        std::fprintf(stderr, "kelvora: more data files are not used; the rest are not listed\n");
        return;
    }
    std::fprintf(stderr, "kelvora: %.*s: %.*s, not used\n", int(path.size()), path.data(), int(reason.size()),
                 reason.data());
}

DataRead read_data_file(const std::string& path, std::size_t limit, std::vector<std::uint8_t>& bytes) {
    bytes.clear();
    DataRead result;
    struct stat info {};
    const int fd = open_checked(path, limit, result, info);
    if (fd < 0) return result;
    // The file may grow while it is read: one byte past the limit is enough to know.
    bytes.resize(std::size_t(info.st_size) < limit ? std::size_t(info.st_size) + 1 : limit + 1);
    std::size_t got = 0;
    for (;;) {
        if (got == bytes.size()) {
            if (got > limit) break;
            bytes.resize(std::min(limit + 1, bytes.size() * 2 + 4096));
        }
        const ssize_t n = ::read(fd, bytes.data() + got, bytes.size() - got);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            const int error = errno;
            ::close(fd);
            bytes.clear();
            report_refused_file(path, std::string("cannot be read (") + std::strerror(error) + ")");
            return DataRead::Refused;
        }
        if (n == 0) break;
        got += std::size_t(n);
    }
    ::close(fd);
    if (got > limit) {
        bytes.clear();
        report_refused_file(path, "grew past the " + std::to_string(limit) + " bytes this file can use");
        return DataRead::Refused;
    }
    bytes.resize(got);
    return DataRead::Read;
}

bool is_readable_data_file(const std::string& path, std::size_t limit) {
    DataRead result;
    struct stat info {};
    const int fd = open_checked(path, limit, result, info);
    if (fd < 0) return false;
    ::close(fd);
    return true;
}

}  // namespace formats
