// A whole frame of the play screen in each drawing phase, measured against a plain copy of the
// frame in kelvora_bench's table: as the game draws it, and once with the headless host's copy.
#include <benchmark/benchmark.h>

#include "bench_support.hpp"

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

}  // namespace

namespace bench {

void set_play_screen(int phase, int area) {
    start_game_once();
    use_headless();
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
    game::PointerX = play_pointer_x(phase);
    game::PointerY = play_pointer_y();
    game::PointerCell = {-1, -1};
}

int play_pointer_x(int phase) { return 32 * (phase == game::phase::Move ? 8 : 11) + 16; }
int play_pointer_y() { return 32 * 4 + 16; }

}  // namespace bench

namespace {

// The frame as the game draws it; `shown` adds the headless host's copy of the finished frame.
void frame_in(benchmark::State& state, int phase, int area, bool shown = false) {
    bench::set_play_screen(phase, area);
    if (!shown) bench::use_headless_unshown();
    bench::measure_against_copy(state, [] { game::draw_frame(); });
}

void ScanWithHoverBox(benchmark::State& s) { frame_in(s, game::phase::Scan, game::area::Ship); }
void MoveWithArrows(benchmark::State& s) { frame_in(s, game::phase::Move, game::area::Ship); }
void AttackWithEnemyHover(benchmark::State& s) { frame_in(s, game::phase::Attack, game::area::Ship); }
void ArcticScanWithSnow(benchmark::State& s) { frame_in(s, game::phase::Scan, game::area::Arctic); }
void ScanShownHeadless(benchmark::State& s) { frame_in(s, game::phase::Scan, game::area::Ship, true); }

}  // namespace

namespace bench {

void register_game_frame_benchmarks() {
    repeat(benchmark::RegisterBenchmark("play/scan_hover_box", ScanWithHoverBox));
    repeat(benchmark::RegisterBenchmark("play/move_arrows", MoveWithArrows));
    repeat(benchmark::RegisterBenchmark("play/attack_enemy_hover", AttackWithEnemyHover));
    repeat(benchmark::RegisterBenchmark("play/arctic_scan_snow", ArcticScanWithSnow));
    repeat(benchmark::RegisterBenchmark("play/scan_hover_box_shown", ScanShownHeadless));
}

void play_frames(int frames, int phase) {
    set_play_screen(phase, game::area::Ship);
    for (int i = 0; i < frames; ++i) game::draw_frame();
}

}  // namespace bench
