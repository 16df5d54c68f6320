// The adults' commands beside the game in the browser: a pupil's export and their progress
// report, and an export imported, through the very commands of the desktop's program. A program
// of its own, which the page's records menu (kelvora_records.js) loads when it is first used, so
// that the game's download carries none of it; the page copies the players' folder into its file
// system before a command and back after an import.
#include <emscripten/emscripten.h>

#include <cstdio>
#include <string>

#include "app/history_commands.hpp"
#include "app/launch.hpp"
#include "app/report_command.hpp"
#include "platform/host.hpp"
#include "practice/history_export.hpp"

extern "C" {

// The game's language (its code) for what the commands write and say, read from the program
// folder's catalogue, which the page copies to where the game has it.
EMSCRIPTEN_KEEPALIVE void kelvora_use_language(const char* program_folder, const char* code) {
    platform::set_data_folder(program_folder);
    app::start_language(code, "", "");
}

// The exit status of each command, as the desktop's program would end with.
EMSCRIPTEN_KEEPALIVE int kelvora_export(const char* player, const char* out) {
    return app::run_export(player, out, "history", "");
}

EMSCRIPTEN_KEEPALIVE int kelvora_report(const char* player, const char* out) { return app::run_report(player, out); }

// Into the player the export names (made when new).
EMSCRIPTEN_KEEPALIVE int kelvora_import(const char* file) {
    const practice::ExportHeader header = practice::read_export_header(file);
    if (!header.ok) {
        std::fprintf(stderr, "kelvora: nothing imported: %s\n", header.error.c_str());
        return 1;
    }
    return app::run_import(file, header.name);
}

}  // extern "C"
