// web_compose_bench: the cost of composing one frame of the play screen (the map, the hero, the
// invaders, the buttons and the counters, as the game draws it), built both for the desktop and
// for the browser, so the browser test can set the two side by side in one run.
//
//   web_compose_bench [DATA_FOLDER]
//
// Prints "compose_play_frame_us MEDIAN" (microseconds a frame, the median of 15 rounds of 400).
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "actors/player.hpp"
#include "game/game_cycle.hpp"
#include "game/game_state.hpp"
#include "game/startup.hpp"
#include "hosts/headless.hpp"
#include "platform/host.hpp"

#if defined(__EMSCRIPTEN__)
constexpr const char* DefaultFolder = "/home/web_user/kelvora/";
#else
constexpr const char* DefaultFolder = KELVORA_PROGRAM_DIR "/";
#endif

int main(int argc, char** argv) {
    namespace headless = hosts::headless;
    headless::install(22);
    headless::state().folder = argc > 1 ? std::string(argv[1]) + "/" : DefaultFolder;
    headless::state().frame_budget = 1 << 30;
    if (!game::start_up()) return 1;
    game::new_game();
    // A turn's Scan with the pointer on the map: the hover box is drawn too.
    game::GamePhase = game::phase::Scan;
    game::PointerX = 11 * 32 + 16;
    game::PointerY = 4 * 32 + 16;
    // Composing only: the finished frame is not copied anywhere.
    platform::Host host = platform::current_host();
    host.present = [](const std::uint32_t*) {};
    platform::install_host(host);

    using Clock = std::chrono::steady_clock;
    constexpr int Rounds = 15, Frames = 400;
    for (int i = 0; i < 200; ++i) game::draw_frame();
    std::vector<double> per_frame;
    for (int round = 0; round < Rounds; ++round) {
        const auto start = Clock::now();
        for (int i = 0; i < Frames; ++i) game::draw_frame();
        per_frame.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count() / Frames);
    }
    std::sort(per_frame.begin(), per_frame.end());
    std::printf("compose_play_frame_us %.2f\n", per_frame[Rounds / 2]);
    return 0;
}
