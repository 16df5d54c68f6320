// The option table and its parser.
#include "app/options.hpp"

#include <algorithm>
#include <charconv>
#include <vector>

#include "formats/text_mark.hpp"
#include "game/startup.hpp"
#include "ui/language.hpp"

namespace app {
namespace {

constexpr int LargestScale = 8;

std::string set_help(Options& o, std::string_view) {
    o.help = true;
    return "";
}
std::string set_version(Options& o, std::string_view) {
    o.version = true;
    return "";
}
std::string set_fullscreen(Options& o, std::string_view) {
    o.fullscreen = true;
    return "";
}
std::string set_window(Options& o, std::string_view) {
    o.fullscreen = false;
    return "";
}
std::string set_no_music(Options& o, std::string_view) {
    o.no_music = true;
    return "";
}
std::string set_no_sound(Options& o, std::string_view) {
    o.no_sound = true;
    return "";
}
std::string set_guided(Options& o, std::string_view) {
    o.guided = true;
    return "";
}
std::string set_touch_pad(Options& o, std::string_view) {
    o.touch_pad = true;
    return "";
}

std::string set_read_aloud(Options& o, std::string_view) {
    o.read_aloud = true;
    return "";
}

std::string set_marks(Options& o, std::string_view) {
    o.marks = true;
    return "";
}

std::string set_scale(Options& o, std::string_view value) {
    int n = 0;
    const auto [end, fault] = std::from_chars(value.data(), value.data() + value.size(), n);
    if (fault != std::errc{} || end != value.data() + value.size() || n < 1 || n > LargestScale)
        return ui::fill(ui::tr("--scale wants a whole number from 1 to {most}, not '{value}'"),
                        {{"most", std::to_string(LargestScale)}, {"value", value}});
    o.scale = n;
    return "";
}

std::string set_data(Options& o, std::string_view value) {
    if (value.empty()) return std::string(ui::tr("--data wants a folder"));
    o.data_folder = std::string(value);
    return "";
}

std::string set_mission(Options& o, std::string_view value) {
    if (value.empty()) return std::string(ui::tr("--mission wants a mission's name or file"));
    o.mission = std::string(value);
    return "";
}

std::string set_player(Options& o, std::string_view value) {
    if (value.empty()) return std::string(ui::tr("--player wants a name"));
    o.player = std::string(value);
    return "";
}

std::string set_report(Options& o, std::string_view) {
    o.report = true;
    return "";
}

std::string set_out(Options& o, std::string_view value) {
    if (value.empty()) return std::string(ui::tr("--out wants a file"));
    o.report_out = std::string(value);
    return "";
}

std::string set_class_report(Options& o, std::string_view) {
    o.class_report = true;
    return "";
}

std::string set_export(Options& o, std::string_view) {
    o.export_history = true;
    return "";
}

std::string set_format(Options& o, std::string_view value) {
    if (value != "history" && value != "xapi")
        return ui::fill(ui::tr("--format wants history or xapi, not '{value}'"), {{"value", value}});
    o.export_format = std::string(value);
    return "";
}

std::string set_home_page(Options& o, std::string_view value) {
    if (!value.starts_with("https://") && !value.starts_with("http://"))
        return ui::fill(ui::tr("--home-page wants the address of the school's site (https://...), not '{value}'"),
                        {{"value", value}});
    o.home_page = std::string(value);
    return "";
}

std::string set_import(Options& o, std::string_view value) {
    if (value.empty()) return std::string(ui::tr("--import wants a pupil's export file"));
    o.import_file = std::string(value);
    return "";
}

std::string set_practice(Options& o, std::string_view) {
    o.practice = true;
    return "";
}

std::string set_language(Options& o, std::string_view value) {
    if (value.empty()) return std::string(ui::tr("--lang wants a language code, such as de or pt-BR"));
    o.language = std::string(value);
    return "";
}

// To add an option: a field in Options, a setter above and a row here.
constexpr OptionRow Table[] = {
    {"--help", "", formats::N_("show this help and quit"), set_help},
    {"--version", "", formats::N_("show the version and quit"), set_version},
    {"--fullscreen", "", formats::N_("start in fullscreen (F11 or Alt+Enter switches)"), set_fullscreen},
    {"--window", "", formats::N_("start in a window"), set_window},
    {"--scale", "N", formats::N_("show the 640 x 480 frame N times larger in a window (1 to 8)"), set_scale},
    {"--no-music", "", formats::N_("start with the music off (M turns it on)"), set_no_music},
    {"--no-sound", "", formats::N_("play no sound at all"), set_no_sound},
    {"--guided", "", formats::N_("guided play for young players: numbers, hints, How to play (G on the title)"), set_guided},
    {"--read-aloud", "", formats::N_("a voice reads the questions, answers and messages (F2 says the last again)"),
     set_read_aloud},
    {"--marks", "", formats::N_("a tick beside every right answer and a cross beside every wrong one, as well as the colour"),
     set_marks},
    {"--touch-pad", "", formats::N_("show a number pad for the answers in duels (it comes by itself at the first touch)"),
     set_touch_pad},
    {"--practice", "", formats::N_("start on the Practice page: missions, players and the language (P on the title)"),
     set_practice},
    {"--lang", "CODE", formats::N_("the game's language: en, de, es, fr, pl, pt-BR or uk (the desktop's by default)"), set_language},
    {"--data", "DIR", formats::N_("read the game's data from DIR"), set_data},
    {"--mission", "NAME|FILE", formats::N_("practise with a mission: its name (see the Practice page, P) or a file"), set_mission},
    {"--player", "NAME", formats::N_("keep this player's answers for their progress report"), set_player},
    {"--report", "", formats::N_("write the player's progress report (HTML and CSV) and quit"), set_report},
    {"--out", "FILE", formats::N_("with --report, --class-report or --export: the file to write"), set_out},
    {"--class-report", "", formats::N_("write one report for a class (HTML and CSV): FOLDER... after it, or every player here"),
     set_class_report},
    {"--export", "", formats::N_("write the player's answers to one file a teacher can collect (kelvora-NAME.history)"), set_export},
    {"--format", "FORMAT", formats::N_("with --export: history (the default) or xapi (xAPI statements, JSON)"), set_format},
    {"--home-page", "URL", formats::N_("with --format xapi: the school's address the pupils' accounts belong to"), set_home_page},
    {"--import", "FILE", formats::N_("merge a pupil's export into the player given with --player"), set_import},
};

const OptionRow* find_row(std::string_view name) {
    for (const OptionRow& row : Table)
        if (row.name == name) return &row;
    if (name == "-h") return &Table[0];
    return nullptr;
}

}  // namespace

std::span<const OptionRow> option_table() { return Table; }

ParsedOptions parse_options(std::span<const std::string_view> arguments) {
    ParsedOptions parsed;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        std::string_view argument = arguments[i];
        std::string_view name = argument;
        std::optional<std::string_view> value;
        if (const std::size_t equals = argument.find('='); argument.starts_with("--") && equals != argument.npos) {
            name = argument.substr(0, equals);
            value = argument.substr(equals + 1);
        }
        const OptionRow* row = find_row(name);
        // The class report's folders follow it.
        if (!row && parsed.options.class_report && !argument.starts_with("-")) {
            parsed.options.class_folders.emplace_back(argument);
            continue;
        }
        if (!row) {
            parsed.error = argument.starts_with("-")
                               ? ui::fill(ui::tr("unknown option '{option}'"), {{"option", name}})
                               : ui::fill(ui::tr("unexpected argument '{argument}'"), {{"argument", argument}});
            return parsed;
        }
        if (row->value_name.empty()) {
            if (value) {
                parsed.error = ui::fill(ui::tr("{option} takes no value"), {{"option", row->name}});
                return parsed;
            }
        } else if (!value) {
            if (i + 1 >= arguments.size()) {
                parsed.error = ui::fill(ui::tr("{option} wants {value}"), {{"option", row->name}, {"value", row->value_name}});
                return parsed;
            }
            value = arguments[++i];
        }
        if (std::string error = row->apply(parsed.options, value.value_or("")); !error.empty()) {
            parsed.error = std::move(error);
            return parsed;
        }
    }
    return parsed;
}

