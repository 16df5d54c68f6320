// Drawing the play view (220 tiles, objects, hero, arrows, enemies, snow) allocates nothing.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "actors/enemies.hpp"
#include "actors/player.hpp"
#include "support/allocation_count.hpp"
#include "support/headless.hpp"
#include "world/map_fixtures.hpp"
#include "world/map_grid.hpp"
#include "world/map_objects.hpp"
#include "world/map_view.hpp"
#include "world/tiles.hpp"

namespace {

// The world, pictures, objects and enemies are set up once, and then each of the four areas is
// drawn for 50 frames with the allocation counter read before and after. Only the loop is
// measured, so loading may allocate freely. A frame draws both the hero's view and the scan view
// with their layers, and also runs the two pixel queries that the mouse uses.
TEST(ViewDrawing, AFrameOfEveryLayerAllocatesNothing) {
    headless::reset(2);
    world::zero_map_grid();
    for (int x = 0; x < 64; ++x)
        for (int y = 0; y < 32; ++y) fixtures::set_cell(x, y, (x + y) % 9 == 0 ? world::Console : world::Ground);
    world::load_tile_pictures();
    actors::load_player_pictures();
    actors::load_enemy_pictures();
    world::init_snow();
    world::scatter_objects(world::Health);
    world::MapGrid[5][5].object = world::Civilian;
    actors::spawn_enemies(2);
    actors::reset_player();
    actors::Hero.has_move_upgrade = 1;
    for (int area = 0; area < 4; ++area) {
        world::set_map_area(area);
        actors::set_enemy_area(area);
        // Read after both area switches, so whatever they allocate is not counted. There is no
        // warm-up frame: a buffer that grew only on the first of the 50 would still fail.
        const long before = Allocations.load();
        for (int frame = 0; frame < 50; ++frame) {
            platform::lock_screen();
            platform::clear_screen();
            world::draw_map(actors::Hero.view_x, actors::Hero.view_y);
            actors::draw_player();
            actors::draw_move_arrows(6);
            actors::draw_enemies();
            world::draw_map_scan();
            actors::draw_player_scan();
            actors::draw_enemies_scan();
            world::draw_snow();
            (void)actors::move_arrow_at(300, 150, 6);
            (void)actors::enemy_at_pixel(100, 100);
            platform::unlock_screen();
        }
        EXPECT_EQ(Allocations.load() - before, 0) << "area " << area;
    }
}

}  // namespace
