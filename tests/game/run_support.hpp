// Whole runs of the scripted player with a look at every frame before the player acts, and
// copies of the program folder with one data file left out.
#pragma once

#include <unistd.h>
#include <filesystem>
#include <functional>
#include <string>
#include <system_error>

#include "player_bot.hpp"

namespace runs {

using Watch = bot::Watch;

// As bot::play, from the program folder given ("" keeps the build's), with the watch.
inline bot::Report play(unsigned seed, bot::Policy policy, const Watch& watch, int budget = 400000,
                        const std::string& folder = "") {
    return bot::play_watched(seed, std::move(policy), watch, budget, folder);
}

namespace fs = std::filesystem;

// The build's program folder's data files, '/' separated and relative, executables left out.
inline std::vector<std::string> data_files() {
    std::vector<std::string> files;
    const fs::path root = KELVORA_PROGRAM_DIR;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        if (!entry.is_regular_file()) continue;
        const std::string relative = entry.path().lexically_relative(root).generic_string();
        if (relative.find('/') == std::string::npos) continue;  // the programs and a screenshot
        files.push_back(relative);
    }
    std::sort(files.begin(), files.end());
    return files;
}

// A copy of the program folder's data without one file, made of hard links where the file
// system allows (plain copies otherwise); removed again when it goes out of scope.
struct FolderWithout {
    fs::path root;

    explicit FolderWithout(const std::string& left_out) {
        root = fs::temp_directory_path() / ("kelvora_without_" + std::to_string(::getpid()));
        std::error_code ignored;
        fs::remove_all(root, ignored);
        for (const auto& file : data_files()) {
            if (file == left_out) continue;
            const fs::path target = root / file;
            fs::create_directories(target.parent_path());
            std::error_code linked;
            fs::create_hard_link(fs::path(KELVORA_PROGRAM_DIR) / file, target, linked);
            if (linked) fs::copy_file(fs::path(KELVORA_PROGRAM_DIR) / file, target);
        }
        fs::create_directories(root);
    }
    ~FolderWithout() {
        std::error_code ignored;
        fs::remove_all(root, ignored);
    }
    FolderWithout(const FolderWithout&) = delete;
    FolderWithout& operator=(const FolderWithout&) = delete;
};

}  // namespace runs
