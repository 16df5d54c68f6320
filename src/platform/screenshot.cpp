// Screenshot places in order, each written through a temporary file and a rename.
#include "platform/screenshot.hpp"

#include <unistd.h>

#include <cstdio>

#include "formats/file_write.hpp"
#include "formats/user_folders.hpp"
#include "platform/graphics.hpp"
#include "platform/host.hpp"

namespace platform {

std::string screenshot_stem(std::time_t now) {
    std::tm local{};
    localtime_r(&now, &local);
    char stem[64];
    std::strftime(stem, sizeof stem, "kelvora-%Y-%m-%d-%H%M%S", &local);
    return stem;
}

std::vector<std::string> screenshot_folders() {
    std::vector<std::string> folders;
    if (const std::string pictures = formats::pictures_folder(); !pictures.empty())
        folders.push_back(pictures + "/Kelvora");
    if (const std::string data = formats::data_home(); !data.empty()) folders.push_back(data + "/kelvora");
    return folders;
}

bool program_folder_takes_screenshots() {
    const std::string folder = data_folder();
    if (folder.ends_with("/share/kelvora/") || folder.ends_with("/share/games/kelvora/")) return false;
    return access(folder.c_str(), W_OK) == 0;
}

ScreenshotOutcome save_screenshot(std::time_t now) {
    const std::vector<std::uint8_t> data = screen_bmp();
    ScreenshotOutcome outcome;
    if (program_folder_takes_screenshots()) {
        const formats::WriteOutcome written = formats::replace_file(program_path(ProgramFolderScreenshot), data, formats::Access::Shared);
        outcome.path = written.path;
        if (written.ok) {
            outcome.saved = true;
            return outcome;
        }
        outcome.error = written.error;
        std::fprintf(stderr, "kelvora: the screenshot could not be written as %s (%s)\n", written.path.c_str(),
                     written.error.c_str());
    }
    const std::vector<std::string> folders = screenshot_folders();
    if (folders.empty() && outcome.error.empty()) outcome.error = "there is no pictures folder";
    std::string first_error;
    for (const std::string& folder : folders) {
        formats::WriteOutcome written;
        if (std::string error = formats::make_folders(folder, formats::Access::Shared); !error.empty()) {
            written.path = folder;
            written.error = error;
        } else {
            written = formats::create_new_file(folder, screenshot_stem(now), ".bmp", data, formats::Access::Shared);
        }
        if (written.ok) {
            outcome.saved = true;
            outcome.path = written.path;  // the error says why the program folder was passed over
            return outcome;
        }
        std::fprintf(stderr, "kelvora: the screenshot could not be written in %s (%s)\n", folder.c_str(),
                     written.error.c_str());
        if (first_error.empty()) {
            first_error = written.error;
            outcome.path = folder;
        }
    }
    if (!first_error.empty()) outcome.error = first_error;
    return outcome;
}

}  // namespace platform
