// The checks before a command writes a file of its own.
#include "app/output_files.hpp"

#include <limits.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <chrono>

#include "formats/file_write.hpp"
#include "practice/player.hpp"
#include "ui/language.hpp"

namespace app {

std::string real_folder(const std::string& folder) {
    char real[PATH_MAX];
    if (!::realpath(folder.c_str(), real)) return "";
    struct stat info {};
    return ::stat(real, &info) == 0 && S_ISDIR(info.st_mode) ? std::string(real) : "";
}

std::string folder_of(const std::string& path) {
    const auto slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string name_of(const std::string& path) {
    const auto slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool starts_with(std::string_view text, std::string_view start) { return text.substr(0, start.size()) == start; }

std::int64_t now_ms() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

std::string output_refusal(const std::string& path, const OwnKind& kind) {
    if (path.empty() || path.back() == '/')
        return ui::fill(ui::tr("\"{path}\" names a folder, not a file"), {{"path", path}});
    const std::string folder = real_folder(folder_of(path));
    if (folder.empty()) return ui::fill(ui::tr("there is no folder {folder}"), {{"folder", folder_of(path)}});
    // The pupils' own files are the game's alone: nothing of a command goes among them.
    const std::string players = real_folder(practice::players_folder());
    if (!players.empty() && (folder == players || starts_with(folder, players + "/")))
        return ui::fill(ui::tr("{path} is inside the players' folder {folder}, where only the game writes"),
                        {{"path", path}, {"folder", players}});
    if (const std::string what = formats::not_a_plain_file(path); !what.empty())
        return ui::fill(ui::tr("{path} is {what}"), {{"path", path}, {"what", what}});
    std::string start, error;
    if (!formats::read_file_start(path, kind.look, start, error))
        return error == "missing" ? "" : ui::fill(ui::tr("{file}: {why}"), {{"file", path}, {"why", error}});
    if (!kind.ours(start))
        return ui::fill(ui::tr("{path} is not {what}, and is left alone"), {{"path", path}, {"what", ui::tr(kind.what)}});
    return "";
}

}  // namespace app
