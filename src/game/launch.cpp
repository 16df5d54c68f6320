// The program's start: parse, answer --help and --version, settings, start-up, the title cycle.
#include "game/launch.hpp"

#include <sys/stat.h>

#include <cstdio>

#include "game/game_cycle.hpp"
#include "game/practice_play.hpp"
#include "game/settings.hpp"
#include "platform/host.hpp"
#include "platform/sound.hpp"
#include "platform/window_mode.hpp"
#include "practice/report.hpp"
#include "ui/guided.hpp"

namespace game {
namespace {

// The save writes the whole settings object, so another unsaved change made in memory goes to the
// file with this one.
void remember_fullscreen(bool fullscreen) {
    current_settings().fullscreen = fullscreen;
    save_current_settings();
}

}  // namespace

// The folder is checked before anything is set, so a bad --data returns with the settings file
// still unread and the window mode untouched.
std::string prepare_start(const Options& options, StartChoices& choices) {
    if (!options.data_folder.empty()) {
        struct stat info {};
        if (stat(options.data_folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode))
            return "--data: there is no folder " + options.data_folder;
        platform::set_data_folder(options.data_folder);
    }
    // This replaces the current settings with the file's, so it must run before the reads below.
    // The options are merged into other places and never written back into the settings.
    use_settings_file(settings_path());
    const Settings& settings = current_settings();
    // Both must agree: --no-music can silence saved music, but nothing here turns on music that
    // was saved as off. Guided play below is the reverse, where either one turns it on.
    choices.music = settings.music && !options.no_music;
    choices.sound = !options.no_sound;
    ui::GuidedPlay = settings.guided || options.guided;
    // --window stores a false that is present, so it beats a saved true; only an unset option
    // falls back to the saved choice.
    platform::set_window_mode({options.fullscreen.value_or(settings.fullscreen), options.scale});
    platform::set_fullscreen_listener(&remember_fullscreen);
    return "";
}

int run_program(int argc, const char* const* argv) {
    const ParsedOptions parsed = parse_options(argc, argv);
    if (parsed.error.empty() && parsed.options.help) {
        std::fputs(help_text("kelvora").c_str(), stdout);
        return 0;
    }
    if (parsed.error.empty() && parsed.options.version) {
        std::fputs(version_text().c_str(), stdout);
        return 0;
    }
    if (parsed.error.empty() && parsed.options.report)
        return practice::run_report(parsed.options.player, parsed.options.report_out);
    StartChoices choices;
    std::string error = parsed.error;
    // The parser sees one option at a time, so this rule about a pair is checked here. Each step
    // runs only while error is empty, so the first reason found is the one printed.
    if (error.empty() && !parsed.options.report_out.empty()) error = "--out is for --report";
    if (error.empty()) error = prepare_start(parsed.options, choices);
    if (!error.empty()) {
        std::fprintf(stderr, "kelvora: %s\nTry 'kelvora --help' for the options.\n", error.c_str());
        return BadOptionStatus;
    }
    choose_practice(parsed.options.mission, parsed.options.player);
    try {
        // Without a window the platform has already said why, in one line on stderr.
        if (!start_up(choices)) return 1;
        title_cycle();
    } catch (const platform::QuitRequested&) {
        // SIGTERM or SIGINT: whatever screen was showing has been left; end as from the title.
    }
    platform::FSOUND_Close();
    return 0;
}

}  // namespace game
