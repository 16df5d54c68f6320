// The player's settings: what they chose in the game, kept between games in settings.toml in
// the config home's kelvora/ folder.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace app {

// Everything the file can hold, at the values a first game has.
struct Settings {
    bool music = true;
    bool fullscreen = false;
    bool guided = false;       // switched on the title menu (G)
    bool read_aloud = false;   // switched on the Practice page
    bool marks = false;        // ticks and crosses beside right and wrong, switched on the Practice page
    std::string keys;          // remapped keys, "ArrowUp=KeyW Enter=KeyJ": written by hand, never by the game
    bool touch_pad = false;    // the duels' number pad from the start (it comes anyway at the first touch)
    std::string last_mission;  // the mission file chosen last, "" for the standard game
    std::string last_player;   // the player chosen last, "" for none
    std::string language;      // chosen on the Practice page; "": the desktop's
    bool operator==(const Settings&) const = default;
};

// One key of the file. To add a setting: a field above and a row in the table.
struct SettingRow {
    std::string_view key;
    std::variant<bool Settings::*, int Settings::*, std::string Settings::*> field;
};
std::span<const SettingRow> setting_table();

// <config home>/kelvora/settings.toml; "" when there is no home to keep it in.
std::string settings_path();

struct SettingsLoad {
    Settings settings;
    std::vector<std::string> problems;  // one line each, for stderr
    bool keep_off = false;              // a file is there that must not be written over this run
};
// A missing file gives the defaults quietly. A file that is not TOML is kept beside it as
// settings.toml.broken (never replaced) and the defaults are used; a key of the wrong kind
// keeps its default. A file that cannot be read, or not kept aside, is never written over in
// this run (keep_off). Never fails.
SettingsLoad load_settings(const std::string& path);
// The file's text, as save_settings writes it.
std::string settings_text(const Settings& settings);
// Writes the file (and its folder) safely; "" or why it could not.
std::string save_settings(const std::string& path, const Settings& settings);

// The running game's settings. Until use_settings_file is called (as main does) nothing is read
// or written, so tests never see the player's own file.
Settings& current_settings();
void use_settings_file(const std::string& path);
// Saves current_settings() when a file is in use and they changed; a failure is said on stderr
// once, and the game goes on.
void save_current_settings();

}  // namespace app