ParsedOptions parse_options(int argc, const char* const* argv) {
    std::vector<std::string_view> arguments;
    for (int i = 1; i < argc; ++i) arguments.emplace_back(argv[i]);
    return parse_options(arguments);
}

std::string help_text(std::string_view program) {
    std::string text = ui::fill(ui::tr("Usage: {program} [OPTION]..."), {{"program", program}}) + "\n" +
                       ui::fill(ui::tr("{title}: a turn-based tactics game that practises arithmetic."),
                                {{"title", game::GameTitle}}) +
                       "\n\n" + std::string(ui::tr("Options:")) + "\n";
    std::size_t widest = 0;
    for (const OptionRow& row : Table)
        widest = std::max(widest, row.name.size() + (row.value_name.empty() ? 0 : row.value_name.size() + 1));
    for (const OptionRow& row : Table) {
        std::string left = "  ";
        left += row.name;
        if (!row.value_name.empty()) left.append(" ").append(row.value_name);
        left.resize(widest + 4, ' ');
        text += left + std::string(ui::tr(row.help)) + "\n";
    }
    text += "\n" +
            std::string(ui::tr("Settings (music, fullscreen, guided play, read aloud, the number pad) are kept in "
                               "$XDG_CONFIG_HOME/kelvora/settings.toml;\nscreenshots (s) go to the pictures folder, "
                               "under Kelvora/. See kelvora(6).")) +
            "\n";
    return text;
}

std::string version_text() { return "Crisis on Kelvora " KELVORA_VERSION "\n"; }

}  // namespace app
