// The shipped level and pictures as the world code reads them from the program folder.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/colours.hpp"
#include "support/headless.hpp"
#include "world/map_grid.hpp"
#include "world/map_objects.hpp"
#include "world/map_view.hpp"
#include "world/tiles.hpp"

namespace {

using world::MapGrid;

// Checks the real level data and pictures through the world code: layout rules, loaded pictures
// and room for health packs. Before each test the fixture runs the headless reset, clears the
// global grid and then loads map 0 into it, so cells left by an earlier test can't be counted. The
// tests read MapGrid directly, and those that need pictures or scattered objects ask for them
// first.
class ShippedLevel : public ::testing::Test {
  protected:
    void SetUp() override {
        headless::reset(1);  // the build's program folder with its data
        world::zero_map_grid();
        world::load_map(0);
    }
};

TEST_F(ShippedLevel, FillsTheWholeMapAndKeepsTheLayoutRules) {
    ASSERT_EQ(world::MapWidth, 64);
    ASSERT_EQ(world::MapHeight, 32);
    EXPECT_GT(world::CiviliansTotal, 0);
    int upgrades[2] = {};
    for (int x = 0; x < 64; ++x)
        for (int y = 0; y < 32; ++y) {
            const auto& cell = MapGrid[x][y];
            // In the Ship, terrain 4 maps to a slot with no picture file, as the slot cases in
            // tiles_test.cpp show.
            EXPECT_NE(cell.terrain, 4);
            EXPECT_NE(cell.terrain, 9);
            EXPECT_NE(cell.terrain, world::BeaconOn);
            if (cell.object == world::IceWeaponUpgrade) ++upgrades[0];
            if (cell.object == world::MovementUpgrade) ++upgrades[1];
        }
    EXPECT_EQ(upgrades[0], 1);
    EXPECT_EQ(upgrades[1], 1);
    // the outer edge of the two-by-two block is closed
    for (int x = 0; x < 64; ++x) {
        EXPECT_EQ(world::cell_blocked(x, 0), 1) << x;
        EXPECT_EQ(world::cell_blocked(x, 31), 1) << x;
    }
    for (int y = 0; y < 32; ++y) {
        EXPECT_EQ(world::cell_blocked(0, y), 1) << y;
        EXPECT_EQ(world::cell_blocked(63, y), 1) << y;
    }
    // the hero's start cell in the Ship is free
    EXPECT_EQ(world::cell_blocked(8, 4), 0);
}

TEST_F(ShippedLevel, EveryPictureTheLevelShowsIsLoaded) {
    world::load_tile_pictures();
    for (int area = 0; area < 4; ++area) {
        const auto origin = world::AreaOrigins[area];
        for (int r = 0; r < 16; ++r)
            for (int c = 0; c < 32; ++c) {
                const auto& cell = MapGrid[origin.x + c][origin.y + r];
                const int slot = world::tile_slot(area, cell.terrain);
                // tile_slot gives -1 for a pair it doesn't know, so the test has to stop here
                // before the slot is used as an index.
                ASSERT_GE(slot, 0);
                // Index 16 * 32 + 16 = 528 is row 16, column 16, next to the centre of a
                // 32-pixel-wide picture.
                EXPECT_NE(world::TilePictures[slot].pixels[16 * 32 + 16], platform::UnloadedGreen)
                    << "area " << area << " cell " << c << "," << r << " terrain " << cell.terrain;
            }
    }
    for (int slot :
         {world::HealthSlot, world::MoveUpgradeSlot, world::IceSlot, world::CivilianSlot, world::ConsoleBlinkSlot}) {
        // One pixel of another colour is enough, so the check doesn't depend on where the item
        // sits in its picture.
        EXPECT_NE(world::TilePictures[slot].pixels, std::vector<std::uint32_t>(32 * 32, platform::UnloadedGreen))
            << slot;
    }
    world::init_snow();
    EXPECT_NE(world::FlakePicture.pixels, std::vector<std::uint32_t>(64, platform::UnloadedGreen));
}

TEST_F(ShippedLevel, HealthPacksFindRoom) {
    world::scatter_objects(world::Health);
    int packs = 0;
    for (int x = 0; x < 64; ++x)
        for (int y = 0; y < 32; ++y) packs += MapGrid[x][y].object == world::Health;
    EXPECT_EQ(packs, 5);
}

}  // namespace
