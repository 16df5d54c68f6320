// Temporary file, write, flush, rename: a file is replaced whole or not at all.
#include "formats/file_write.hpp"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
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

mode_t file_mode(Access access) { return access == Access::Private ? 0600 : 0644; }
mode_t folder_mode(Access access) { return access == Access::Private ? 0700 : 0755; }

// A new temporary file beside the name in folder, open for writing, with its access set; false
// with the error when it could not be made.
bool open_temporary(const std::string& folder, const std::string& name, Access access, StagedFile& staged,
                    std::string& error) {
    const std::string pattern = folder + "/." + name + ".XXXXXX";
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    staged.fd = mkostemp(buffer.data(), O_CLOEXEC);
    if (staged.fd < 0 || fchmod(staged.fd, file_mode(access)) != 0) {
        error = error_text(errno);
        if (staged.fd >= 0) {
            ::close(staged.fd);
            ::unlink(buffer.data());
        }
        staged.fd = -1;
        return false;
    }
    staged.temporary = buffer.data();
    return true;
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

WriteOutcome replace_file(const std::string& path, std::span<const std::uint8_t> data, Access access) {
    StagedFile staged;
    WriteOutcome outcome = stage_file(path, data, access, staged);
    if (!outcome.ok) return outcome;
    return put_staged_files({&staged, 1});
}

std::string not_a_plain_file(const std::string& path) {
    struct stat info {};
    if (lstat(path.c_str(), &info) != 0 || S_ISREG(info.st_mode)) return "";
    return kind_of(info.st_mode);
}

WriteOutcome stage_file(const std::string& path, std::span<const std::uint8_t> data, Access access,
                        StagedFile& staged) {
    WriteOutcome outcome = stage_begin(path, access, staged);
    if (outcome.ok) outcome = stage_write(staged, data);
    if (outcome.ok) outcome = stage_end(staged);
    if (!outcome.ok) discard_staged_files({&staged, 1});
    return outcome;
}

WriteOutcome stage_begin(const std::string& path, Access access, StagedFile& staged) {
    WriteOutcome outcome;
    outcome.path = path;
    staged = StagedFile{path, "", false, -1};
    if (const std::string kind = not_a_plain_file(path); !kind.empty()) {
        outcome.error = "the name is taken by " + kind + ", left alone";
        return outcome;
    }
    struct stat info {};
    staged.existed = lstat(path.c_str(), &info) == 0;
    outcome.ok = open_temporary(folder_of(path), name_of(path), access, staged, outcome.error);
    return outcome;
}

WriteOutcome stage_write(StagedFile& staged, std::span<const std::uint8_t> data) {
    WriteOutcome outcome;
    outcome.path = staged.path;
    std::size_t done = 0;
    while (staged.fd >= 0 && done < data.size()) {
        const ssize_t n = ::write(staged.fd, data.data() + done, data.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            outcome.error = error_text(n < 0 ? errno : ENOSPC);
            return outcome;
        }
        done += std::size_t(n);
    }
    outcome.ok = staged.fd >= 0;
    if (!outcome.ok) outcome.error = "not being written";
    return outcome;
}

WriteOutcome stage_end(StagedFile& staged) {
    WriteOutcome outcome;
    outcome.path = staged.path;
    if (staged.fd < 0) {
        outcome.error = "not being written";
        return outcome;
    }
    int fault = fsync(staged.fd) != 0 ? errno : 0;
    if (::close(staged.fd) != 0 && !fault) fault = errno;
    staged.fd = -1;
    if (fault) {
        outcome.error = error_text(fault);
        return outcome;
    }
    outcome.ok = true;
    return outcome;
}

WriteOutcome put_staged_files(std::span<StagedFile> files) {
    WriteOutcome outcome;
    for (std::size_t i = 0; i < files.size(); ++i) {
        StagedFile& file = files[i];
        outcome.path = file.path;
        // rename replaces the name itself: it never writes through whatever the name points at.
        if (const std::string kind = not_a_plain_file(file.path); !kind.empty())
            outcome.error = "the name is taken by " + kind + ", left alone";
        else if (::rename(file.temporary.c_str(), file.path.c_str()) != 0) outcome.error = error_text(errno);
        if (!outcome.error.empty()) {
            for (std::size_t j = 0; j < i; ++j) {
                if (!files[j].existed) ::unlink(files[j].path.c_str());
            }
            discard_staged_files(files);
            return outcome;
        }
        file.temporary.clear();
    }
    outcome.ok = true;
    return outcome;
}

void discard_staged_files(std::span<StagedFile> files) {
    for (StagedFile& file : files) {
        if (file.fd >= 0) ::close(file.fd);
        file.fd = -1;
        if (!file.temporary.empty()) ::unlink(file.temporary.c_str());
        file.temporary.clear();
    }
}

WriteOutcome create_new_file(const std::string& folder, const std::string& stem, const std::string& extension,
                             std::span<const std::uint8_t> data, Access access) {
    WriteOutcome outcome;
    outcome.path = folder + "/" + stem + extension;
    StagedFile staged{outcome.path, "", false, -1};
    if (!open_temporary(folder, stem + extension, access, staged, outcome.error)) return outcome;
    WriteOutcome written = stage_write(staged, data);
    if (written.ok) written = stage_end(staged);
    if (!written.ok) {
        discard_staged_files({&staged, 1});
        outcome.error = written.error;
        return outcome;
    }
    outcome = rename_to_free_name(
        staged.temporary, [&](const std::string& counter) { return folder + "/" + stem + counter + extension; });
    if (!outcome.ok) ::unlink(staged.temporary.c_str());
    return outcome;
}

WriteOutcome move_aside(const std::string& path, const std::string& suffix) {
    return rename_to_free_name(path, [&](const std::string& counter) { return path + suffix + counter; });
}

std::string make_folders(const std::string& folder, Access access) {
    if (folder.empty()) return "no folder";
    struct stat info {};
    if (stat(folder.c_str(), &info) == 0) return S_ISDIR(info.st_mode) ? "" : "not a folder";
    const std::string parent = folder_of(folder);
    if (parent != folder) {
        if (std::string error = make_folders(parent, access); !error.empty()) return error;
    }
    if (::mkdir(folder.c_str(), folder_mode(access)) != 0 && errno != EEXIST) return error_text(errno);
    return stat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode) ? "" : "not a folder";
}

