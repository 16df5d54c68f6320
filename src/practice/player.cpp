// Player names, their folders, and the list of players.
#include "practice/player.hpp"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cctype>

#include "formats/file_write.hpp"
#include "formats/user_folders.hpp"

namespace practice {
namespace {

constexpr const char* NameFile = "name.txt";

}  // namespace

std::string clean_player_name(std::string_view name) {
    std::string clean;
    bool space = false;
    for (unsigned char c : name) {
        if (c < 32 || c >= 127) continue;
        if (c == ' ') {
            space = !clean.empty();
            continue;
        }
        if (space) clean += ' ';
        space = false;
        if (clean.size() >= PlayerNameLimit) break;
        clean += static_cast<char>(c);
    }
    if (clean.size() > PlayerNameLimit) clean.resize(PlayerNameLimit);
    while (!clean.empty() && clean.back() == ' ') clean.pop_back();
    return clean;
}

std::string player_folder_name(std::string_view name) {
    std::string folder;
    bool dash = false;
    for (unsigned char c : clean_player_name(name)) {
        if (std::isalnum(c)) {
            if (dash && !folder.empty()) folder += '-';
            dash = false;
            folder += static_cast<char>(std::tolower(c));
        } else {
            dash = true;
        }
    }
    return folder;
}

std::string own_data_folder() {
    const std::string data = formats::data_home();
    return data.empty() ? "" : data + "/kelvora/";
}

std::string players_folder() {
    const std::string data = own_data_folder();
    return data.empty() ? "" : data + "players/";
}

bool open_player(std::string_view name, const std::string& root, Player& player, std::string& why) {
    player.name = clean_player_name(name);
    const std::string folder = player_folder_name(name);
    if (folder.empty()) {
        why = "A player's name needs at least one letter or digit.";
        return false;
    }
    if (root.empty()) {
        why = "There is no home folder to keep players in.";
        return false;
    }
    player.folder = root + (root.back() == '/' ? "" : "/") + folder + "/";
    if (const std::string error = formats::make_folders(player.folder); !error.empty()) {
        why = "Cannot make the player's folder " + player.folder + ": " + error + ".";
        return false;
    }
    std::string stored, error;
    if (!formats::read_small_file(player.folder + NameFile, 256, stored, error) ||
        clean_player_name(stored) != player.name) {
        const std::string text = player.name + "\n";
        formats::replace_file(player.folder + NameFile,
                              {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()});
    }
    return true;
}

std::vector<Player> list_players(const std::string& root) {
    std::vector<Player> players;
    DIR* dir = ::opendir(root.c_str());
    if (!dir) return players;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string folder = entry->d_name;
        if (folder.empty() || folder[0] == '.' || player_folder_name(folder) != folder) continue;
        const std::string path = root + (root.back() == '/' ? "" : "/") + folder + "/";
        struct stat info {};
        if (::lstat(path.substr(0, path.size() - 1).c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) continue;
        std::string name, error;
        formats::read_small_file(path + NameFile, 256, name, error);
        name = clean_player_name(name);
        players.push_back({name.empty() ? folder : name, path});
    }
    ::closedir(dir);
    std::sort(players.begin(), players.end(), [](const Player& a, const Player& b) { return a.name < b.name; });
    return players;
}

}  // namespace practice
