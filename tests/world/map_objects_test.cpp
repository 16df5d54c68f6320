// Map objects: scattering on free Ground only, the queries, and taking an object.
#include "world/map_objects.hpp"

#include <gtest/gtest.h>

#include "platform/input.hpp"
#include "support/headless.hpp"
#include "world/map_fixtures.hpp"
#include "world/map_grid.hpp"

namespace {

using world::MapGrid;

// Checks how objects get onto the global MapGrid and off it again: scatter_objects places them at
// random, object_at and take_object read and clear them, and object_slot maps a code to its
// picture slot. SetUp fixes the random seed and zeroes the grid, which leaves it all free Ground
// without objects. Tests that need less room overwrite cells before scattering.
class MapObjects : public ::testing::Test {
  protected:
    void SetUp() override {
        headless::reset(3);
        world::zero_map_grid();
    }
    static int count(int code) {
        // Walks the whole grid, spare column 64 and row 32 included, so an object placed there is
        // counted too.
        int n = 0;
        for (auto& column : MapGrid)
            for (auto& cell : column) n += cell.object == code;
        return n;
    }
};

TEST_F(MapObjects, ScatterLandsOnlyOnFreeGround) {
    struct Case {
        int free_ground;
        int placed;
    };
    // Five is the most one call places. With fewer free cells it fills them all, and with none it
    // must still return.
    const Case cases[] = {{5, 5}, {40, 5}, {3, 3}, {0, 0}};
    for (const Case& c : cases) {
        fixtures::fill_grid(world::Floor);
        // Ground cells holding an object, and free Ground in column 64 / row 32, never qualify
        fixtures::set_cell(10, 10, world::Ground, 0, world::Civilian);
        // If these two spare cells qualified, the case with 3 free cells would place 5.
        fixtures::set_cell(64, 3, world::Ground);
        fixtures::set_cell(3, 32, world::Ground);
        // The steps 7 and 5 give a different cell for each i below 40, such as (0, 0), (7, 5),
        // (14, 10), and never hit the civilian at (10, 10).
        for (int i = 0; i < c.free_ground; ++i) fixtures::set_cell((i * 7) % 64, (i * 5) % 32 + 0, world::Ground);
        world::scatter_objects(world::Health);
        EXPECT_EQ(count(world::Health), c.placed) << c.free_ground;
        for (int x = 0; x < 65; ++x)
            for (int y = 0; y < 33; ++y)
                if (MapGrid[x][y].object == world::Health) {
                    EXPECT_EQ(MapGrid[x][y].terrain, world::Ground);
                    EXPECT_LT(x, 64);
                    EXPECT_LT(y, 32);
                }
        EXPECT_EQ(MapGrid[10][10].object, world::Civilian);
    }
}

TEST_F(MapObjects, ScatterFollowsTheSeedAcrossTheWholeMap) {
    int areas_hit[4] = {};
    for (unsigned seed = 1; seed <= 20; ++seed) {
        headless::reset(seed);
        world::zero_map_grid();
        world::scatter_objects(world::Health);
        // Reseeding replays the numbers scatter_objects drew, so the loop below can predict each
        // cell. It depends on x being drawn before y.
        headless::reset(seed);
        for (int i = 0; i < 5; ++i) {
            const int x = int(platform::random_unit() * 64);
            const int y = int(platform::random_unit() * 32);
            // on an all-Ground map each draw lands (20 seeds of 5 draws repeat no cell)
            EXPECT_EQ(MapGrid[x][y].object, world::Health) << seed;
            // Numbers the quadrants 0 to 3: x = 40, y = 5 gives 1 * 2 + 0 = 2.
            areas_hit[(x >= 32) * 2 + (y >= 16)] += 1;
        }
        EXPECT_EQ(count(world::Health), 5);
    }
    for (int hits : areas_hit) EXPECT_GT(hits, 0);
}

TEST_F(MapObjects, ObjectAtAndTakeObject) {
    fixtures::set_cell(5, 6, world::Floor, 0, world::MovementUpgrade);
    struct Case {
        int x;
        int y;
        int at;
        int taken;
        int after;
    };
    // The cases run in order on one grid; the second relies on the first having taken the object.
    // Coordinates off the grid read as 0 and yield -1, like an empty cell.
    const Case cases[] = {
        {5, 6, world::MovementUpgrade, world::MovementUpgrade, 0},
        {5, 6, 0, -1, 0},  // cleared: nothing the second time
        {6, 6, 0, -1, 0},
        {65, 6, 0, -1, 0},
        {-1, -1, 0, -1, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(world::object_at(c.x, c.y), c.at);
        EXPECT_EQ(world::take_object(c.x, c.y), c.taken);
        EXPECT_EQ(world::object_at(c.x, c.y), c.after);
    }
    // A negative code is not an object to take: the result is -1 and the cell keeps its value.
    MapGrid[7][7].object = -4;
    EXPECT_EQ(world::take_object(7, 7), -1);
    EXPECT_EQ(MapGrid[7][7].object, -4);
}

TEST_F(MapObjects, SlotsOfTheObjectCodes) {
    struct Case {
        int code;
        int slot;
    };
    // Codes 1 and 3 share slot 47. Zero, negative codes and codes above 5 have no picture and give
    // -1.
    const Case cases[] = {{0, -1}, {1, 47}, {2, 49}, {3, 47}, {4, 46}, {5, 45}, {6, -1}, {-1, -1}, {1000, -1}};
    for (const Case& c : cases) EXPECT_EQ(world::object_slot(c.code), c.slot) << c.code;
}

}  // namespace
