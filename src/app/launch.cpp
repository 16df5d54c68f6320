// The program's start: parse, answer --help, --version and the adults' commands, settings, the
// player's choices, start-up, the title cycle.
#include "app/launch.hpp"

#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>

#include "app/class_commands.hpp"
#include "app/history_commands.hpp"
#include "app/report_command.hpp"
#include "app/settings.hpp"
#include "game/choices.hpp"
#include "game/game_cycle.hpp"
#include "game/practice_play.hpp"
#include "platform/host.hpp"
#include "platform/input.hpp"
#include "platform/sound.hpp"
#include "platform/speech.hpp"
#include "platform/window_mode.hpp"
#include "ui/language.hpp"

namespace app {
namespace {

// What the player changes in the game is kept for the next run; an option given for this run
// alone is not, unless the player changes that very thing.
void keep_fullscreen(bool fullscreen) {
    current_settings().fullscreen = fullscreen;
    save_current_settings();
}

// The language is kept only once the player has chosen one: until then it follows the desktop.
std::string_view started_language = "en";

void keep_choices(const ui::Choices& own) {
    current_settings().guided = own.guided;
    if (own.language != started_language) current_settings().language = std::string(own.language);
    current_settings().read_aloud = own.read_aloud;
    current_settings().marks = own.marks;
    current_settings().touch_pad = own.touch_pad;
    save_current_settings();
}

void keep_music(bool on) {
    current_settings().music = on;
    save_current_settings();
}

void keep_practice(const game::PracticeMemory& chosen) {
    current_settings().last_mission = chosen.mission;
    current_settings().last_player = chosen.player;
    save_current_settings();
}

// Option over settings over default.
ui::Choices make_choices(const Options& options, const Settings& settings, std::string_view desktop) {
    ui::Choices made;
    made.guided = options.guided || settings.guided;
    start_language(options.language, settings.language, desktop);
    made.language = started_language = ui::language_in_force();
    made.read_aloud = options.read_aloud || settings.read_aloud;
    made.marks = options.marks || settings.marks;
    made.touch_pad = options.touch_pad || settings.touch_pad;
    return made;
}

}  // namespace

std::string start_language(std::string_view option, std::string_view setting, std::string_view desktop) {
    const std::string_view asked = !option.empty() ? option : !setting.empty() ? setting : desktop;
    std::string_view code = ui::shipped_language(asked);
    std::string why;
    if (code.empty() && !asked.empty() && asked != "C" && asked != "POSIX") {
        std::fprintf(stderr, "kelvora: %s\n",
                     ui::fill(ui::tr("no language \"{code}\": English is used"), {{"code", asked}}).c_str());
    }
    if (!ui::use_language(code, why)) std::fprintf(stderr, "kelvora: %s\n", why.c_str());
    return std::string(ui::language_in_force());
}

std::string_view environment_language() {
    auto value = [](const char* name) {
        const char* v = std::getenv(name);
        return std::string_view(v ? v : "");
    };
    return ui::desktop_language(value("LANGUAGE"), value("LC_ALL"), value("LC_MESSAGES"), value("LANG"));
}

std::string prepare_start(const Options& options, game::StartChoices& choices, std::string_view desktop) {
    if (!options.data_folder.empty()) {
        struct stat info {};
        if (stat(options.data_folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode))
            return ui::fill(ui::tr("--data: there is no folder {folder}"), {{"folder", options.data_folder}});
        platform::set_data_folder(options.data_folder);
    }
    use_settings_file(settings_path());
    const Settings& settings = current_settings();
    choices.music = settings.music && !options.no_music;
    choices.sound = !options.no_sound;
    game::start_with_choices(make_choices(options, settings, desktop));
    platform::set_window_mode({options.fullscreen.value_or(settings.fullscreen), options.scale});
    if (const std::string problems = platform::remap_keys(settings.keys); !problems.empty())
        std::fprintf(stderr, "kelvora: settings.toml keys: %s", problems.c_str());
    platform::set_fullscreen_listener(&keep_fullscreen);
    game::set_choices_keeper(&keep_choices);
    platform::set_speech_request_listener(&game::choose_read_aloud);
    game::set_music_keeper(&keep_music);
    game::set_practice_keeper(&keep_practice);
    return "";
}

std::optional<int> run_command(const Options& o) {
    if (!o.report && !o.class_report && !o.export_history && o.import_file.empty()) return std::nullopt;
    start_language(o.language, load_settings(settings_path()).settings.language, environment_language());
    if (o.report) return run_report(o.player, o.report_out);
    if (o.class_report) return run_class_report(o.class_folders, o.report_out);
    if (o.export_history) return run_export(o.player, o.report_out, o.export_format, o.home_page);
    return run_import(o.import_file, o.player);
}

int run_program(int argc, const char* const* argv, Commands commands) {
    ParsedOptions parsed = parse_options(argc, argv);
    if (!parsed.error.empty() || parsed.options.help) {
        // The help, and a complaint about the options, in the reader's language too.
        start_language(parsed.options.language, load_settings(settings_path()).settings.language,
                       environment_language());
        parsed = parse_options(argc, argv);
    }
    if (parsed.error.empty() && parsed.options.help) {
        std::fputs(help_text("kelvora").c_str(), stdout);
        return 0;
    }
    if (parsed.error.empty() && parsed.options.version) {
        std::fputs(version_text().c_str(), stdout);
        return 0;
    }
    if (parsed.error.empty() && commands)
        if (const std::optional<int> status = commands(parsed.options)) return *status;
    game::StartChoices choices;
    std::string error = parsed.error;
    if (error.empty() && !parsed.options.report_out.empty())
        error = ui::tr("--out is for --report, --class-report or --export");
    if (error.empty()) error = prepare_start(parsed.options, choices, environment_language());
    if (!error.empty()) {
        std::fprintf(stderr, "kelvora: %s\n%s\n", error.c_str(),
                     std::string(ui::tr("Try 'kelvora --help' for the options.")).c_str());
        return BadOptionStatus;
    }
    const Settings& settings = current_settings();
    game::choose_practice(parsed.options.mission, parsed.options.player, {settings.last_mission, settings.last_player});
    try {
        // Without a window the platform has already said why, in one line on stderr.
        if (!game::start_up(choices)) return 1;
        // The desktop's "Practice" action: the Practice page first, then the title as always.
        if (!parsed.options.practice || game::open_practice_page()) game::title_cycle();
    } catch (const platform::QuitRequested&) {
        // SIGTERM or SIGINT: whatever screen was showing has been left; a game on is recorded
        // as stopped, and the program ends as from the title.
        game::stop_practice_game();
    }
    platform::FSOUND_Close();
    return 0;
}

}  // namespace app
