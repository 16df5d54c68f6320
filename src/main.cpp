// The program's entry: installs the host (SDL on the desktop, the browser's in the web build) and
// hands the command line to the program's shell. The browser's game carries none of the adults'
// commands: its page runs them as a small program of their own (web/records_program.cpp).
#include "app/launch.hpp"
#if defined(__EMSCRIPTEN__)
#include "hosts/web.hpp"
#else
#include "hosts/sdl.hpp"
#endif

int main(int argc, char** argv) {
#if defined(__EMSCRIPTEN__)
    hosts::install_web_host();
    return app::run_program(argc, argv, nullptr);
#else
    hosts::install_sdl_host();
    return app::run_program(argc, argv, &app::run_command);
#endif
}
