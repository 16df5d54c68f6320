// settings.toml: read once at start through toml++, written whenever the player changes one.
#include "app/settings.hpp"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <type_traits>
#include <vector>

#include <toml++/toml.h>

#include "formats/file_write.hpp"
#include "formats/user_folders.hpp"
#include "formats/utf8.hpp"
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

// A TOML string, as toml++ writes one: in single quotes as it stands, unless it holds what such a
// string cannot (an apostrophe, a control character, a line separator, a byte that is not UTF-8);
// then in double quotes, with those escaped. A line break is written as "\n" on the one line.
void append_toml_string(std::string& out, std::string_view text) {
    const auto escaped_in_quotes = [](const formats::TextUnit& unit) {
        const char32_t c = unit.code;
        return (unit.length == 1 && c >= 0x80) || (c < 0x20 && c != U'\t') || c == 0x7F || c == 0x85 || c == 0x2028 ||
               c == 0x2029;
    };
    bool literal = true;
    for (std::size_t at = 0; at < text.size();) {
        const formats::TextUnit unit = formats::text_unit(text, at);
        if (unit.code == U'\'' || escaped_in_quotes(unit)) literal = false;
        at += unit.length;
    }
    if (literal) {
        out.append("'").append(text).append("'");
        return;
    }
    out += '"';
    for (std::size_t at = 0; at < text.size();) {
        const formats::TextUnit unit = formats::text_unit(text, at);
        const char32_t c = unit.code;
        if (c == U'"') out += "\\\"";
        else if (c == U'\\') out += "\\\\";
        else if (c == U'\b') out += "\\b";
        else if (c == U'\n') out += "\\n";
        else if (c == U'\f') out += "\\f";
        else if (c == U'\r') out += "\\r";
        else if (escaped_in_quotes(unit)) {
            char code[8];
            std::snprintf(code, sizeof code, "\\u%04X", unsigned(c));
            out += code;
        } else {
            out.append(text.substr(at, unit.length));
        }
        at += unit.length;
    }
    out += '"';
}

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
    // The keys in the order a TOML table keeps them, and so the order the file has always had.
    std::vector<const SettingRow*> rows;
    for (const SettingRow& row : Table) rows.push_back(&row);
    std::sort(rows.begin(), rows.end(), [](const SettingRow* a, const SettingRow* b) { return a->key < b->key; });
    std::string text =
        "# Crisis on Kelvora: the choices made in the game, kept for the next one.\n"
        "# The game writes this file; a broken one is kept aside and the defaults are used.\n";
    for (std::size_t n = 0; n < rows.size(); ++n) {
        if (n > 0) text += '\n';
        text.append(rows[n]->key).append(" = ");
        std::visit(
            [&](auto field) {
                const auto& value = settings.*field;
                using Value = std::remove_cvref_t<decltype(value)>;
                if constexpr (std::is_same_v<Value, bool>) text += value ? "true" : "false";
                else if constexpr (std::is_same_v<Value, int>) text += std::to_string(value);
                else append_toml_string(text, value);
            },
            rows[n]->field);
    }
    return text + "\n";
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
