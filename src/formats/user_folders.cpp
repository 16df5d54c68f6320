// Base directories from the environment; the pictures folder from user-dirs.dirs.
#include "formats/user_folders.hpp"

#include <sys/stat.h>

#include <cstdlib>
#include <string_view>

#include "formats/file_write.hpp"

namespace formats {
namespace {

std::string absolute_variable(const char* name) {
    const char* value = std::getenv(name);
    if (!value || value[0] != '/') return "";  // relative values are to be ignored
    std::string folder(value);
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    return folder;
}

std::string under_home(const char* relative) {
    const std::string home = home_folder();
    return home.empty() ? "" : home + "/" + relative;
}

bool is_folder(const std::string& path) {
    struct stat info {};
    return !path.empty() && stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// A value of user-dirs.dirs: "$HOME/Pictures" or "/absolute/path", quoted.
std::string expand_user_dir(std::string_view value) {
    if (value.size() < 2 || value.front() != '"' || value.back() != '"') return "";
    value = value.substr(1, value.size() - 2);
    std::string folder;
    if (value.starts_with("$HOME")) {
        const std::string home = home_folder();
        if (home.empty()) return "";
        folder = home + std::string(value.substr(5));
    } else if (value.starts_with("/")) {
        folder = std::string(value);
    } else {
        return "";
    }
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    // A pictures folder that is the home itself means there is none.
    return folder == home_folder() ? "" : folder;
}

std::string pictures_from_user_dirs() {
    const std::string config = config_home();
    if (config.empty()) return "";
    std::string text, error;
    if (!read_small_file(config + "/user-dirs.dirs", 64 * 1024, text, error)) return "";
    std::string_view rest = text;
    std::string found;
    while (!rest.empty()) {
        const std::size_t end = rest.find('\n');
        std::string_view line = rest.substr(0, end);
        rest = end == rest.npos ? std::string_view{} : rest.substr(end + 1);
        while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);
        while (!line.empty() && (line.back() == ' ' || line.back() == '\t' || line.back() == '\r'))
            line.remove_suffix(1);
        constexpr std::string_view Key = "XDG_PICTURES_DIR=";
        if (line.starts_with(Key)) found = expand_user_dir(line.substr(Key.size()));
    }
    return found;
}

}  // namespace

std::string home_folder() { return absolute_variable("HOME"); }

std::string home_shortened(const std::string& path) {
    const std::string home = home_folder();
    if (home.empty() || home == "/" || !path.starts_with(home + "/")) return path;
    std::string shortened = "~";
    shortened.append(path, home.size());
    return shortened;
}

std::string config_home() {
    const std::string folder = absolute_variable("XDG_CONFIG_HOME");
    return folder.empty() ? under_home(".config") : folder;
}

std::string data_home() {
    const std::string folder = absolute_variable("XDG_DATA_HOME");
    return folder.empty() ? under_home(".local/share") : folder;
}

std::string pictures_folder() {
    if (std::string folder = absolute_variable("XDG_PICTURES_DIR"); !folder.empty()) return folder;
    if (std::string folder = pictures_from_user_dirs(); !folder.empty()) return folder;
    const std::string fallback = under_home("Pictures");
    return is_folder(fallback) ? fallback : "";
}

}  // namespace formats
