// The hero: the dead-zone step, blocked steps, the arrows and their mouse test, pickups.
#include "actors/player.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <tuple>
#include <vector>

#include "platform/graphics.hpp"
#include "support/headless.hpp"
#include "world/map_fixtures.hpp"
#include "world/map_grid.hpp"
#include "world/map_objects.hpp"
#include "world/map_view.hpp"
#include "world/tiles.hpp"

namespace {

using actors::Hero;
using world::MapGrid;

class PlayerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        headless::reset(1);
        world::zero_map_grid();
        world::set_map_area(world::Ship);
        actors::reset_player();
        actors::WalkFrame = 0;
        for (int slot = 0; slot < actors::PlayerPictureCount; ++slot)
            actors::PlayerPictures[slot] = platform::create_image(32, 32, fixtures::slot_colour(100 + slot));
        platform::clear_screen();
    }
    // Blocks the cell at an offset from the hero's cell.
    static void block_near(int dx, int dy) {
        const auto cell = actors::hero_cell();
        fixtures::set_cell(cell.x + dx, cell.y + dy, world::Wall);
    }
    static void place(int col, int row, int vx, int vy) {
        Hero.view_col = col;
        Hero.view_row = row;
        Hero.view_x = vx;
        Hero.view_y = vy;
    }
};

TEST_F(PlayerTest, ResetKeepsRollOrbsAndWalkFrame) {
    Hero = actors::Player{1, 2, 9, 5, 7, 3, 4, 6, 1, 1};
    actors::WalkFrame = 1;
    actors::reset_player();
    EXPECT_EQ(Hero.view_col, 8);
    EXPECT_EQ(Hero.view_row, 4);
    EXPECT_EQ(Hero.health, 3);
    EXPECT_EQ(Hero.last_roll, 5);
    EXPECT_EQ(Hero.view_x, 0);
    EXPECT_EQ(Hero.view_y, 0);
    EXPECT_EQ(Hero.orbs, 4);
    EXPECT_EQ(Hero.rescued, 0);
    EXPECT_EQ(Hero.has_ice_weapon, 0);
    EXPECT_EQ(Hero.has_move_upgrade, 0);
    EXPECT_EQ(actors::WalkFrame, 1);
}

TEST_F(PlayerTest, SingleMovesScrollTheViewOutsideTheDeadZone) {
    struct Case {
        int col, row, vx, vy, direction;
        int col2, row2, vx2, vy2;
    };
    const Case cases[] = {
        // from the start cell Up moves the hero (row 3), again Up too (the view cannot go above 0)
        {8, 4, 0, 0, actors::Up, 8, 3, 0, 0},
        {8, 3, 0, 0, actors::Up, 8, 2, 0, 0},
        {8, 3, 0, 2, actors::Up, 8, 3, 0, 1},  // row 3 with room: the view scrolls
        {8, 4, 0, 2, actors::Up, 8, 3, 0, 2},
        {8, 5, 0, 0, actors::Down, 8, 6, 0, 0},
        {8, 6, 0, 0, actors::Down, 8, 6, 0, 1},
        {8, 6, 0, 5, actors::Down, 8, 7, 0, 5},
        {8, 9, 0, 5, actors::Down, 8, 10, 0, 5},
        // Right: column 13 scrolls while the view can, column 14 once it cannot
        {13, 4, 3, 0, actors::Right, 13, 4, 4, 0},
        {13, 4, 12, 0, actors::Right, 14, 4, 12, 0},
        {12, 4, 3, 0, actors::Right, 13, 4, 3, 0},
        {5, 4, 3, 0, actors::Left, 4, 4, 3, 0},
        {4, 4, 3, 0, actors::Left, 4, 4, 2, 0},
        {4, 4, 0, 0, actors::Left, 3, 4, 0, 0},
        // diagonals are the two single moves, vertical first
        {13, 6, 3, 2, actors::DownRight, 13, 6, 4, 3},
        {4, 3, 1, 1, actors::UpLeft, 4, 3, 0, 0},
        {8, 4, 0, 0, actors::UpRight, 9, 3, 0, 0},
        {8, 4, 0, 0, actors::DownLeft, 7, 5, 0, 0},
    };
    for (const Case& c : cases) {
        world::zero_map_grid();
        place(c.col, c.row, c.vx, c.vy);
        ASSERT_EQ(actors::move_player(c.direction), 1);
        EXPECT_EQ(Hero.view_col, c.col2) << c.col << "," << c.row << " " << c.vx << "," << c.vy << " dir "
                                         << c.direction;
        EXPECT_EQ(Hero.view_row, c.row2) << c.col << "," << c.row << " " << c.vx << "," << c.vy << " dir "
                                         << c.direction;
        EXPECT_EQ(Hero.view_x, c.vx2) << c.col << "," << c.row << " " << c.vx << "," << c.vy << " dir " << c.direction;
        EXPECT_EQ(Hero.view_y, c.vy2) << c.col << "," << c.row << " " << c.vx << "," << c.vy << " dir " << c.direction;
    }
}

