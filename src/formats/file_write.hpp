// Writing the player's files so that none is ever lost: through a temporary file in the same
// folder and a rename, never through a link, a pipe or a device, never over a file by surprise.
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace formats {

// Who may read what is written: everyone (a screenshot), or the user alone (a pupil's files,
// the settings): files 0644 or 0600, folders made 0755 or 0700.
enum class Access { Shared, Private };

struct WriteOutcome {
    bool ok = false;
    std::string path;   // the file written (on success) or the one that could not be
    std::string error;  // why not, in a few words ("No space left on device")
};

// Puts data at path: the file there afterwards is the old one whole or the new one whole.
// Refuses, leaving it alone, anything at path but a regular file (a link, FIFO, device, folder).
WriteOutcome replace_file(const std::string& path, std::span<const std::uint8_t> data, Access access);

// Writes data to folder/stem + extension, or stem-2, stem-3 ... when that name is taken; never
// replaces anything.
WriteOutcome create_new_file(const std::string& folder, const std::string& stem, const std::string& extension,
                             std::span<const std::uint8_t> data, Access access);

// Files written together, all or none: each is staged (written whole to a temporary file beside
// its name, as replace_file does), then all are put in place. A refusal or a fault while staging
// leaves every name as it was; put_staged_files stops at the first rename that fails and takes
// back the new files it had already put where nothing stood before.
struct StagedFile {
    std::string path;
    std::string temporary;  // "" once put in place or discarded
    bool existed = false;   // something stood at path when it was staged
    int fd = -1;            // open while a file is being written piece by piece
};
WriteOutcome stage_file(const std::string& path, std::span<const std::uint8_t> data, Access access, StagedFile& staged);
// The same piece by piece, for a file too large to hold: begin, write any number of times,
// end (which flushes it to the disk). A fault leaves the outcome's error and nothing in place.
WriteOutcome stage_begin(const std::string& path, Access access, StagedFile& staged);
WriteOutcome stage_write(StagedFile& staged, std::span<const std::uint8_t> data);
WriteOutcome stage_end(StagedFile& staged);
WriteOutcome put_staged_files(std::span<StagedFile> files);
void discard_staged_files(std::span<StagedFile> files);
// What stands at path, in a few words, when it is not a plain file ("a link", "a folder"); "" for
// a plain file or nothing.
std::string not_a_plain_file(const std::string& path);

// Renames path to path + suffix (or + suffix-2, ...) without replacing anything there.
WriteOutcome move_aside(const std::string& path, const std::string& suffix);

// Makes the folder and any missing parents; "" when it is there afterwards, else why not.
std::string make_folders(const std::string& folder, Access access);

// Reads a regular file of at most limit bytes, never blocking on a pipe or device. False with
// error set when it is missing (error "missing"), not a regular file, too big or unreadable.
// With Links::Refuse a link at path is refused too (a pupil's own files are never read through one).
enum class Links { Follow, Refuse };
bool read_small_file(const std::string& path, std::size_t limit, std::string& text, std::string& error,
                     Links links = Links::Follow);
// The first bytes of a plain file (fewer when it is shorter), never through a link; false with
// error set ("missing", "it is a link", "it is a folder" ...).
bool read_file_start(const std::string& path, std::size_t bytes, std::string& text, std::string& error);

}  // namespace formats
