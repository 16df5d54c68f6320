// Reading the game's data files: only regular files, opened without blocking, and only up to a
// size the file's use can need. A named pipe, a device, a folder or a broken link is refused at
// once instead of hanging the game or filling its memory.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace formats {

enum class DataRead {
    Read,     // bytes holds the whole file
    Missing,  // nothing at the path: the usual quiet outcome of a missing file
    Refused,  // something is there that the game will not read; one line went to stderr
};

// Reads the whole file at path when it is a regular file of at most limit bytes. Never blocks:
// the file is opened non-blocking and checked before any byte is read.
DataRead read_data_file(const std::string& path, std::size_t limit, std::vector<std::uint8_t>& bytes);

// True when path names a regular file of at most limit bytes, checked the same way without
// reading it (for files a library opens itself); false for a missing file, quietly, and for
// anything else after one line on stderr.
bool is_readable_data_file(const std::string& path, std::size_t limit);

// The one line on stderr for a file the game will not use: "kelvora: <path>: <reason>, not used".
// A run lists its first few refusals, then says once that it lists no more.
void report_refused_file(std::string_view path, std::string_view reason);
// Starts a new list (each host installed starts a run of the game).
void reset_refused_file_report();

}  // namespace formats
