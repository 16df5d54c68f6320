// The enemy roster: spawning per difficulty, the elite wave, the queries and the drawing.
#include "actors/enemies.hpp"

#include <gtest/gtest.h>

#include "actors/player.hpp"
#include "platform/graphics.hpp"
#include "platform/input.hpp"
#include "support/enemy_fixture.hpp"
#include "support/headless.hpp"
#include "world/map_fixtures.hpp"
#include "world/map_grid.hpp"
#include "world/map_view.hpp"
#include "world/tiles.hpp"

namespace {

using actors::EnemyRoster;
using actors::Hero;
using world::MapGrid;

// Drives the enemy roster through its public calls and reads the results back from EnemyRoster,
// the queries and the pixels on screen. SetUp rebuilds the shared global state before each test: a
// fixed random seed, an open grid of Ground, an empty roster, Ship as the current area and a reset
// hero. A test then spawns enemies from the seed or places them in chosen slots with put, clearing
// alive by hand where it needs a dead one. Slot numbers matter throughout, as spawning fills the
// areas in slot order and the queries prefer the lowest live slot.
class Enemies : public ::testing::Test {
  protected:
    void SetUp() override {
        headless::reset(5);
        world::zero_map_grid();
        actors::zero_roster();
        world::set_map_area(world::Ship);
        // The map and the enemies keep separate current areas, so both have to be set to the same
        // one.
        actors::set_enemy_area(world::Ship);
        actors::reset_player();
        // A distinct solid colour per picture lets a single pixel tell which kind and animation
        // frame was drawn.
        for (int slot = 0; slot < actors::EnemyPictureCount; ++slot)
            actors::EnemyPictures[slot] = platform::create_image(32, 32, fixtures::slot_colour(150 + slot));
        platform::clear_screen();
    }
    // A mostly walled map: in each area only Ground and Floor stripes are open.
    static void striped_map() {
        fixtures::fill_grid(world::Wall);
        // Row 3 crosses Ship and Volcanic, row 20 crosses Forest and Arctic, so an area has just
        // one open row of 32 cells. Row 9 adds a closed terrain other than Wall.
        for (int x = 0; x < 64; ++x) {
            fixtures::set_cell(x, 3, world::Ground);
            fixtures::set_cell(x, 20, world::Floor);
            fixtures::set_cell(x, 9, world::Barrier);
        }
    }
    static void put(int slot, int area, int kind, int x, int y, int health = 1) {
        support::place_enemy(slot, area, kind, x, y, health);
    }
};

TEST_F(Enemies, SpawnFillsEachAreaInSlotOrderPerDifficulty) {
    struct Case {
        int difficulty;
        int per_area;
    };
    const Case cases[] = {{0, 3}, {1, 6}, {2, 6}};
    for (const Case& c : cases) {
        striped_map();
        // With the whole roster marked alive, the count below is right only if spawning also
        // clears the slots it does not fill.
        for (auto& e : EnemyRoster) e.alive = 1;  // leftovers of a previous game
        actors::spawn_enemies(c.difficulty);
        EXPECT_EQ(actors::count_enemies(), 4 * c.per_area);
        for (int s = 0; s < actors::RosterSize; ++s) {
            const auto& e = EnemyRoster[s];
            if (s >= 4 * c.per_area) {
                EXPECT_EQ(e.alive, 0) << s;
                continue;
            }
            // Integer division gives the area: at 3 enemies per area, slot 7 belongs to area 2,
            // Volcanic.
            const int area = s / c.per_area;
            EXPECT_EQ(e.alive, 1);
            EXPECT_EQ(e.slot, s);
            EXPECT_EQ(e.area, area);
            ASSERT_TRUE(e.kind == 0 || e.kind == 1);
            EXPECT_EQ(e.health, e.kind == 0 ? 1 : 2);
            EXPECT_EQ(e.speed, 1);
            EXPECT_STREQ(e.name, e.kind == 0 ? "Space Jelly" : "Space Alien");
            const auto origin = world::AreaOrigins[area];
            EXPECT_GE(e.x, origin.x);
            EXPECT_LT(e.x, origin.x + 32);
            EXPECT_GE(e.y, origin.y);
            EXPECT_LT(e.y, origin.y + 16);
            const int terrain = MapGrid[e.x][e.y].terrain;
            EXPECT_TRUE(terrain == world::Ground || terrain == world::Floor) << s;
        }
    }
}

TEST_F(Enemies, SpawnDrawsKindThenColumnThenRowFromTheSeed) {
    headless::reset(11);
    actors::spawn_enemies(1);
    // The same seed replays the same draws, so the three below are the ones slot 0 used. On the
    // open grid its first cell is accepted, and the Ship's origin (0, 0) makes the drawn column
    // and row absolute.
    headless::reset(11);
    const int kind = int(platform::random_unit() * 2);
    const int x = int(platform::random_unit() * 32);
    const int y = int(platform::random_unit() * 16);
    EXPECT_EQ(EnemyRoster[0].kind, kind);
    EXPECT_EQ(EnemyRoster[0].x, x);
    EXPECT_EQ(EnemyRoster[0].y, y);
    int kinds[2] = {};
    // Nine seeds of 24 enemies give 216 kinds, about 108 of each when both are equally likely, so
    // the bound of 60 leaves a wide margin.
    for (unsigned seed = 1; seed < 10; ++seed) {
        headless::reset(seed);
        actors::spawn_enemies(2);
        for (int s = 0; s < 24; ++s) ++kinds[EnemyRoster[s].kind];
    }
    EXPECT_GT(kinds[0], 60);
    EXPECT_GT(kinds[1], 60);
}

TEST_F(Enemies, AnAreaWithoutOpenCellsLeavesItsSlotsNotAlive) {
    fixtures::fill_grid(world::Wall);
    fixtures::set_cell(40, 5, world::Floor);  // the Volcanic area's only open cell
    actors::spawn_enemies(0);
    EXPECT_EQ(actors::count_enemies(), 3);
    for (int s = 0; s < 12; ++s) {
        // Three slots per area put Volcanic at slots 6..8. All three share the one open cell, so
        // spawning must allow several enemies on a cell.
        EXPECT_EQ(EnemyRoster[s].alive, s >= 6 && s <= 8 ? 1 : 0) << s;
        if (EnemyRoster[s].alive) {
            EXPECT_EQ(EnemyRoster[s].x, 40);
            EXPECT_EQ(EnemyRoster[s].y, 5);
        }
    }
}

TEST_F(Enemies, EliteWaveReplacesJelliesAndDeadSlotsOnly) {
    striped_map();
    actors::spawn_enemies(1);
    // slot 0 a wounded alien, slot 1 a jelly, slot 2 dead, slot 3 a healthy alien elsewhere
    put(0, 0, actors::SpaceAlien, 5, 3, 1);
    put(1, 0, actors::SpaceJelly, 6, 3, 1);
    put(2, 0, actors::SpaceAlien, 7, 3, 2);
    // The slot still holds an alien with full health, so only its alive flag can cause the
    // replacement.
    EnemyRoster[2].alive = 0;
    put(13, 2, actors::SpaceAlien, 40, 3, 2);
    put(24, 3, actors::SpaceJelly, 40, 20, 1);  // beyond the 24 slots of Normal: untouched
    // The copy is taken after the placements because the spawn's random kinds decide which of the
    // other slots are due for replacement.
    const auto before = EnemyRoster;
    actors::spawn_elite_wave(1);
    for (int s = 0; s < 24; ++s) {
        const auto& e = EnemyRoster[s];
        const auto& b = before[s];
        EXPECT_EQ(e.alive, 1) << s;
        // Live aliens must come through unchanged, position and wounds included; the other branch
        // covers jellies and dead slots alike.
        if (b.alive == 1 && b.kind == actors::SpaceAlien) {
            EXPECT_EQ(e.kind, actors::SpaceAlien) << s;
            EXPECT_EQ(e.health, b.health) << s;
            EXPECT_EQ(e.x, b.x) << s;
            EXPECT_EQ(e.y, b.y) << s;
            EXPECT_EQ(e.speed, 1);
        } else {
            EXPECT_EQ(e.kind, actors::EliteAlien) << s;
            EXPECT_EQ(e.health, 3);
            EXPECT_EQ(e.speed, 2);
            EXPECT_EQ(e.area, s / 6);
            EXPECT_STREQ(e.name, "Elite Alien");
            const int terrain = MapGrid[e.x][e.y].terrain;
            EXPECT_TRUE(terrain == world::Ground || terrain == world::Floor);
            // The area is worked out from the cell itself, as 2 * (x / 32) + y / 16 in whole
            // numbers: (40, 20) gives 2 + 1 = 3, Arctic.
            EXPECT_EQ(e.x / 32 * 2 + e.y / 16, s / 6);  // the area its cell lies in
        }
    }
    EXPECT_EQ(EnemyRoster[0].health, 1);  // the wounded alien keeps its wound
    EXPECT_EQ(EnemyRoster[24].kind, actors::SpaceJelly);
    EXPECT_EQ(EnemyRoster[24].x, 40);
    for (int s = 25; s < 31; ++s) EXPECT_EQ(EnemyRoster[s].alive, 0);
}

TEST_F(Enemies, QueriesFindTheLowestLiveSlot) {
    put(4, world::Ship, actors::SpaceAlien, 10, 5);
    put(2, world::Ship, actors::SpaceJelly, 10, 5);
    put(1, world::Ship, actors::EliteAlien, 10, 5);
    // Slot 1 would be the lowest match at (10, 5), but being dead it must give way to slot 2,
    // which in turn comes before slot 4.
    EnemyRoster[1].alive = 0;
    put(7, world::Forest, actors::EliteAlien, 10, 21);
    put(8, world::Ship, actors::SpaceAlien, 10, 21);  // an absolute cell of the Forest, claimed by Ship
    // With this view origin, Ship cell (10, 5) appears at view cell (8, 4).
    Hero.view_x = 2;
    Hero.view_y = 1;
    struct KindCase {
        int x, y, kind;
    };
    // The kind query goes by absolute cell and ignores the area: at (10, 21) slot 7 wins over slot
    // 8 just by being lower.
    const KindCase kind_cases[] = {{10, 5, actors::SpaceJelly}, {10, 21, actors::EliteAlien}, {11, 5, -1}};
    for (const auto& c : kind_cases) EXPECT_EQ(actors::enemy_kind_at(c.x, c.y), c.kind);
    struct ViewCase {
        int area;
        int col, row;
        int slot;
    };
    // The view query matches the enemy's own area as well as its cell. For Ship, row 20 means y =
    // 0 + 1 + 20 = 21, which finds slot 8 although that row lies below the 11 visible ones.
    const ViewCase view_cases[] = {
        {world::Ship, 8, 4, 2},   {world::Ship, 8, 5, -1},
        {world::Forest, 8, 4, 7},  // Forest origin (0, 16): cell (10, 21) is view (8, 4)
        {world::Ship, 8, 20, 8},  {world::Volcanic, 8, 4, -1},
    };
    for (const auto& c : view_cases) {
        actors::set_enemy_area(c.area);
        EXPECT_EQ(actors::enemy_at_view_cell(c.col, c.row), c.slot) << c.area;
        const actors::Enemy copy = actors::copy_enemy_at_view_cell(c.col, c.row);
        if (c.slot >= 0) {
            EXPECT_EQ(copy.slot, c.slot);
            EXPECT_STREQ(copy.name, EnemyRoster[c.slot].name);
        } else {
            // A miss is marked by kind -1, since 0 would name a Space Jelly.
            EXPECT_EQ(copy.kind, -1);
            EXPECT_EQ(copy.alive, 0);
            EXPECT_EQ(copy.health, 0);
            EXPECT_EQ(copy.x, 0);
            EXPECT_STREQ(copy.name, "");
        }
    }
}

TEST_F(Enemies, APixelOnACellsTopOrLeftLineFindsNoEnemy) {
    put(3, world::Ship, actors::SpaceJelly, 5, 2);  // view cell (5, 2) through PlayerView (0, 0)
    // This is the view's last cell, used to probe the right and bottom limits.
    put(6, world::Ship, actors::SpaceJelly, 19, 10);
    struct Case {
        int px, py, slot;
    };
    // View column 5 covers pixels 160..191, yet 160 itself finds nothing while 161 and 191 do; the
    // same holds for rows. Pixels past column 19 or row 10 also find nothing.
    const Case cases[] = {
        {5 * 32 + 16, 2 * 32 + 16, 3},
        {5 * 32 + 1, 2 * 32 + 1, 3},
        {5 * 32 + 31, 2 * 32 + 31, 3},
        {5 * 32, 2 * 32 + 16, -1},
        {5 * 32 + 16, 2 * 32, -1},
        {6 * 32, 2 * 32 + 16, -1},
        {4 * 32 + 16, 2 * 32 + 16, -1},
        {19 * 32 + 5, 10 * 32 + 5, 6},
        {19 * 32 + 5, 11 * 32 + 5, -1},
        {640 + 5, 2 * 32 + 5, -1},
        {-1, -1, -1},
        {0, 0, -1},
    };
    for (const Case& c : cases) EXPECT_EQ(actors::enemy_at_pixel(c.px, c.py), c.slot) << c.px << "," << c.py;
    actors::set_enemy_area(world::Forest);
    // The same pixel now maps to a Forest cell, and the enemies placed belong to the Ship.
    EXPECT_EQ(actors::enemy_at_pixel(5 * 32 + 16, 2 * 32 + 16), -1);
}

TEST_F(Enemies, DrawsOnlyTheCurrentAreasLiveEnemiesAndAnimates) {
    put(0, world::Ship, actors::SpaceJelly, 3, 2);
    put(1, world::Ship, actors::EliteAlien, 3, 2);    // two on one cell: both drawn, the later on top
    put(2, world::Forest, actors::SpaceAlien, 6, 2);  // its absolute cell lies in the Ship's numbers
    put(3, world::Ship, actors::SpaceAlien, 8, 15);   // below the view: not drawn
    put(4, world::Ship, actors::SpaceAlien, 9, 3);
    EnemyRoster[4].alive = 0;
    Hero.view_y = 0;
    actors::EnemyFrame = 0;
    actors::EnemyFrameCounter = 0;
    actors::draw_enemies();
    // The later slot's picture must be on top: EliteAlien is kind 2, so its first frame has colour
    // 152.
    EXPECT_EQ(platform::get_pixel(3 * 32 + 5, 2 * 32 + 5), fixtures::slot_colour(152));
    EXPECT_EQ(platform::get_pixel(6 * 32 + 5, 2 * 32 + 5), 0xFF000000u);
    EXPECT_EQ(platform::get_pixel(9 * 32 + 5, 3 * 32 + 5), 0xFF000000u);
    EXPECT_EQ(headless::count_pixels(0, 352, 639, 479, fixtures::slot_colour(151)), 0);
    // the frame switches every 21 drawings, whichever of the two drawings made them
    for (int call = 1; call < 63; ++call) {
        platform::clear_screen();
        // Both views start at (0, 0), so either drawing puts the enemy on the same pixel.
        world::ScanView = {0, 0};
        if (call % 2 == 0) {
            actors::draw_enemies();
        } else {
            actors::draw_enemies_scan();
        }
        const int frame = (call / 21) % 2;
        // The second frame's pictures follow the three first-frame ones, so the elite alternates
        // between colours 152 and 155.
        ASSERT_EQ(platform::get_pixel(3 * 32 + 5, 2 * 32 + 5), fixtures::slot_colour(150 + 2 + 3 * frame)) << call;
    }
    // through the scan view the same enemy moves on screen with the origin
    platform::clear_screen();
    // Cell (3, 2) seen from origin (2, 1) is view cell (1, 1), whose corner is pixel (32, 32).
    world::ScanView = {2, 1};
    actors::draw_enemies_scan();
    // The 63 drawings before this one make three full runs of 21, so this one opens a new run and
    // EnemyFrame still names the frame just drawn.
    EXPECT_EQ(
        headless::count_pixels(32 + 5, 32 + 5, 32 + 5, 32 + 5, fixtures::slot_colour(152 + 3 * actors::EnemyFrame)), 1);
    platform::clear_screen();
    actors::draw_enemy_picture(100, 400, actors::SpaceAlien);
    actors::draw_enemy_picture(200, 400, 5);
    // EnemyFrame is 1 by now, yet the single picture shows the first frame; kind 5 has no picture
    // and leaves the screen black.
    EXPECT_EQ(platform::get_pixel(105, 405), fixtures::slot_colour(151));
    EXPECT_EQ(platform::get_pixel(205, 405), 0xFF000000u);
}

TEST_F(Enemies, ClearRosterOnlyLaysTheSlotsDown) {
    put(5, world::Arctic, actors::EliteAlien, 40, 20, 3);
    actors::clear_roster();
    EXPECT_EQ(actors::count_enemies(), 0);
    // Clearing drops only the alive flag, so kind and position stay readable in the record while
    // the queries no longer find the enemy.
    EXPECT_EQ(EnemyRoster[5].kind, actors::EliteAlien);
    EXPECT_EQ(EnemyRoster[5].x, 40);
    EXPECT_EQ(actors::enemy_kind_at(40, 20), -1);
}

}  // namespace