TEST_F(PlayerTest, BlockedStepsAndBadCodesChangeNothing) {
    struct Case {
        int direction;
        int block_dx;
        int block_dy;
        int result;
    };
    const Case cases[] = {
        {actors::Right, 1, 0, -1},
        {actors::Up, 0, -1, -1},
        {actors::DownLeft, -1, 1, -1},
        // a diagonal tests only the diagonal cell: it passes between two blocked corners
        {actors::UpRight, 1, 0, 1},
        {actors::UpRight, 0, -1, 1},
        {8, 0, 0, -1},
        {-1, 0, 0, -1},
    };
    for (const Case& c : cases) {
        world::zero_map_grid();
        actors::reset_player();
        actors::WalkFrame = 0;
        if (c.block_dx != 0 || c.block_dy != 0) block_near(c.block_dx, c.block_dy);
        if (c.result == 1) {
            block_near(1, 0);
            block_near(0, -1);
        }
        const actors::Player before = Hero;
        EXPECT_EQ(actors::move_player(c.direction), c.result) << c.direction;
        EXPECT_EQ(actors::WalkFrame, c.result == 1 ? 1 : 0);
        if (c.result == -1) {
            EXPECT_EQ(Hero.view_col, before.view_col);
            EXPECT_EQ(Hero.view_row, before.view_row);
        } else {
            EXPECT_EQ(Hero.view_col, 9);
            EXPECT_EQ(Hero.view_row, 3);
        }
    }
    // a step off the grid counts as blocked
    place(0, 0, 0, 0);
    EXPECT_EQ(actors::move_player(actors::Left), -1);
    EXPECT_EQ(actors::move_player(actors::UpLeft), -1);
    EXPECT_EQ(actors::player_blocked(-1, 0), 1);
}

TEST_F(PlayerTest, HeroCellFollowsTheMapArea) {
    place(3, 7, 2, 4);
    struct Case {
        int area;
        int x;
        int y;
    };
    const Case cases[] = {
        {world::Ship, 5, 11}, {world::Forest, 5, 27}, {world::Volcanic, 37, 11}, {world::Arctic, 37, 27}};
    for (const Case& c : cases) {
        world::set_map_area(c.area);
        EXPECT_EQ(actors::hero_cell().x, c.x);
        EXPECT_EQ(actors::hero_cell().y, c.y);
    }
}

TEST_F(PlayerTest, PickingUpAppliesEachObjectsEffect) {
    struct Case {
        int object;
        int result;
        int orbs, rescued, ice, move, health;
    };
    const Case cases[] = {
        {0, -1, 0, 0, 0, 0, 3},
        {world::Crystal, 1, 1, 0, 0, 0, 3},
        {world::Civilian, 2, 0, 1, 0, 0, 3},
        {world::IceWeaponUpgrade, 3, 0, 0, 1, 0, 3},
        {world::MovementUpgrade, 4, 0, 0, 0, 1, 3},
        {world::Health, 5, 0, 0, 0, 0, 4},
        {17, 17, 0, 0, 0, 0, 3},  // an unknown code is taken but does nothing
        {-2, -1, 0, 0, 0, 0, 3},
    };
    for (const Case& c : cases) {
        actors::reset_player();
        Hero.orbs = 0;
        const auto cell = actors::hero_cell();
        MapGrid[cell.x][cell.y].object = c.object;
        EXPECT_EQ(actors::pick_up_object(), c.result) << c.object;
        EXPECT_EQ(Hero.orbs, c.orbs);
        EXPECT_EQ(Hero.rescued, c.rescued);
        EXPECT_EQ(Hero.has_ice_weapon, c.ice);
        EXPECT_EQ(Hero.has_move_upgrade, c.move);
        EXPECT_EQ(Hero.health, c.health);
        EXPECT_EQ(MapGrid[cell.x][cell.y].object, c.result > 0 ? 0 : c.object);
    }
    // health has no upper bound; a cleared cell gives nothing twice
    Hero.health = 12;
    MapGrid[8][4].object = world::Health;
    EXPECT_EQ(actors::pick_up_object(), world::Health);
    EXPECT_EQ(Hero.health, 13);
    EXPECT_EQ(actors::pick_up_object(), -1);
}

