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
#include "ui/language.hpp"

namespace app {
namespace {

constexpr SettingRow Table[] = {
    {"music", &Settings::music},
    {"fullscreen", &Settings::fullscreen},
    {"guided", &Settings::guided},
    {"read_aloud", &Settings::read_aloud},
    {"marks", &Settings::marks},
    {"keys", &Settings::keys},
    {"touch_pad", &Settings::touch_pad},
    {"last_mission", &Settings::last_mission},
    {"last_player", &Settings::last_player},
    {"language", &Settings::language},
};

constexpr std::size_t LargestFile = 64 * 1024;

struct Current {
    Settings settings;
    Settings saved;
    std::string path;
    bool failure_said = false;
};
Current current;

std::string_view kind_name(bool Settings::*) { return ui::tr("true or false"); }
std::string_view kind_name(int Settings::*) { return ui::tr("a whole number"); }
std::string_view kind_name(std::string Settings::*) { return ui::tr("a quoted text"); }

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
            load.problems.push_back(ui::fill(ui::tr("the settings file {file} cannot be read ({why}); using the "
                                                    "defaults, and keeping no change over it"),
                                             {{"file", path}, {"why", error}}));
            load.keep_off = true;
        }
        return load;
    }
    toml::table table;
    try {
        table = toml::parse(text, path);
    } catch (const toml::parse_error& fault) {
        const formats::WriteOutcome aside = formats::move_aside(path, ".broken");
        const std::string line = ui::fill(
            aside.ok ? ui::tr("the settings file {file} is broken (line {line}: {fault}); kept as {aside}, using the "
                              "defaults")
                     : ui::tr("the settings file {file} is broken (line {line}: {fault}); using the defaults, and "
                              "keeping no change over it (it could not be kept aside: {why})"),
            {{"file", path},
             {"line", std::to_string(fault.source().begin.line)},
             {"fault", fault.description()},
             {"aside", aside.path},
             {"why", aside.error}});
        load.problems.push_back(line);
        load.keep_off = !aside.ok;
        if (aside.ok) {
            if (std::string saved = save_settings(path, load.settings); !saved.empty())
                load.problems.push_back(ui::fill(ui::tr("the settings file {file} cannot be written ({why})"),
                                                 {{"file", path}, {"why", saved}}));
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
                    load.problems.push_back(ui::fill(ui::tr("the settings file {file}: {key} should be {kind}; using its default"),
                                                     {{"file", path}, {"key", row.key}, {"kind", kind_name(field)}}));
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
    if (path.empty()) return std::string(ui::tr("no folder to keep it in"));
    if (std::string error = formats::make_folders(folder_of(path), formats::Access::Private); !error.empty())
        return error;
    // A settings file linked from elsewhere (a folder of dotfiles) is replaced where it lives.
    std::error_code fault;
    std::string target = path;
    if (std::filesystem::is_symlink(path, fault)) {
        const auto real = std::filesystem::canonical(path, fault);
        if (fault) return std::string(ui::tr("it is a link to nowhere"));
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
            std::fprintf(stderr, "kelvora: %s\n",
                         ui::fill(ui::tr("the settings file {file} cannot be written ({why})"),
                                  {{"file", current.path}, {"why", error}})
                             .c_str());
        current.failure_said = true;
        return;
    }
    current.saved = current.settings;
}

}  // namespace app
