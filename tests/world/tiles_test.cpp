// Tile slots and pictures, passability queries, barriers lowered, and the lava's drift.
#include "world/tiles.hpp"

#include <gtest/gtest.h>

#include <string>

#include "formats/bmp.hpp"
#include "support/headless.hpp"
#include "world/map_fixtures.hpp"
#include "world/map_grid.hpp"
#include "world/map_objects.hpp"

namespace {

using world::MapGrid;

class Tiles : public ::testing::Test {
  protected:
    void SetUp() override {
        headless::reset(1);
        world::zero_map_grid();
        world::set_map_area(world::Ship);
    }
};

std::string file_of(int slot) {
    for (const auto& file : world::TileFiles)
        if (file.slot == slot) return file.path;
    return "";
}

TEST_F(Tiles, SlotRulePicksTheAreaThemesPicture) {
    struct Case {
        int area;
        int terrain;
        int slot;
        const char* file;
    };
    const Case cases[] = {
        {world::Arctic, world::Console, 37, "gfx\\ship\\console.bmp"},
        {world::Ship, world::Ground, 0, "gfx\\forest\\grass.bmp"},
        {world::Forest, world::Floor, 12, "gfx\\forest\\grass.bmp"},
        {world::Ship, world::Wall, 1, "gfx\\ship\\wall.bmp"},
        {world::Forest, world::Wall, 11, "gfx\\ship\\wall.bmp"},
        {world::Volcanic, world::Obstacle, 28, "gfx\\lava\\lava.bmp"},
        {world::Volcanic, world::Barrier, 23, ""},
        {world::Arctic, world::Obstacle, 38, "gfx\\ice\\wall.bmp"},
        {world::Arctic, world::BeaconOn, 36, "gfx\\ice\\beacon_on.bmp"},
        {world::Ship, 4, 4, ""},
        {world::Ship, 10, -1, ""},
        {world::Arctic, 200, -1, ""},
        {4, world::Ground, -1, ""},
        {-1, world::Ground, -1, ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(world::tile_slot(c.area, c.terrain), c.slot) << c.area << "/" << c.terrain;
        if (c.slot >= 0) {
            EXPECT_EQ(file_of(c.slot), c.file) << c.slot;
        }
    }
    EXPECT_EQ(file_of(57), "gfx\\ship\\console2.bmp");
    EXPECT_EQ(file_of(45), "gfx\\items\\health.bmp");
}

TEST_F(Tiles, PicturesStartLightGreenAndLoadTheirFiles) {
    const std::string folder = fixtures::temp_folder("tiles");
    headless::set_program_folder(folder);
    std::vector<std::uint32_t> red(32 * 32, 0xFFFF0000);
    fixtures::write_file(folder + "gfx/ship/console.bmp", formats::encode_bmp(32, 32, red.data()));
    world::load_tile_pictures();
    for (int slot = 0; slot < world::TileSlotCount; ++slot) {
        const auto& picture = world::TilePictures[slot];
        ASSERT_EQ(picture.width, 32);
        ASSERT_EQ(picture.height, 32);
        const bool console = slot == 7 || slot == 17 || slot == 27 || slot == 37;
        EXPECT_EQ(picture.pixels[5 * 32 + 5] & 0xFFFFFF, console ? 0xFF0000u : 0x64FF64u) << slot;
    }
}

TEST_F(Tiles, CellBlockedReadsTheFlagAndBlocksOutsideTheGrid) {
    fixtures::set_cell(3, 4, world::Wall);
    fixtures::set_cell(5, 4, world::Wall, 0, world::Civilian);
    fixtures::set_cell(64, 32, world::Ground);
    struct Case {
        int x;
        int y;
        int blocked;
    };
    const Case cases[] = {{3, 4, 1}, {5, 4, 0}, {0, 0, 0}, {64, 32, 0}, {65, 0, 1}, {0, 33, 1}, {-1, 0, 1}, {0, -1, 1}};
    for (const Case& c : cases) EXPECT_EQ(world::cell_blocked(c.x, c.y), c.blocked) << c.x << "," << c.y;
}

TEST_F(Tiles, ReplaceTerrainOnlyInTheCurrentArea) {
    for (int area = 0; area < 4; ++area) {
        const auto origin = world::AreaOrigins[area];
        fixtures::set_cell(origin.x + 5, origin.y + 7, world::Barrier);
        fixtures::set_cell(origin.x + 31, origin.y + 15, world::Barrier);
    }
    world::set_map_area(world::Forest);
    world::replace_terrain(world::Barrier, world::Floor);
    for (int area = 0; area < 4; ++area) {
        const auto origin = world::AreaOrigins[area];
        const int terrain = area == world::Forest ? world::Floor : world::Barrier;
        for (auto [x, y] : {std::pair{origin.x + 5, origin.y + 7}, std::pair{origin.x + 31, origin.y + 15}}) {
            EXPECT_EQ(MapGrid[x][y].terrain, terrain) << area;
            EXPECT_EQ(world::cell_blocked(x, y), area == world::Forest ? 0 : 1) << area;
        }
    }
}

TEST_F(Tiles, ScrollTileLeftWrapsAndReturnsAfterAFullWidth) {
    struct Case {
        int width;
        int height;
    };
    const Case cases[] = {{32, 32}, {5, 3}, {64, 2}, {1, 1}};
    for (const Case& c : cases) {
        auto& picture = world::TilePictures[world::LavaSlot];
        picture = platform::create_image(c.width, c.height, 0);
        for (int y = 0; y < c.height; ++y)
            for (int x = 0; x < c.width; ++x) picture.pixels[y * c.width + x] = std::uint32_t(y * 1000 + x);
        const auto start = picture.pixels;
        world::scroll_tile_left(world::LavaSlot);
        for (int y = 0; y < c.height; ++y)
            for (int x = 0; x < c.width; ++x)
                EXPECT_EQ(picture.pixels[y * c.width + x], std::uint32_t(y * 1000 + (x + 1) % c.width));
        for (int i = 1; i < c.width; ++i) world::scroll_tile_left(world::LavaSlot);
        EXPECT_EQ(picture.pixels, start) << c.width << "x" << c.height;
    }
    world::TilePictures[world::LavaSlot] = platform::Image{};
    world::scroll_tile_left(world::LavaSlot);  // an empty picture: nothing to do
    world::scroll_tile_left(-1);
    world::scroll_tile_left(world::TileSlotCount);
}

}  // namespace
