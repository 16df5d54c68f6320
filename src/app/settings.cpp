// settings.toml through toml++: read once at start, written whenever the player changes one.
#include "app/settings.hpp"

#include <climits>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <sstream>
#include <type_traits>

#include <toml++/toml.h>

#include "formats/file_write.hpp"
#include "formats/user_folders.hpp"

namespace app {
namespace {

constexpr SettingRow Table[] = {
    {"music", &Settings::music},
    {"fullscreen", &Settings::fullscreen},
    {"guided", &Settings::guided},
    {"touch_pad", &Settings::touch_pad},
    {"last_mission", &Settings::last_mission},
    {"last_player", &Settings::last_player},
};

constexpr std::size_t LargestFile = 64 * 1024;

struct Current {
    Settings settings;
    Settings saved;
    std::string path;
    bool failure_said = false;
};
Current current;

const char* kind_name(bool Settings::*) { return "true or false"; }
const char* kind_name(int Settings::*) { return "a whole number"; }
const char* kind_name(std::string Settings::*) { return "a quoted text"; }

template <typename Value>
std::optional<Value> exact_value(const toml::node& node) {
    if constexpr (std::is_same_v<Value, int>) {
        const auto value = node.value_exact<std::int64_t>();
        if (value && *value >= INT_MIN && *value <= INT_MAX) return int(*value);
        return std::nullopt;
    } else {
        return node.value_exact<Value>();
    }
}

std::string folder_of(const std::string& path) { return path.substr(0, path.rfind('/')); }

}  // namespace

std::span<const SettingRow> setting_table() { return Table; }

std::string settings_path() {
    const std::string config = formats::config_home();
    return config.empty() ? "" : config + "/kelvora/settings.toml";
}

SettingsLoad load_settings(const std::string& path) {
    SettingsLoad load;
    std::string text, error;
    if (!formats::read_small_file(path, LargestFile, text, error)) {
        if (error != "missing") {
            load.problems.push_back("the settings file " + path + " cannot be read (" + error +
                                    "); using the defaults, and keeping no change over it");
            load.keep_off = true;
        }
        return load;
    }
    toml::table table;
    try {
        table = toml::parse(text, path);
    } catch (const toml::parse_error& fault) {
        std::string line = "the settings file " + path + " is broken (line " +
                           std::to_string(fault.source().begin.line) + ": " + std::string(fault.description()) + ")";
        const formats::WriteOutcome aside = formats::move_aside(path, ".broken");
        line += aside.ok ? "; kept as " + aside.path + ", using the defaults"
                         : "; using the defaults, and keeping no change over it (it could not be kept aside: " +
                               aside.error + ")";
        load.problems.push_back(line);
        load.keep_off = !aside.ok;
        if (aside.ok) {
            if (std::string saved = save_settings(path, load.settings); !saved.empty())
                load.problems.push_back("the settings file " + path + " cannot be written (" + saved + ")");
        }
        return load;
    }
    for (const SettingRow& row : Table) {
        const toml::node* node = table.get(row.key);
        if (!node) continue;
        std::visit(
            [&](auto field) {
                using Value = std::remove_reference_t<decltype(load.settings.*field)>;
                if (auto value = exact_value<Value>(*node)) load.settings.*field = *value;
                else
                    load.problems.push_back("the settings file " + path + ": " + std::string(row.key) + " should be " +
                                            kind_name(field) + "; using its default");
            },
            row.field);
    }
    return load;
}

std::string settings_text(const Settings& settings) {
    toml::table table;
    for (const SettingRow& row : Table)
        std::visit([&](auto field) { table.insert_or_assign(row.key, settings.*field); }, row.field);
    std::ostringstream text;
    text << "# Crisis on Kelvora: the choices made in the game, kept for the next one.\n"
         << "# The game writes this file; a broken one is kept aside and the defaults are used.\n"
         << table << "\n";
    return text.str();
}

std::string save_settings(const std::string& path, const Settings& settings) {
    if (path.empty()) return "no folder to keep it in";
    if (std::string error = formats::make_folders(folder_of(path), formats::Access::Private); !error.empty())
        return error;
    // A settings file linked from elsewhere (a folder of dotfiles) is replaced where it lives.
    std::error_code fault;
    std::string target = path;
    if (std::filesystem::is_symlink(path, fault)) {
        const auto real = std::filesystem::canonical(path, fault);
        if (fault) return "it is a link to nowhere";
        target = real.string();
    }
    const std::string text = settings_text(settings);
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
    const formats::WriteOutcome outcome = formats::replace_file(target, {bytes, text.size()}, formats::Access::Private);
    return outcome.ok ? "" : outcome.error;
}

Settings& current_settings() { return current.settings; }

void use_settings_file(const std::string& path) {
    current = Current{};
    current.path = path;
    if (path.empty()) return;
    SettingsLoad load = load_settings(path);
    for (const std::string& problem : load.problems) std::fprintf(stderr, "kelvora: %s\n", problem.c_str());
    current.settings = current.saved = load.settings;
    // A file the game could not read, nor keep aside, is the player's: it is never written over.
    if (load.keep_off) current.path.clear();
}

void save_current_settings() {
    if (current.path.empty() || current.settings == current.saved) return;
    if (std::string error = save_settings(current.path, current.settings); !error.empty()) {
        if (!current.failure_said)
            std::fprintf(stderr, "kelvora: the settings file %s cannot be written (%s)\n", current.path.c_str(),
                         error.c_str());
        current.failure_said = true;
        return;
    }
    current.saved = current.settings;
}

}  // namespace app
