// Players: a name, and a folder of their own under the players folder.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace practice {

inline constexpr std::size_t PlayerNameLimit = 24;

// The name as shown: spaces trimmed and runs of spaces made one, control characters and
// characters outside plain ASCII dropped, at most PlayerNameLimit characters. "" when nothing is left.
std::string clean_player_name(std::string_view name);
// The player's folder name: letters and digits kept (lower case), every other run of characters
// one '-', no leading or trailing '-'. Never "", ".", ".." or anything with a '/': "" when the
// name has no letter or digit, and then there is no player.
std::string player_folder_name(std::string_view name);

// $XDG_DATA_HOME/kelvora/ (or ~/.local/share/kelvora/), with a trailing '/'; "" when no home
// is known. Players and the player's own missions are kept in it.
std::string own_data_folder();
// own_data_folder() + "players/".
std::string players_folder();

struct Player {
    std::string name;    // as shown
    std::string folder;  // with a trailing '/'
};

// Opens the player, creating the folder (and its name file) on first use. False with a reason
// for a name that cannot be a player or a folder that cannot be made.
bool open_player(std::string_view name, const std::string& root, Player& player, std::string& why);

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
