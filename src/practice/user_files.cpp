// The player's data folder, bounded reading and whole-file writes by rename.
#include "practice/user_files.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

namespace practice {

// Locates the player's data folder, creates it, and reads and replaces whole files. An unknown
// folder is "", which make_folders() refuses. Folders must exist before write_file_atomically() is
// called, since it creates only the file. Failures are reported through return values.
std::string user_data_folder() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg && xdg[0] == '/') return std::string(xdg) + (std::string(xdg).back() == '/' ? "" : "/") + "kelvora/";
    const char* home = std::getenv("HOME");
    if (home && home[0] == '/') return std::string(home) + "/.local/share/kelvora/";
    return "";
}

bool make_folders(const std::string& path) {
    if (path.empty()) return false;
    // Each prefix that ends before a '/' or at the end is created in turn: "/a/b" gives "/a", then
    // "/a/b". Starting at 1 skips the empty prefix before a leading '/'.
    for (std::size_t i = 1; i <= path.size(); ++i) {
        if (i != path.size() && path[i] != '/') continue;
        const std::string part = path.substr(0, i);
        if (::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return false;
    }
    struct stat info {};
    // EEXIST is also what mkdir reports for a plain file of that name, so only this check proves
    // that the path is a folder.
    return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

ReadResult read_small_file(const std::string& path, std::size_t limit, std::string& text) {
    text.clear();
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return errno == ENOENT ? ReadResult::Missing : errno == ELOOP ? ReadResult::NotRegular : ReadResult::Unreadable;
    struct stat info {};
    // Checking the open descriptor rather than the path means the file examined is the one read.
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return ReadResult::NotRegular;
    }
    if (static_cast<unsigned long long>(info.st_size) > limit) {
        ::close(fd);
        return ReadResult::TooLong;
    }
    // The one extra byte reveals growth after the size check: with a limit of 100, reading 101
    // bytes means too long.
    text.resize(limit + 1);
    std::size_t have = 0;
    while (have < text.size()) {
        const ssize_t n = ::read(fd, text.data() + have, text.size() - have);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            ::close(fd);
            text.clear();
            return ReadResult::Unreadable;
        }
        if (n == 0) break;
        have += static_cast<std::size_t>(n);
    }
    ::close(fd);
    text.resize(have);
    if (have > limit) {
        text.clear();
        return ReadResult::TooLong;  // it grew while we read
    }
    return ReadResult::Ok;
}

bool write_file_atomically(const std::string& path, const std::string& text) {
    // The process id keeps two running programs from sharing a temporary file.
    const std::string temporary = path + ".new-" + std::to_string(::getpid());
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) return false;
    std::size_t done = 0;
    bool ok = true;
    while (ok && done < text.size()) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) ok = false;
        else done += static_cast<std::size_t>(n);
    }
    // The data is flushed before the rename, so that after a crash the final name does not stand
    // for unwritten contents.
    ok = ok && ::fsync(fd) == 0;
    // close() stands first so that it runs even when an earlier step failed.
    ok = ::close(fd) == 0 && ok;
    ok = ok && ::rename(temporary.c_str(), path.c_str()) == 0;
    if (!ok) ::unlink(temporary.c_str());
    return ok;
}

}  // namespace practice
