// A pupil's answers carried between machines and the browser: the export file a teacher
// collects, and its import into a player here, each answer counted once however often it comes.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "practice/history.hpp"
#include "practice/player.hpp"

namespace practice {

// An export is a history file whose first line names the pupil: "K2\tp\t<when>\t<player id>\t
// <name>\t<checksum>" (a line of a later version, which a reader of histories passes over),
// then the history's records, each line as the history holds it.
inline constexpr std::string_view ExportExtension = ".history";

// One answer's identity wherever it was recorded: its line (every field, the time to the
// millisecond among them), hashed. The same answer copied to two places is one answer.
std::uint64_t answer_identity(std::string_view line);

struct ExportHeader {
    bool ok = false;
    std::string player_id;
    std::string name;  // as shown (cleaned)
    std::int64_t when_ms = 0;
    std::string error;  // why the file is not an export
};
// The header line for a player's export.
std::string export_header_line(const std::string& player_id, const std::string& name, std::int64_t when_ms);
// The first line of an export, read (the rest of the file is not).
ExportHeader read_export_header(const std::string& path);

// The export's text, piece by piece: the header, then every record line of the player's history
// (damaged and cut lines left out). False when the history cannot be read or a piece not taken.
bool export_history(const Player& player, std::int64_t now_ms, const std::function<bool(std::string_view)>& sink,
                    std::string& why);

struct ImportOutcome {
    bool ok = false;
    std::size_t added = 0;    // answers and game ends new to the player
    std::size_t already = 0;  // already in the player's history
    std::size_t damaged = 0;  // lines of the export passed over
    std::string joined_id;    // the exporting player's id, now known as this player's too
    std::string error;
};
// Adds to the player's history every record of the export it does not hold yet, as appends (the
// history is never rewritten), and joins the export's player id to this player's.
ImportOutcome import_history(const std::string& export_path, const Player& player);

}  // namespace practice
