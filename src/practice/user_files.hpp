// The player's own files: where they live, and reading and writing them safely.
#pragma once

#include <string>

namespace practice {

// $XDG_DATA_HOME/kelvora/ (an absolute XDG_DATA_HOME only), else $HOME/.local/share/kelvora/,
// with a trailing '/'; "" when neither is known.
std::string user_data_folder();

// Creates the folder and its missing parents (mode 0700 for new ones). False when it cannot.
bool make_folders(const std::string& path);

enum class ReadResult { Ok, Missing, NotRegular, TooLong, Unreadable };
// Reads a whole regular file of at most limit bytes, without following a final symbolic link
// and without blocking on a FIFO or a device.
ReadResult read_small_file(const std::string& path, std::size_t limit, std::string& text);

// Writes text to path through a temporary file in the same folder and a rename, so a reader
// sees the old file or the new one, never a part. False when it could not.
bool write_file_atomically(const std::string& path, const std::string& text);

}  // namespace practice
