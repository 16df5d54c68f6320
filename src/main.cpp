// The program's entry: installs the SDL host, starts the game and runs the title cycle until the
// player quits.
#include "game/game_cycle.hpp"
#include "game/startup.hpp"
#include "platform/host_sdl.hpp"
#include "platform/sound.hpp"

int main() {
    platform::install_sdl_host();
    // Without a window the platform has already said why, in one line on stderr.
    if (!game::start_up()) return 1;
    game::title_cycle();
    platform::FSOUND_Close();
    return 0;
}
