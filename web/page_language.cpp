// What the page asks of the game itself: the language it is in, for the records menu's commands
// (web/records_program.cpp), which write and speak in the game's language.
#include <emscripten/emscripten.h>

#include <string>

#include "ui/language.hpp"

extern "C" {

EMSCRIPTEN_KEEPALIVE const char* kelvora_language() {
    static std::string code;
    code = ui::language_in_force();
    return code.c_str();
}

}  // extern "C"
