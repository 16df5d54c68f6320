// From the command line and the settings file to a running game, or to a command that is not a
// game (--help, --version, --report).
#pragma once

#include <optional>

#include "app/options.hpp"
#include "game/startup.hpp"

namespace app {

// Reads the settings file, lets the options override it for this run (they are not saved), sets
// the data folder, the window mode and the player's choices, installs the keepers that write
// what the player changes back to the settings, and says what start_up should do. "" or the
// reason the options cannot be used (then nothing is started).
// The desktop's language (ui::desktop_language) counts after the option and the settings; the
// tests leave it English whatever the machine's locale.
std::string prepare_start(const Options& options, game::StartChoices& choices, std::string_view desktop = "en");

// Puts in force the language asked for: the option, else the settings', else the desktop's.
// An unknown code or an unusable catalogue is one line on stderr, and English. Returns the code.
std::string start_language(std::string_view option, std::string_view setting, std::string_view desktop);
// The desktop's language from this process's environment.
std::string_view environment_language();

// The adults' commands a command line may ask for in place of a game (--report, --class-report,
// --export, --import), in the language of the option, the settings or the desktop: the exit
// status, or nothing when the options ask for none of them.
std::optional<int> run_command(const Options& options);
using Commands = std::optional<int> (*)(const Options& options);

// The whole program after the host is installed: options, help, settings, then the command the
// options ask for (commands: run_command; null where the program carries no commands, as in the
// browser, whose page has them as a program of their own) or the game. Returns the exit status.
int run_program(int argc, const char* const* argv, Commands commands);

}  // namespace app
