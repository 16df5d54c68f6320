// The user's own folders, as the desktop's base-directory and user-directory rules name them.
// Each is read from the environment when asked, so tests can point them at scratch folders.
#pragma once

#include <string>

namespace formats {

// $XDG_CONFIG_HOME, else ~/.config; "" when neither can be known. No trailing '/'.
std::string config_home();
// $XDG_DATA_HOME, else ~/.local/share.
std::string data_home();
// The pictures folder: XDG_PICTURES_DIR from the environment or from user-dirs.dirs in the
// config home, else ~/Pictures when that folder exists; "" when there is none.
std::string pictures_folder();
// $HOME, or "".
std::string home_folder();
// The path with the home folder written as "~" (for showing the player).
std::string home_shortened(const std::string& path);

}  // namespace formats