namespace {

// A plain file opened for reading without waiting on a pipe or a device; -1 with error set.
int open_plain_file(const std::string& path, Links links, std::string& error) {
    const int no_links = links == Links::Refuse ? O_NOFOLLOW : 0;
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY | no_links);
    if (fd < 0) {
        error = errno == ENOENT ? "missing" : errno == ELOOP && no_links ? "it is a link" : error_text(errno);
        return -1;
    }
    struct stat info {};
    if (fstat(fd, &info) != 0) {
        error = error_text(errno);
    } else if (!S_ISREG(info.st_mode)) {
        error = std::string("it is ") + kind_of(info.st_mode);
    } else {
        return fd;
    }
    ::close(fd);
    return -1;
}

// Up to limit + 1 bytes of the open file into text; false with error on a fault.
bool read_open_file(int fd, std::size_t limit, std::string& text, std::string& error) {
    char chunk[4096];
    while (text.size() <= limit) {
        const std::size_t room = std::min(sizeof chunk, limit + 1 - text.size());
        const ssize_t n = ::read(fd, chunk, room);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            error = error_text(errno);
            return false;
        }
        if (n == 0) break;
        text.append(chunk, std::size_t(n));
    }
    return true;
}

}  // namespace

bool read_small_file(const std::string& path, std::size_t limit, std::string& text, std::string& error, Links links) {
    text.clear();
    const int fd = open_plain_file(path, links, error);
    if (fd < 0) return false;
    struct stat info {};
    if (fstat(fd, &info) == 0 && std::size_t(info.st_size) > limit) {
        error = "it is too big";
        ::close(fd);
        return false;
    }
    bool ok = read_open_file(fd, limit, text, error);
    if (ok && text.size() > limit) {
        error = "it is too big";
        ok = false;
    }
    ::close(fd);
    if (!ok) text.clear();
    return ok;
}

bool read_file_start(const std::string& path, std::size_t bytes, std::string& text, std::string& error) {
    text.clear();
    const int fd = open_plain_file(path, Links::Refuse, error);
    if (fd < 0) return false;
    const bool ok = bytes == 0 || read_open_file(fd, bytes - 1, text, error);
    ::close(fd);
    return ok;
}

}  // namespace formats
