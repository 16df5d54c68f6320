// The screenshot: where it goes and writing it so that no file is ever lost.
#pragma once

#include <ctime>
#include <string>
#include <vector>

namespace platform {

// The file the rules keep in the program's folder.
inline constexpr const char* ProgramFolderScreenshot = "screen.bmp";

struct ScreenshotOutcome {
    bool saved = false;
    std::string path;   // where it went (saved), or the last place tried
    std::string error;  // why it was not saved, or why the program's folder was passed over
};

// The frame as a BMP: screen.bmp in the program's folder when the game runs from a folder of
// its own it may write to (not an installed game); otherwise, or when that fails, a new
// time-stamped file in the pictures folder's Kelvora/, else in the data home's kelvora/. Never
// replaces anything but a screen.bmp that is a plain file; a failed write leaves it whole.
ScreenshotOutcome save_screenshot(std::time_t now);

// "kelvora-2026-12-18-101500", local time.
std::string screenshot_stem(std::time_t now);
// The folders a time-stamped screenshot may go to, in order ("" entries left out).
std::vector<std::string> screenshot_folders();
// True when the program's folder takes the screenshot: a folder we may write to, not an
// installed game's share/kelvora/ or share/games/kelvora/.
bool program_folder_takes_screenshots();

}  // namespace platform
