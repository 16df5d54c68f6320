// The enemy's step toward the hero, on small maps, with the turn played as the game flow does.
#include "actors/enemy_turn.hpp"

#include <gtest/gtest.h>

#include "actors/enemies.hpp"
#include "actors/player.hpp"
#include "platform/input.hpp"
#include "support/enemy_fixture.hpp"
#include "support/headless.hpp"
#include "world/map_fixtures.hpp"
#include "world/map_grid.hpp"
#include "world/tiles.hpp"

namespace {

using actors::EnemyRoster;
using actors::Hero;

class EnemyTurn : public ::testing::Test {
  protected:
    void SetUp() override {
        headless::reset(9);
        world::zero_map_grid();
        actors::zero_roster();
        world::set_map_area(world::Ship);
        actors::set_enemy_area(world::Ship);
        actors::reset_player();  // hero at Ship cell (8, 4)
    }
    static void put(int slot, int area, int kind, int x, int y) {
        support::place_enemy(slot, area, kind, x, y, actors::EnemyKinds[kind].health);
    }
    // One enemy turn for a slot as the game flow plays it: speed steps, stopping on contact.
    // Returns true when the enemy reached the hero's cell.
    static bool take_turn(int slot, int* steps_taken = nullptr) {
        const int speed = EnemyRoster[slot].speed;
        const auto hero = actors::hero_cell();
        for (int i = 0; i < speed; ++i) {
            actors::enemy_step(slot);
            if (steps_taken) *steps_taken = i + 1;
            const auto& e = EnemyRoster[slot];
            if (e.alive == 1 && e.area == actors::EnemyArea && e.x == hero.x && e.y == hero.y) return true;
        }
        return false;
    }
};

TEST_F(EnemyTurn, AJellyTwoCellsLeftAttacksOnTheSecondTurn) {
    for (unsigned seed = 1; seed <= 10; ++seed) {
        headless::reset(seed);
        put(0, world::Ship, actors::SpaceJelly, 6, 4);
        EXPECT_FALSE(take_turn(0));
        EXPECT_EQ(EnemyRoster[0].x, 7);
        EXPECT_EQ(EnemyRoster[0].y, 4);
        EXPECT_TRUE(take_turn(0));
        // on the hero's cell it finds no allowed step and stays
        actors::enemy_step(0);
        EXPECT_EQ(EnemyRoster[0].x, 8);
        EXPECT_EQ(EnemyRoster[0].y, 4);
    }
}

TEST_F(EnemyTurn, AnEliteTwoDiagonalCellsAwayArrivesInOneTurnAndStops) {
    struct Case {
        int x, y;
    };
    const Case cases[] = {{6, 2}, {10, 2}, {6, 6}, {10, 6}};
    for (const Case& c : cases) {
        put(0, world::Ship, actors::EliteAlien, c.x, c.y);
        int steps = 0;
        EXPECT_TRUE(take_turn(0, &steps)) << c.x << "," << c.y;
        EXPECT_EQ(steps, 2);
    }
    // one diagonal cell away: the first step arrives, the second is not taken
    put(0, world::Ship, actors::EliteAlien, 9, 5);
    int steps = 0;
    EXPECT_TRUE(take_turn(0, &steps));
    EXPECT_EQ(steps, 1);
}

TEST_F(EnemyTurn, ABlockedDiagonalGivesAStraightStepInShuffledOrder) {
    // an alien two right and two below the hero, its up-left neighbour blocked
    int left = 0, up = 0;
    for (unsigned seed = 1; seed <= 40; ++seed) {
        world::zero_map_grid();
        fixtures::set_cell(9, 5, world::Wall);
        headless::reset(seed);
        put(0, world::Ship, actors::SpaceAlien, 10, 6);
        actors::enemy_step(0);
        const auto& e = EnemyRoster[0];
        const bool went_left = e.x == 9 && e.y == 6;
        const bool went_up = e.x == 10 && e.y == 5;
        ASSERT_TRUE(went_left || went_up) << seed;
        // which one comes from the 11 swaps of the order list, drawn i then j
        headless::reset(seed);
        int order[4] = {0, 1, 2, 3};
        for (int s = 0; s < 11; ++s) {
            const int i = int(platform::random_unit() * 4);
            const int j = int(platform::random_unit() * 4);
            std::swap(order[i], order[j]);
        }
        int first = -1;
        for (int index : order)
            if (index == 1 || index == 3) {
                first = index;
                break;
            }
        EXPECT_EQ(went_left, first == 1) << seed;
        left += went_left;
        up += went_up;
    }
    EXPECT_GT(left, 0);
    EXPECT_GT(up, 0);
}

TEST_F(EnemyTurn, OnlyApproachingFreeStepsAreTaken) {
    struct Case {
        int kind;
        int x, y;
        std::vector<std::pair<int, int>> walls;
        int x2, y2;
    };
    const Case cases[] = {
        // behind a wall on the same row: no move at all
        {actors::SpaceJelly, 6, 4, {{7, 4}}, 6, 4},
        {actors::SpaceAlien, 11, 4, {{10, 4}}, 11, 4},
        {actors::EliteAlien, 8, 1, {{8, 2}}, 8, 1},
        // a jelly never steps diagonally: it takes one axis
        {actors::SpaceJelly, 10, 4, {}, 9, 4},
        // on the hero's column an alien only walks straight
        {actors::SpaceAlien, 8, 8, {}, 8, 7},
        // all approaching steps blocked: it waits
        {actors::SpaceAlien, 10, 6, {{9, 5}, {9, 6}, {10, 5}}, 10, 6},
    };
    for (const Case& c : cases) {
        world::zero_map_grid();
        for (auto [x, y] : c.walls) fixtures::set_cell(x, y, world::Wall);
        put(0, world::Ship, c.kind, c.x, c.y);
        actors::enemy_step(0);
        EXPECT_EQ(EnemyRoster[0].x, c.x2) << c.kind << " from " << c.x << "," << c.y;
        EXPECT_EQ(EnemyRoster[0].y, c.y2) << c.kind << " from " << c.x << "," << c.y;
    }
}

TEST_F(EnemyTurn, EnemiesOfOtherAreasAndDeadOnesNeverMove) {
    put(0, world::Forest, actors::EliteAlien, 6, 18);
    put(1, world::Ship, actors::SpaceJelly, 6, 4);
    EnemyRoster[1].alive = 0;
    // a live enemy of another area makes its 22 draws; a dead one none
    headless::reset(4);
    actors::enemy_step(0);
    actors::enemy_step(1);
    actors::enemy_step(-1);
    actors::enemy_step(actors::RosterSize);
    const double next = platform::random_unit();
    headless::reset(4);
    for (int i = 0; i < 22; ++i) platform::random_unit();
    EXPECT_EQ(next, platform::random_unit());
    EXPECT_EQ(EnemyRoster[0].x, 6);
    EXPECT_EQ(EnemyRoster[0].y, 18);
    EXPECT_EQ(EnemyRoster[1].x, 6);
    // once the hero is in the Forest the same enemy walks
    world::set_map_area(world::Forest);
    actors::set_enemy_area(world::Forest);
    actors::enemy_step(0);
    EXPECT_EQ(EnemyRoster[0].x, 7);
    EXPECT_EQ(EnemyRoster[0].y, 19);
}

TEST_F(EnemyTurn, AStepOffTheGridCountsAsBlocked) {
    // an enemy on the grid's last cell, the hero's record pointing beyond it: every
    // approaching step would leave the 65 x 33 grid, so it waits there
    actors::set_enemy_area(world::Arctic);
    Hero.view_x = 12;
    Hero.view_y = 5;
    Hero.view_col = 25;
    Hero.view_row = 20;  // target (69, 41)
    put(0, world::Arctic, actors::EliteAlien, 64, 32);
    for (int i = 0; i < 5; ++i) actors::enemy_step(0);
    EXPECT_EQ(EnemyRoster[0].x, 64);
    EXPECT_EQ(EnemyRoster[0].y, 32);
}

}  // namespace
