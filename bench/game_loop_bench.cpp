// Whole passes of the game's frame loop (sound update, drawing, input, the phase's handler, the
// end-of-frame wait) under the headless host, whose waits take no real time: the loop's own cost,
// and so the frames a second it could run at without its 10 ms sleep.
#include <benchmark/benchmark.h>

#include "bench_support.hpp"
#include "game/game_cycle.hpp"
#include "game/game_state.hpp"
#include "hosts/headless.hpp"

namespace {

// The pointer rests on the map and no key is touched, as when the player thinks.
void loop_in(benchmark::State& state, int phase, int area) {
    bench::set_play_screen(phase, area);
    hosts::headless::move_mouse(bench::play_pointer_x(phase), bench::play_pointer_y());
    bool left = false;
    bench::measure_against_copy(state, [&] {
        game::run_frame();
        left = left || game::GamePhase != phase || game::GameOutcome != game::outcome::Playing;
    });
    if (left) state.SkipWithError("the frame loop left the phase it was measured in");
}

void ScanLoop(benchmark::State& s) { loop_in(s, game::phase::Scan, world::Ship); }
void MoveLoop(benchmark::State& s) { loop_in(s, game::phase::Move, world::Ship); }
void ArcticScanLoop(benchmark::State& s) { loop_in(s, game::phase::Scan, world::Arctic); }

}  // namespace

namespace bench {

void register_game_loop_benchmarks() {
    repeat(benchmark::RegisterBenchmark("loop/scan", ScanLoop));
    repeat(benchmark::RegisterBenchmark("loop/move", MoveLoop));
    repeat(benchmark::RegisterBenchmark("loop/arctic_scan", ArcticScanLoop));
}

}  // namespace bench
