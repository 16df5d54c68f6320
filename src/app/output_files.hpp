// Where the commands that are not a game (the reports, the export) may write: never over a file
// that is not an earlier one of the same kind of ours, never among the pupils' own files.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace app {

// Tells a file of ours of one kind by its first bytes (at most look of them are read).
struct OwnKind {
    const char* what;  // "a report of Crisis on Kelvora"
    bool (*ours)(std::string_view start);
    std::size_t look;
};

// "" when a file of that kind may be written at path, else why not: the path names a folder, no
// such folder, a link, a folder, a pipe or a device there, a file there that is not one of ours,
// or a place inside the players' folder.
std::string output_refusal(const std::string& path, const OwnKind& kind);

// The folder's real place, links and ".." resolved; "" when there is no such folder.
std::string real_folder(const std::string& folder);
std::string folder_of(const std::string& path);
std::string name_of(const std::string& path);
bool starts_with(std::string_view text, std::string_view start);
// A text's bytes, as the file writers take them.
inline std::span<const std::uint8_t> bytes(std::string_view text) {
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}
// Milliseconds since 1970 (UTC), now.
std::int64_t now_ms();

}  // namespace app