// The view cells where draw_move_arrows drew an arrow picture, by slot.
std::vector<std::tuple<int, int, int>> drawn_arrows() {
    std::vector<std::tuple<int, int, int>> arrows;
    for (int row = -1; row <= 11; ++row)
        for (int col = 0; col < 20; ++col) {
            const auto colour = platform::get_pixel(col * 32 + 16, row * 32 + 16);
            for (int slot = 2; slot <= 7; ++slot)
                if (row >= 0 && colour == fixtures::slot_colour(100 + slot)) arrows.emplace_back(col, row, slot);
        }
    return arrows;
}

TEST_F(PlayerTest, ArrowsStopAtBlockedCellsAndTheViewsLastRow) {
    using Arrows = std::vector<std::tuple<int, int, int>>;
    struct Case {
        int col, row;
        int points;
        int upgrade;
        std::vector<std::pair<int, int>> walls;
        Arrows arrows;
    };
    const Case cases[] = {
        // 3 points, a wall two cells right: one arrow on the right line
        {8, 4, 3, 0, {{10, 4}, {7, 4}, {8, 5}, {8, 3}}, {{9, 4, 5}}},
        // 2 points at view row 9: the down line holds one arrow, on row 10
        {8, 9, 2, 0, {{9, 9}, {7, 9}, {8, 8}}, {{8, 10, 3}}},
        {8, 4, 0, 0, {}, {}},
        {8, 4, 1, 0, {}, {{9, 4, 5}, {7, 4, 4}, {8, 5, 3}, {8, 3, 2}}},
        // with the upgrade, the diagonals too: down-right and up-left slot 6, the others slot 7
        {8, 4, 1, 1, {}, {{9, 4, 5}, {7, 4, 4}, {8, 5, 3}, {8, 3, 2}, {9, 5, 6}, {7, 3, 6}, {7, 5, 7}, {9, 3, 7}}},
        // a blocked first cell ends the line at once; the others run their length
        {8, 4, 2, 0, {{9, 4}, {8, 3}}, {{7, 4, 4}, {6, 4, 4}, {8, 5, 3}, {8, 6, 3}}},
    };
    for (const Case& c : cases) {
        world::zero_map_grid();
        place(c.col, c.row, 0, 0);
        Hero.has_move_upgrade = c.upgrade;
        for (auto [x, y] : c.walls) fixtures::set_cell(x, y, world::Wall);
        platform::clear_screen();
        actors::draw_move_arrows(c.points);
        auto drawn = drawn_arrows();
        auto expected = c.arrows;
        std::sort(drawn.begin(), drawn.end());
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(drawn, expected) << c.col << "," << c.row << " points " << c.points;
    }
}

TEST_F(PlayerTest, MoveArrowAtFindsTheLineUnderThePixel) {
    struct Case {
        int px, py;
        int points;
        int upgrade;
        int direction;
    };
    const Case cases[] = {
        {9 * 32 + 16, 4 * 32 + 16, 3, 0, actors::Right},
        {11 * 32 + 16, 4 * 32 + 16, 3, 0, actors::Right},  // however far along the line
        {12 * 32 + 16, 4 * 32 + 16, 3, 0, -1},             // beyond the points
        {8 * 32 + 16, 1 * 32 + 16, 3, 0, actors::Up},
        {8 * 32 + 16, 7 * 32 + 16, 3, 0, actors::Down},
        {5 * 32 + 16, 4 * 32 + 16, 3, 0, actors::Left},
        {9 * 32, 4 * 32 + 16, 3, 0, -1},  // the cell's left line is in no cell
        {9 * 32 + 16, 4 * 32, 3, 0, -1},  // nor its top line
        {9 * 32 + 31, 4 * 32 + 31, 3, 0, actors::Right},
        {8 * 32 + 16, 4 * 32 + 16, 3, 0, -1},  // the hero's own cell
        {9 * 32 + 16, 3 * 32 + 16, 3, 0, -1},  // diagonals need the upgrade
        {9 * 32 + 16, 3 * 32 + 16, 3, 1, actors::UpRight},
        {10 * 32 + 16, 6 * 32 + 16, 3, 1, actors::DownRight},
        {6 * 32 + 16, 6 * 32 + 16, 3, 1, actors::DownLeft},
        {7 * 32 + 16, 3 * 32 + 16, 3, 1, actors::UpLeft},
        {9 * 32 + 16, 4 * 32 + 16, 0, 0, -1},
        {-1, -1, 3, 1, -1},
    };
    for (const Case& c : cases) {
        world::zero_map_grid();
        place(8, 4, 0, 0);
        Hero.has_move_upgrade = c.upgrade;
        EXPECT_EQ(actors::move_arrow_at(c.px, c.py, c.points), c.direction) << c.px << "," << c.py;
    }
    // a wall two cells right: the click on the one arrow moves one cell
    fixtures::set_cell(10, 4, world::Wall);
    EXPECT_EQ(actors::move_arrow_at(10 * 32 + 16, 4 * 32 + 16, 3), -1);
    const int direction = actors::move_arrow_at(9 * 32 + 16, 4 * 32 + 16, 3);
    ASSERT_EQ(direction, actors::Right);
    EXPECT_EQ(actors::move_player(direction), 1);
    EXPECT_EQ(Hero.view_col, 9);
    // no arrow below the view's last row, however many points
    place(8, 10, 0, 5);
    EXPECT_EQ(actors::move_arrow_at(8 * 32 + 16, 11 * 32 + 16, 3), -1);
}

