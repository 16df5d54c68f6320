// The per-frame drawing of the title, story and play screens allocates nothing.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "actors/enemies.hpp"
#include "font_fixture.hpp"
#include "support/allocation_count.hpp"
#include "support/headless.hpp"
#include "ui/bitmap_font.hpp"
#include "ui/hud.hpp"
#include "ui/info_texts.hpp"
#include "ui/title.hpp"

namespace {

TEST(FrameAllocation, StarFieldFontTintAndFireworksAllocateNothing) {
    headless::reset(1);
    fixture::install_font(fixture::make_font(), "ui_alloc_fixture");
    ui::load_font();
    ui::init_star_field();
    ui::load_title_graphics();
    for (int i = 0; i < 11; ++i) ui::spawn_firework(40 * i, 30 * i, 7 * i);

    const long before = Allocations.load();
    for (int frame = 0; frame < 300; ++frame) {
        ui::draw_star_field();
        ui::tint_font(frame % 256, 200, 55);
        ui::draw_fireworks();
        ui::draw_font_text(2, 2, "Well done! You have saved everyone and defeated the invaders!");
        ui::draw_font_text_centred(232, "Thank you for playing!");
    }
    EXPECT_EQ(Allocations.load() - before, 0);
    EXPECT_GT(before, 0) << "the counting operator new is in use";
}

// What the play screen draws every frame under the map: the bar, the counters and, while the
// cursor rests on something, its hover box (the longest names included).
TEST(FrameAllocation, ActionBarCountersAndHoverBoxesAllocateNothing) {
    headless::reset(1);
    ui::init_action_bar();
    actors::Enemy enemy;
    enemy.health = 3;
    const int keys[] = {7, 17, 31, 55, 99, 101, 1003, 1004};

    const long before = Allocations.load();
    for (int frame = 0; frame < 40; ++frame) {
        ui::draw_action_bar(frame * 16, 360, 3 + frame % 3);
        ui::draw_counter(88, 400, frame % 13, 12, "ACTION:");
        ui::draw_counter(88, 448, 30, 31, "INVADERS:");
        ui::draw_hover_info(frame % 20, frame % 11, keys[frame % 8]);
        ui::draw_enemy_hover(frame % 20, frame % 11, enemy);
    }
    EXPECT_EQ(Allocations.load() - before, 0);
}

}  // namespace
