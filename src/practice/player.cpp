// Player names, their folders, and the list of players.
#include "practice/player.hpp"
#include "ui/language.hpp"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <ctime>

#include "formats/file_write.hpp"
#include "formats/user_folders.hpp"

namespace practice {
namespace {

constexpr const char* NameFile = "name.txt";

// A pupil's folder and files are the user's alone: an older game made them readable by all.
void keep_private(const std::string& path, mode_t mode) {
    struct stat info {};
    if (::lstat(path.c_str(), &info) == 0 && info.st_uid == ::geteuid() && !S_ISLNK(info.st_mode) &&
        (info.st_mode & 07777) != mode)
        ::chmod(path.c_str(), mode);
}

bool write_ids(const std::string& folder, const std::vector<std::string>& ids) {
    std::string text;
    for (const std::string& id : ids) text += id + "\n";
    return formats::replace_file(folder + PlayerIdFile,
                                 {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()},
                                 formats::Access::Private)
        .ok;
}

std::string stored_name(const std::string& folder) {
    std::string name, error;
    formats::read_small_file(folder + NameFile, 256, name, error, formats::Links::Refuse);
    return clean_player_name(name);
}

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
        why = ui::tr("A player's name needs at least one letter or digit.");
        return false;
    }
    if (root.empty()) {
        why = ui::tr("There is no home folder to keep players in.");
        return false;
    }
    player.folder = root + (root.back() == '/' ? "" : "/") + folder + "/";
    const std::string bare = player.folder.substr(0, player.folder.size() - 1);
    if (const std::string kind = formats::not_a_plain_file(bare); !kind.empty() && kind != "a folder") {
        why = ui::fill(ui::tr("The player's folder {folder} is {kind}, not a folder; it is not used."),
                       {{"folder", bare}, {"kind", kind}});
        return false;
    }
    if (const std::string error = formats::make_folders(player.folder, formats::Access::Private); !error.empty()) {
        why = ui::fill(ui::tr("Cannot make the player's folder {folder}: {why}."), {{"folder", player.folder}, {"why", error}});
        return false;
    }
    keep_private(bare, 0700);
    keep_private(player.folder + NameFile, 0600);
    if (player_ids(player.folder).empty()) write_ids(player.folder, {new_player_id()});
    if (stored_name(player.folder) != player.name) {
        const std::string text = player.name + "\n";
        formats::replace_file(player.folder + NameFile,
                              {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()},
                              formats::Access::Private);
    }
    return true;
}

bool is_player_id(std::string_view text) {
    return text.size() == 16 && text.find_first_not_of("0123456789abcdef") == std::string_view::npos;
}

std::string new_player_id() {
    unsigned char bytes[8] = {};
    if (::getentropy(bytes, sizeof bytes) != 0) {
        // No randomness to be had: the time and the process tell this folder apart well enough.
        const auto now = static_cast<std::uint64_t>(std::time(nullptr)) ^ (std::uint64_t(::getpid()) << 32);
        for (int i = 0; i < 8; ++i) bytes[i] = static_cast<unsigned char>(now >> (8 * i));
    }
    static constexpr char Hex[] = "0123456789abcdef";
    std::string id;
    for (unsigned char b : bytes) id.append({Hex[b >> 4], Hex[b & 15]});
    return id;
}

std::vector<std::string> player_ids(const std::string& folder) {
    std::string text, error;
    std::vector<std::string> ids;
    if (!formats::read_small_file(folder + PlayerIdFile, 64 * 1024, text, error, formats::Links::Refuse)) return ids;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = std::min(text.find('\n', start), text.size());
        const std::string line = text.substr(start, end - start);
        if (is_player_id(line) && std::find(ids.begin(), ids.end(), line) == ids.end()) ids.push_back(line);
        start = end + 1;
    }
    return ids;
}

bool join_player_id(const std::string& folder, const std::string& id) {
    std::vector<std::string> ids = player_ids(folder);
    if (!is_player_id(id) || ids.empty()) return false;
    if (std::find(ids.begin(), ids.end(), id) != ids.end()) return true;
    ids.push_back(id);
    return write_ids(folder, ids);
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
        const std::string name = stored_name(path);
        players.push_back({name.empty() ? folder : name, path});
    }
    ::closedir(dir);
    std::sort(players.begin(), players.end(), [](const Player& a, const Player& b) { return a.name < b.name; });
    return players;
}

}  // namespace practice
