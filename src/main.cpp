// The program's entry: installs the host (SDL on the desktop, the browser's in the web build) and
// runs the game with its command line.
#include "game/launch.hpp"
#if defined(__EMSCRIPTEN__)
#include "platform/host_web.hpp"
#else
#include "platform/host_sdl.hpp"
#endif

int main(int argc, char** argv) {
#if defined(__EMSCRIPTEN__)
    platform::install_web_host();
#else
    platform::install_sdl_host();
#endif
    return game::run_program(argc, argv);
}
