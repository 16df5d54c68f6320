// From the command line and the settings file to a running game.
#pragma once

#include "game/options.hpp"
#include "game/startup.hpp"

namespace game {

// Reads the settings file, lets the options override it for this run (they are not saved), sets
// the data folder and the window mode, and says what start_up should do. "" or the reason the
// options cannot be used (then nothing is started).
std::string prepare_start(const Options& options, StartChoices& choices);

// The whole program after the host is installed: options, help, settings, the game. Returns
// the exit status.
int run_program(int argc, const char* const* argv);

}  // namespace game
