// Players: a name, and a folder of their own under the players folder.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace practice {

inline constexpr std::size_t PlayerNameLimit = 24;  // characters (code points), not bytes

// The name as shown: UTF-8 in Unicode's composed form (NFC), so that one name typed two ways is
// one; spaces trimmed and runs of spaces (any kind) made one; letters, digits, their marks,
// printable ASCII and the punctuation of names (· ‐ ‑ ’) kept as typed, case and all; control
// characters, broken UTF-8, other symbols and marks with no letter to sit on dropped; at most
// PlayerNameLimit characters, cut between characters (never between a letter and its marks).
// "" when nothing is left.
std::string clean_player_name(std::string_view name);
// True when the cleaned name has a letter or a digit, of any script: only then is it a player.
bool is_player_name(std::string_view name);
// Whether two names are one player: the same cleaned name but for letter case (Unicode's simple
// case folding: "Zoe" and "zoe", "ОЛЯ" and "оля" are one player; "Zoë" and "Zoe" are two).
bool same_player_name(std::string_view a, std::string_view b);
// The folder a player of this name is offered first: the name's ASCII letters and digits (lower
// case; a Latin letter's accents taken off), every other run of characters one '-', no leading or
// trailing '-', as older games named every folder; "player-" and 8 hex digits of the name when it
// is not plain ASCII and has no ASCII letter. "" when the name is no player. When the folder is another name's,
// open_player takes the same with the name's hex digits added ("zoe-1a2b3c4d").
std::string player_folder_name(std::string_view name);
// Whether a folder's name could be a player's: ASCII letters and digits in runs joined by one
// '-', at most 64 characters. Never "", ".", ".." or anything with a '/'.
bool is_player_folder_name(std::string_view folder);

// $XDG_DATA_HOME/kelvora/ (or ~/.local/share/kelvora/), with a trailing '/'; "" when no home
// is known. Players and the player's own missions are kept in it.
std::string own_data_folder();
// own_data_folder() + "players/".
std::string players_folder();

struct Player {
    std::string name;    // as shown
    std::string folder;  // with a trailing '/'
};

// Opens the player, creating the folder (and its name file) on first use. The folder is the
// one whose name file holds the same name (same_player_name), or an older game's folder with no
// name file named exactly as the name folds, else a new one; a folder holding another name is
// never used. False with a reason for a name that cannot be a player or a folder that cannot be made.
bool open_player(std::string_view name, const std::string& root, Player& player, std::string& why);
// The player of this name who already has a folder under root; nothing is made. False when none.
bool find_player(std::string_view name, const std::string& root, Player& player);
// The player's own folder's name (its last part, no '/'), for naming files made for them.
std::string folder_name_of(const Player& player);

// The players who have a folder under root, by name.
std::vector<Player> list_players(const std::string& root);

// Who a player is, wherever their answers travel: a random id of 16 hex digits made with the
// player's folder (player-id in it), then the ids of the same pupil elsewhere that an import
// joined to it. Two pupils of one name are told apart by it. {} when the folder has none (a
// folder of an older game, until the player is next chosen).
inline constexpr const char* PlayerIdFile = "player-id";
std::vector<std::string> player_ids(const std::string& folder);
// A new id, from the system's randomness.
std::string new_player_id();
bool is_player_id(std::string_view text);
// Adds the id of the same pupil elsewhere; false when it could not be kept.
bool join_player_id(const std::string& folder, const std::string& id);

}  // namespace practice