TEST_F(PlayerTest, PointInCellAndNextToPlayer) {
    struct InCase {
        int px, py, cx, cy, inside;
    };
    const InCase in_cases[] = {{33, 33, 32, 32, 1}, {32, 40, 32, 32, 0}, {40, 32, 32, 32, 0},
                               {63, 63, 32, 32, 1}, {64, 40, 32, 32, 0}, {40, 64, 32, 32, 0}};
    for (const InCase& c : in_cases) EXPECT_EQ(actors::point_in_cell(c.px, c.py, c.cx, c.cy), c.inside);
    place(8, 4, 2, 1);  // area cell (10, 5)
    struct NearCase {
        int ax, ay, near;
    };
    const NearCase near_cases[] = {{10, 5, 1}, {9, 4, 1}, {11, 6, 1}, {11, 4, 1}, {12, 5, 0}, {10, 7, 0}, {8, 5, 0}};
    for (const NearCase& c : near_cases) EXPECT_EQ(actors::next_to_player(c.ax, c.ay), c.near) << c.ax << "," << c.ay;
}

TEST_F(PlayerTest, DrawsTheHeroThroughEitherViewWithTheWalkFrame) {
    place(8, 4, 2, 1);
    actors::draw_player();
    EXPECT_EQ(platform::get_pixel(8 * 32 + 5, 4 * 32 + 5), fixtures::slot_colour(100));
    actors::WalkFrame = 1;
    actors::draw_player_picture(200, 400);
    EXPECT_EQ(platform::get_pixel(205, 405), fixtures::slot_colour(108));
    struct Case {
        int sx, sy;
        int col, row;
        bool drawn;
    };
    const Case cases[] = {{2, 1, 8, 4, true}, {0, 0, 10, 5, true}, {10, 0, 0, 5, true}, {0, 0, 10, 5, true}};
    for (const Case& c : cases) {
        platform::clear_screen();
        world::ScanView = {c.sx, c.sy};
        actors::draw_player_scan();
        EXPECT_EQ(platform::get_pixel(c.col * 32 + 5, c.row * 32 + 5), fixtures::slot_colour(108));
    }
    // hero at area row 15 seen from scan row 0 would land on row 15: on the HUD, so not drawn
    place(8, 10, 2, 5);
    world::ScanView = {2, 0};
    platform::clear_screen();
    actors::draw_player_scan();
    EXPECT_EQ(headless::count_pixels(0, 352, 639, 479, fixtures::slot_colour(108)), 0);
    EXPECT_EQ(headless::count_pixels(0, 0, 639, 479, fixtures::slot_colour(108)), 0);
    world::ScanView = {2, 4};  // row 11 exactly: still not drawn
    actors::draw_player_scan();
    EXPECT_EQ(headless::count_pixels(0, 0, 639, 479, fixtures::slot_colour(108)), 0);
    world::ScanView = {2, 5};
    actors::draw_player_scan();
    EXPECT_EQ(headless::count_pixels(0, 0, 639, 479, fixtures::slot_colour(108)), 32 * 32);
}

}  // namespace
