// What the page around the frame asks of the game in the browser: a pupil's export and their
// progress report, and an export imported, through the very commands of the desktop's program.
#include <emscripten/emscripten.h>

#include <cstdio>
#include <string>

#include "app/history_commands.hpp"
#include "app/report_command.hpp"
#include "practice/history_export.hpp"

extern "C" {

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
