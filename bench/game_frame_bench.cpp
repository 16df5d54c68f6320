// A whole frame of the play screen in each drawing phase, against a plain copy of the frame.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "actors/enemies.hpp"
#include "actors/player.hpp"
#include "game/game_cycle.hpp"
#include "game/game_state.hpp"
#include "game/startup.hpp"
#include "platform/graphics.hpp"
#include "platform/host_headless.hpp"
#include "platform/input.hpp"
#include "world/map_view.hpp"
#include "world/tiles.hpp"

namespace {

void start_once() {
    static bool started = false;
    if (started) return;
    started = true;
    platform::headless_host::install(1);
    platform::headless_host::state().folder = KELVORA_PROGRAM_DIR;
    game::start_up();
    game::new_game();
}

void set_area(int area) {
    game::CurrentArea = area;
    world::set_map_area(area);
    actors::set_enemy_area(area);
}

// An enemy of the current area three cells right of the hero, for the hover box.
void enemy_beside_hero() {
    auto& e = actors::EnemyRoster[0];
    e.alive = 1;
    e.area = game::CurrentArea;
    e.kind = actors::SpaceAlien;
    e.health = 2;
    const auto o = game::AreaOrigin[game::CurrentArea];
    e.x = o.col + actors::Hero.view_x + 11;
    e.y = o.row + actors::Hero.view_y + 4;
}

void pointer_on(int col, int row) {
    game::PointerX = 32 * col + 16;
    game::PointerY = 32 * row + 16;
    game::PointerCell = {-1, -1};
}

void frame_in(benchmark::State& state, int phase, int area) {
    start_once();
    set_area(area);
    actors::Hero.view_x = 0;
    actors::Hero.view_y = 0;
    actors::Hero.view_col = 8;
    actors::Hero.view_row = 4;
    world::ScanView = {0, 0};
    enemy_beside_hero();
    game::ActionPoints = 12;
    game::GamePhase = phase;
    game::CursorKind = phase == game::phase::Attack ? game::CursorTarget : game::CursorOutline;
    // Scan hovers the cell the enemy stands on, Move the hero, Attack the enemy.
    pointer_on(phase == game::phase::Move ? 8 : 11, 4);
    for (auto _ : state) {
        game::draw_frame();
        benchmark::DoNotOptimize(platform::screen_pixels());
    }
}

void ScanWithHoverBox(benchmark::State& s) { frame_in(s, game::phase::Scan, game::area::Ship); }
void MoveWithArrows(benchmark::State& s) { frame_in(s, game::phase::Move, game::area::Ship); }
void AttackWithEnemyHover(benchmark::State& s) { frame_in(s, game::phase::Attack, game::area::Ship); }
void ArcticScanWithSnow(benchmark::State& s) { frame_in(s, game::phase::Scan, game::area::Arctic); }

void PlainFrameCopy(benchmark::State& state) {
    start_once();
    std::vector<std::uint32_t> copy(platform::ScreenWidth * platform::ScreenHeight);
    for (auto _ : state) {
        std::memcpy(copy.data(), platform::screen_pixels(), copy.size() * 4);
        benchmark::DoNotOptimize(copy.data());
        benchmark::ClobberMemory();
    }
}

BENCHMARK(PlainFrameCopy);
BENCHMARK(ScanWithHoverBox);
BENCHMARK(MoveWithArrows);
BENCHMARK(AttackWithEnemyHover);
BENCHMARK(ArcticScanWithSnow);

// Each phase's frame as a multiple of the plain copy, printed after the table.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const auto& run : runs) {
            const double t = run.GetAdjustedCPUTime();
            if (run.benchmark_name() == "PlainFrameCopy") copy_time = t;
            else if (copy_time > 0) ratios.emplace_back(run.benchmark_name(), t / copy_time);
        }
    }
    void Finalize() override {
        ConsoleReporter::Finalize();
        for (const auto& [name, ratio] : ratios) std::printf("%-24s %6.2fx the plain copy\n", name.c_str(), ratio);
    }

private:
    double copy_time = 0;
    std::vector<std::pair<std::string, double>> ratios;
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
