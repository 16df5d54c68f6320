// kelvora --export and --import: a pupil's answers carried between machines and the browser,
// as a history file of their own or as xAPI statements for a learning record store.
#pragma once

#include <string>

namespace app {

// The player's answers to out (default kelvora-<name>.history, or .json for xapi), never over a
// file that is not an earlier export, never inside the players' folder. The exit status.
int run_export(const std::string& name, const std::string& out, const std::string& format,
               const std::string& home_page);

// Merges the export into the player of that name on this machine (made when new); every answer
// it already holds is counted once. The exit status.
int run_import(const std::string& file, const std::string& name);

}  // namespace app
