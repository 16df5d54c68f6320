// Writing the player's files so that none is ever lost: through a temporary file in the same
// folder and a rename, never through a link, a pipe or a device, never over a file by surprise.
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace formats {

struct WriteOutcome {
    bool ok = false;
    std::string path;   // the file written (on success) or the one that could not be
    std::string error;  // why not, in a few words ("No space left on device")
};

// Puts data at path: the file there afterwards is the old one whole or the new one whole.
// Refuses, leaving it alone, anything at path but a regular file (a link, FIFO, device, folder).
WriteOutcome replace_file(const std::string& path, std::span<const std::uint8_t> data);

// Writes data to folder/stem + extension, or stem-2, stem-3 ... when that name is taken; never
// replaces anything.
WriteOutcome create_new_file(const std::string& folder, const std::string& stem, const std::string& extension,
                             std::span<const std::uint8_t> data);

// Renames path to path + suffix (or + suffix-2, ...) without replacing anything there.
WriteOutcome move_aside(const std::string& path, const std::string& suffix);

// Makes the folder and any missing parents; "" when it is there afterwards, else why not.
std::string make_folders(const std::string& folder);

// Reads a regular file of at most limit bytes, never blocking on a pipe or device. False with
// error set when it is missing (error "missing"), not a regular file, too big or unreadable.
bool read_small_file(const std::string& path, std::size_t limit, std::string& text, std::string& error);

}  // namespace formats
