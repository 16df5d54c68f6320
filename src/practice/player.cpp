// Player names, their folders, and the list of players.
#include "practice/player.hpp"
#include "ui/language.hpp"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cctype>
#include <cstdint>
#include <cstring>
#include <ctime>

#include "formats/file_write.hpp"
#include "formats/unicode.hpp"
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

bool starts_mark(std::string_view text, std::size_t at) {
    char32_t code = 0;
    return formats::next_code_point(text, at, code) && formats::char_class(code) == formats::CharClass::Mark;
}

// What makes two names one player: the cleaned name, case folded, composed again.
std::string name_key(std::string_view name) { return formats::to_nfc(formats::fold_case(clean_player_name(name))); }

// The name's ASCII letters and digits, lower case, Latin letters without their accents, every
// other run one '-': an older game's folder for every ASCII name.
std::string ascii_slug(std::string_view clean) {
    std::string slug;
    bool dash = false;
    char32_t code = 0;
    for (std::size_t at = 0; at < clean.size();) {
        formats::next_code_point(clean, at, code);
        if (formats::char_class(code) == formats::CharClass::Mark) continue;  // on the letter before it
        const char32_t base = formats::base_character(code);
        const bool plain = (base >= 'a' && base <= 'z') || (base >= 'A' && base <= 'Z') || (base >= '0' && base <= '9');
        if (!plain) {
            dash = true;
            continue;
        }
        if (dash && !slug.empty()) slug += '-';
        dash = false;
        slug += static_cast<char>(std::tolower(static_cast<int>(base)));
    }
    return slug;
}

// FNV-1a over the name's key: 8 hex digits that stay the same for the same name on every system.
std::string name_hash(std::string_view name) {
    std::uint32_t hash = 2166136261u;
    for (const unsigned char c : name_key(name)) hash = (hash ^ c) * 16777619u;
    static constexpr char Hex[] = "0123456789abcdef";
    std::string digits;
    for (int shift = 28; shift >= 0; shift -= 4) digits += Hex[(hash >> shift) & 15];
    return digits;
}

// The folders a player of this name may have, in the order they are given out.
std::vector<std::string> folder_choices(std::string_view name) {
    std::vector<std::string> folders;
    if (!is_player_name(name)) return folders;
    const std::string clean = clean_player_name(name);
    const std::string slug = ascii_slug(clean);
    const bool ascii = std::all_of(clean.begin(), clean.end(), [](char c) { return (c & 0x80) == 0; });
    const bool has_letter = std::any_of(slug.begin(), slug.end(), [](char c) { return c >= 'a' && c <= 'z'; });
    const std::string hashed = (ascii || has_letter ? slug : std::string("player")) + "-" + name_hash(name);
    if (ascii || has_letter) folders.push_back(slug);
    folders.push_back(hashed);
    // Two names whose 8 digits are the same still never share a folder.
    for (int n = 2; n <= 9; ++n) folders.push_back(hashed + "-" + std::to_string(n));
    return folders;
}

}  // namespace

std::string clean_player_name(std::string_view name) {
    std::string kept;
    bool space = false;  // a space waits for the next character kept
    bool on_character = false;  // a mark may follow: it sits on the character kept before it
    char32_t code = 0;
    for (std::size_t at = 0; at < name.size();) {
        if (!formats::next_code_point(name, at, code)) continue;
        const formats::CharClass kind = formats::char_class(code);
        if (code == ' ' || kind == formats::CharClass::Space) {
            space = !kept.empty();
            on_character = false;
            continue;
        }
        if (kind == formats::CharClass::Mark) {
            if (on_character) formats::append_utf8(kept, code);
            continue;
        }
        const bool ascii_shown = code > 32 && code < 127;
        on_character = ascii_shown || kind == formats::CharClass::Letter || kind == formats::CharClass::Digit ||
                       formats::is_name_punctuation(code);
        if (!on_character) continue;
        if (space) kept += ' ';
        space = false;
        formats::append_utf8(kept, code);
    }
    // Composed first, so that the limit counts the characters a reader sees.
    const std::string composed = formats::to_nfc(kept);
    std::string clean;
    std::size_t count = 0;
    for (std::size_t at = 0; at < composed.size();) {
        std::size_t end = at;
        std::size_t codes = 0;
        do {
            formats::next_code_point(composed, end, code);
            ++codes;
        } while (end < composed.size() && starts_mark(composed, end));
        if (count + codes > PlayerNameLimit) break;
        clean.append(composed, at, end - at);
        count += codes;
        at = end;
    }
    while (!clean.empty() && clean.back() == ' ') clean.pop_back();
    return clean;
}

bool is_player_name(std::string_view name) {
    const std::string clean = clean_player_name(name);
    char32_t code = 0;
    for (std::size_t at = 0; at < clean.size();) {
        formats::next_code_point(clean, at, code);
        const formats::CharClass kind = formats::char_class(code);
        if (kind == formats::CharClass::Letter || kind == formats::CharClass::Digit) return true;
    }
    return false;
}

bool same_player_name(std::string_view a, std::string_view b) { return name_key(a) == name_key(b); }

std::string player_folder_name(std::string_view name) {
    const std::vector<std::string> folders = folder_choices(name);
    return folders.empty() ? "" : folders[0];
}

