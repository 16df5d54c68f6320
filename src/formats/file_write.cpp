// Temporary file, write, flush, rename: a file is replaced whole or not at all.
#include "formats/file_write.hpp"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

namespace formats {
namespace {

std::string folder_of(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string name_of(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string error_text(int error) { return std::strerror(error); }

// A new, private file in folder holding all of data, flushed to the disk; "" and the error
// when it could not be made whole (nothing is left behind then).
std::string write_temporary(const std::string& folder, const std::string& name, std::span<const std::uint8_t> data,
                            std::string& error) {
    std::string path = folder + "/." + name + ".XXXXXX";
    std::vector<char> buffer(path.begin(), path.end());
    buffer.push_back('\0');
    const int fd = mkostemp(buffer.data(), O_CLOEXEC);
    if (fd < 0) {
        error = error_text(errno);
        return "";
    }
    path = buffer.data();
    std::size_t done = 0;
    int fault = 0;
    while (done < data.size()) {
        const ssize_t n = ::write(fd, data.data() + done, data.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            fault = n < 0 ? errno : ENOSPC;
            break;
        }
        done += std::size_t(n);
    }
    if (!fault && fchmod(fd, 0644) != 0) fault = errno;
    if (!fault && fsync(fd) != 0) fault = errno;
    if (::close(fd) != 0 && !fault) fault = errno;
    if (fault) {
        ::unlink(path.c_str());
        error = error_text(fault);
        return "";
    }
    return path;
}

// Gives temporary the name target unless something is there already (EEXIST then).
int rename_no_replace(const std::string& temporary, const std::string& target) {
#if defined(RENAME_NOREPLACE)
    if (renameat2(AT_FDCWD, temporary.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) == 0) return 0;
    if (errno != EINVAL && errno != ENOSYS) return errno;
#else
    // The browser's file system has neither renameat2 nor hard links, and one program alone
    // writes in it: the name is looked at, then taken.
    struct stat taken {};
    if (::lstat(target.c_str(), &taken) == 0) return EEXIST;
    return ::rename(temporary.c_str(), target.c_str()) == 0 ? 0 : errno;
#endif
    // A file system without it: a hard link fails on a taken name just the same.
    if (::link(temporary.c_str(), target.c_str()) != 0) return errno;
    ::unlink(temporary.c_str());
    return 0;
}

// Renames from to name(""), else name("-2"), name("-3") ...: the first that is free.
template <typename Name>
WriteOutcome rename_to_free_name(const std::string& from, Name name) {
    WriteOutcome outcome;
    for (int n = 1; n < 1000; ++n) {
        std::string counter;
        if (n > 1) counter.append("-").append(std::to_string(n));
        outcome.path = name(counter);
        const int fault = rename_no_replace(from, outcome.path);
        if (fault == 0) {
            outcome.ok = true;
            return outcome;
        }
        if (fault != EEXIST) {
            outcome.error = error_text(fault);
            return outcome;
        }
    }
    outcome.error = "every name is taken";
    return outcome;
}

const char* kind_of(mode_t mode) {
    if (S_ISLNK(mode)) return "a link";
    if (S_ISFIFO(mode)) return "a pipe";
    if (S_ISDIR(mode)) return "a folder";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
    if (S_ISSOCK(mode)) return "a socket";
    return "not a plain file";
}

}  // namespace

WriteOutcome replace_file(const std::string& path, std::span<const std::uint8_t> data) {
    WriteOutcome outcome;
    outcome.path = path;
    struct stat info {};
    if (lstat(path.c_str(), &info) == 0 && !S_ISREG(info.st_mode)) {
        outcome.error = std::string("the name is taken by ") + kind_of(info.st_mode) + ", left alone";
        return outcome;
    }
    const std::string temporary = write_temporary(folder_of(path), name_of(path), data, outcome.error);
    if (temporary.empty()) return outcome;
    // rename replaces the name itself: it never writes through whatever the name points at.
    if (lstat(path.c_str(), &info) == 0 && !S_ISREG(info.st_mode)) {
        ::unlink(temporary.c_str());
        outcome.error = std::string("the name is taken by ") + kind_of(info.st_mode) + ", left alone";
        return outcome;
    }
    if (::rename(temporary.c_str(), path.c_str()) != 0) {
        outcome.error = error_text(errno);
        ::unlink(temporary.c_str());
        return outcome;
    }
    outcome.ok = true;
    return outcome;
}

WriteOutcome create_new_file(const std::string& folder, const std::string& stem, const std::string& extension,
                             std::span<const std::uint8_t> data) {
    WriteOutcome outcome;
    outcome.path = folder + "/" + stem + extension;
    const std::string temporary = write_temporary(folder, stem + extension, data, outcome.error);
    if (temporary.empty()) return outcome;
    outcome = rename_to_free_name(
        temporary, [&](const std::string& counter) { return folder + "/" + stem + counter + extension; });
    if (!outcome.ok) ::unlink(temporary.c_str());
    return outcome;
}

WriteOutcome move_aside(const std::string& path, const std::string& suffix) {
    return rename_to_free_name(path, [&](const std::string& counter) { return path + suffix + counter; });
}

std::string make_folders(const std::string& folder) {
    if (folder.empty()) return "no folder";
    struct stat info {};
    if (stat(folder.c_str(), &info) == 0) return S_ISDIR(info.st_mode) ? "" : "not a folder";
    const std::string parent = folder_of(folder);
    if (parent != folder) {
        if (std::string error = make_folders(parent); !error.empty()) return error;
    }
    if (::mkdir(folder.c_str(), 0755) != 0 && errno != EEXIST) return error_text(errno);
    return stat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode) ? "" : "not a folder";
}

bool read_small_file(const std::string& path, std::size_t limit, std::string& text, std::string& error) {
    text.clear();
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        error = errno == ENOENT ? "missing" : error_text(errno);
        return false;
    }
    struct stat info {};
    if (fstat(fd, &info) != 0) {
        error = error_text(errno);
        ::close(fd);
        return false;
    }
    if (!S_ISREG(info.st_mode)) {
        error = std::string("it is ") + kind_of(info.st_mode);
        ::close(fd);
        return false;
    }
    if (std::size_t(info.st_size) > limit) {
        error = "it is too big";
        ::close(fd);
        return false;
    }
    char chunk[4096];
    for (;;) {
        const ssize_t n = ::read(fd, chunk, sizeof chunk);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            error = error_text(errno);
            ::close(fd);
            return false;
        }
        if (n == 0) break;
        text.append(chunk, std::size_t(n));
        if (text.size() > limit) {
            error = "it is too big";
            ::close(fd);
            return false;
        }
    }
    ::close(fd);
    return true;
}

}  // namespace formats
