// A whole frame of the play screen in each drawing phase, measured against a plain copy of the
// frame in kelvora_bench's table: as the game draws it, and once with the headless host's copy.
#include <benchmark/benchmark.h>

#include "bench_support.hpp"

#include "actors/enemies.hpp"
#include "actors/player.hpp"
#include "game/game_cycle.hpp"
#include "game/game_state.hpp"
#include "game/startup.hpp"
#include "hosts/headless.hpp"
#include "platform/graphics.hpp"
#include "platform/input.hpp"
#include "ui/bitmap_font.hpp"
#include "ui/title.hpp"
#include "ui/widgets.hpp"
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
    const auto o = world::area_origin(game::CurrentArea);
    e.x = o.x + actors::Hero.view_x + 11;
    e.y = o.y + actors::Hero.view_y + 4;
}

}  // namespace

namespace bench {

void set_play_screen(int phase, int area) {
    start_game_once();
    use_headless();
    set_play_state(phase, area);
}

void set_play_state(int phase, int area) {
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

using bench::Cache;

// The frame as the game draws it; `shown` adds the headless host's copy of the finished frame.
template <Cache cache = Cache::Hot>
void frame_in(benchmark::State& state, int phase, int area, bool shown = false) {
    bench::set_play_screen(phase, area);
    if (!shown) bench::use_headless_unshown();
    bench::measure_against_copy<cache>(state, [] { game::draw_frame(); });
}

template <Cache c>
void ScanWithHoverBox(benchmark::State& s) {
    frame_in<c>(s, game::phase::Scan, world::Ship);
}
template <Cache c>
void MoveWithArrows(benchmark::State& s) {
    frame_in<c>(s, game::phase::Move, world::Ship);
}
template <Cache c>
void AttackWithEnemyHover(benchmark::State& s) {
    frame_in<c>(s, game::phase::Attack, world::Ship);
}
template <Cache c>
void ArcticScanWithSnow(benchmark::State& s) {
    frame_in<c>(s, game::phase::Scan, world::Arctic);
}
template <Cache c>
void TitleMenu(benchmark::State& s) {
    bench::start_game_once();
    bench::use_headless_unshown();
    bench::measure_against_copy<c>(s, [] { bench::draw_title_frame(); });
}
void ScanShownHeadless(benchmark::State& s) { frame_in(s, game::phase::Scan, world::Ship, true); }

}  // namespace

namespace bench {

template <void (*Hot)(benchmark::State&), void (*Cold)(benchmark::State&)>
void hot_and_cold(const char* name) {
    repeat(benchmark::RegisterBenchmark(name, Hot));
    repeat(benchmark::RegisterBenchmark(cold(name).c_str(), Cold));
}

void register_game_frame_benchmarks() {
    hot_and_cold<ScanWithHoverBox<Cache::Hot>, ScanWithHoverBox<Cache::Cold>>("play/scan_hover_box");
    hot_and_cold<MoveWithArrows<Cache::Hot>, MoveWithArrows<Cache::Cold>>("play/move_arrows");
    hot_and_cold<AttackWithEnemyHover<Cache::Hot>, AttackWithEnemyHover<Cache::Cold>>("play/attack_enemy_hover");
    hot_and_cold<ArcticScanWithSnow<Cache::Hot>, ArcticScanWithSnow<Cache::Cold>>("play/arctic_scan_snow");
    hot_and_cold<TitleMenu<Cache::Hot>, TitleMenu<Cache::Cold>>("title/menu");
    repeat(benchmark::RegisterBenchmark("play/scan_hover_box_shown", ScanShownHeadless));
}

// The drawing alone: the headless host's copy of each finished frame is left out.
void play_frames(int frames, int phase) {
    set_play_screen(phase, world::Ship);
    use_headless_unshown();
    for (int i = 0; i < frames; ++i) game::draw_frame();
}

void draw_title_frame() {
    // As the title menu draws it: the stars, the logo, the summary, the credits and the buttons.
    ui::draw_star_field();
    platform::put_image(170, 10, ui::StoryPictures.logo, platform::BlitMode::Transparent);
    ui::tint_font(192, 192, 192);
    for (int j = 0; j < 7; ++j) ui::draw_font_text_centred(128 + 18 * j, "Use your maths ability to defeat the");
    platform::draw_text(2, 448, "TOLQ June 2014 Competition Entry", 0xFFFFC800);
    platform::draw_text(2, 464, ui::VersionText, 0xFFFFC800);
    platform::draw_text(490, 464, ui::WebAddress, 0xFFFFC800);
    for (int i = 0; i < 4; ++i)
        ui::draw_button(136, 256 + 48 * i, 368, 32, "Normal", ui::ButtonStyle::Enabled, i == 0 ? 1 : 0, 0);
}

void draw_arctic_scan_frame() {
    static bool set = false;
    if (!set) set_play_state(game::phase::Scan, world::Arctic);
    set = true;
    game::draw_frame();
}

}  // namespace bench