bool is_player_folder_name(std::string_view folder) {
    if (folder.empty() || folder.size() > 64 || folder.front() == '-' || folder.back() == '-') return false;
    for (std::size_t i = 0; i < folder.size(); ++i) {
        const char c = folder[i];
        const bool plain = (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
        if (!plain && !(c == '-' && folder[i - 1] != '-')) return false;
    }
    return true;
}

std::string own_data_folder() {
    const std::string data = formats::data_home();
    return data.empty() ? "" : data + "/kelvora/";
}

std::string players_folder() {
    const std::string data = own_data_folder();
    return data.empty() ? "" : data + "players/";
}

namespace {

enum class Claim { Missing, Ours, Unnamed, Theirs, NotAFolder };

// Whose the folder at path (no trailing '/') is, for the player of this name.
Claim claim_of(const std::string& path, std::string_view folder, std::string_view name, std::string& kind) {
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0) return Claim::Missing;  // making it says what is in the way
    if (!S_ISDIR(info.st_mode)) {
        kind = formats::not_a_plain_file(path);
        if (kind.empty()) kind = "a file";
        return Claim::NotAFolder;
    }
    const std::string stored = stored_name(path + "/");
    if (!stored.empty()) return same_player_name(stored, name) ? Claim::Ours : Claim::Theirs;
    // An older game's folder without its name: the player whose name folds to the folder's own.
    return name_key(name) == folder ? Claim::Unnamed : Claim::Theirs;
}

std::string joined(const std::string& root, const std::string& folder) {
    return root + (root.back() == '/' ? "" : "/") + folder;
}

}  // namespace

bool find_player(std::string_view name, const std::string& root, Player& player) {
    if (root.empty() || !formats::is_valid_utf8(name)) return false;
    for (const std::string& folder : folder_choices(name)) {
        std::string kind;
        const Claim claim = claim_of(joined(root, folder), folder, name, kind);
        if (claim == Claim::Ours || claim == Claim::Unnamed) {
            player.folder = joined(root, folder) + "/";
            player.name = stored_name(player.folder);
            if (player.name.empty()) player.name = clean_player_name(name);
            return true;
        }
    }
    return false;
}

std::string folder_name_of(const Player& player) {
    const std::string bare = player.folder.substr(0, player.folder.find_last_not_of('/') + 1);
    return bare.substr(bare.find_last_of('/') + 1);
}

bool open_player(std::string_view name, const std::string& root, Player& player, std::string& why) {
    // Bytes that are no UTF-8 (a name from a terminal in another encoding) are refused, not
    // dropped: "Zo\xEB" must not become the player "Zo".
    if (!formats::is_valid_utf8(name)) {
        why = ui::tr("A player's name must be UTF-8 text; this one has bytes that are not.");
        return false;
    }
    player.name = clean_player_name(name);
    const std::vector<std::string> folders = folder_choices(name);
    if (folders.empty()) {
        why = ui::tr("A player's name needs at least one letter or digit.");
        return false;
    }
    if (root.empty()) {
        why = ui::tr("There is no home folder to keep players in.");
        return false;
    }
    // The player's own folder, wherever it is among the folders the name may have; else the
    // first one free. A folder another name holds is passed over, never shared.
    std::string chosen;
    bool made = false;
    for (int pass = 0; pass < 2 && chosen.empty(); ++pass) {
        for (const std::string& folder : folders) {
            const std::string path = joined(root, folder);
            std::string kind;
            const Claim claim = claim_of(path, folder, name, kind);
            if (claim == Claim::NotAFolder) {
                why = ui::fill(ui::tr("The player's folder {folder} is {kind}, not a folder; it is not used."),
                               {{"folder", path}, {"kind", kind}});
                return false;
            }
            if (claim == Claim::Ours || (pass == 1 && claim == Claim::Unnamed)) {
                chosen = path;
                break;
            }
            if (pass == 0 || claim != Claim::Missing) continue;
            if (const std::string error = formats::make_folders(root, formats::Access::Private); !error.empty()) {
                why = ui::fill(ui::tr("Cannot make the player's folder {folder}: {why}."), {{"folder", path + "/"}, {"why", error}});
                return false;
            }
            // Made here and now, or another game made it a moment ago: then it is looked at again.
            if (::mkdir(path.c_str(), 0700) == 0) {
                chosen = path;
                made = true;
                break;
            }
            if (errno != EEXIST) {
                why = ui::fill(ui::tr("Cannot make the player's folder {folder}: {why}."),
                               {{"folder", path + "/"}, {"why", std::strerror(errno)}});
                return false;
            }
            if (claim_of(path, folder, name, kind) == Claim::Ours) {
                chosen = path;
                break;
            }
        }
    }
    if (chosen.empty()) {
        why = ui::fill(ui::tr("Every folder for the name {name} is another player's."), {{"name", player.name}});
        return false;
    }
    player.folder = chosen + "/";
    keep_private(chosen, 0700);
    keep_private(player.folder + NameFile, 0600);
    if (stored_name(player.folder) != player.name) {
        const std::string text = player.name + "\n";
        const bool kept = formats::replace_file(player.folder + NameFile,
                                                {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()},
                                                formats::Access::Private)
                              .ok;
        // Without its name a new folder would be anyone's whose name folds to the folder's.
        if (!kept && made) {
            ::rmdir(chosen.c_str());
            why = "Cannot write the player's name in " + player.folder + ".";
            return false;
        }
    }
    if (player_ids(player.folder).empty()) write_ids(player.folder, {new_player_id()});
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
        if (!is_player_folder_name(folder)) continue;
        const std::string path = joined(root, folder) + "/";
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
