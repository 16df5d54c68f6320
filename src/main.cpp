// The program's entry: installs the SDL host and runs the game with its command line.
#include "game/launch.hpp"
#include "platform/host_sdl.hpp"

int main(int argc, char** argv) {
    platform::install_sdl_host();
    return game::run_program(argc, argv);
}
