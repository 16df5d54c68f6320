// The map file loader: row order, object pixels, passability, civilians, reloads, bad headers.
#include "world/map_grid.hpp"

#include <gtest/gtest.h>

#include "platform/graphics.hpp"
#include "support/headless.hpp"
#include "world/map_fixtures.hpp"
#include "world/map_objects.hpp"
#include "world/tiles.hpp"

namespace {

using world::MapGrid;

// Exercises the map loader end to end: a test builds a small map file, stores it under a number in
// the program folder, loads it and compares the global MapGrid, MapWidth, MapHeight and
// CiviliansTotal with what the bytes should give. Because that state is global and outlives a
// test, SetUp zeroes the grid and selects the Ship area before each one. The failure tests fill
// the grid with known values first, so that an untouched cell can be told from a written one. The
// last test hands the bytes straight to load_map_from_memory and needs no folder.
class MapLoader : public ::testing::Test {
  protected:
    void SetUp() override {
        headless::reset(1);
        // The running test's own name goes into the folder name, so two tests never share map
        // files, and temp_folder removes whatever an earlier run left there.
        folder = fixtures::temp_folder(::testing::UnitTest::GetInstance()->current_test_info()->name());
        headless::set_program_folder(folder);
        world::zero_map_grid();
        world::set_map_area(world::Ship);
    }
    // Number 3 becomes map/3.bmp under the program folder, the place load_map(3) reads from.
    // Writing the same number again replaces the file, which the table tests do for each case.
    void write_map(int number, const std::vector<std::uint8_t>& bytes) {
        fixtures::write_file(folder + "map/" + std::to_string(number) + ".bmp", bytes);
    }
    // Ends with a slash, so relative paths are appended to it directly.
    std::string folder;
};

// map_file stores {8, 7, 1, 0} first because the format is bottom-up, yet that row must end at y =
// 2. Unequal width and height also expose swapped axes.
TEST_F(MapLoader, TurnsTheRowsOverSoThatRowZeroIsTheTop) {
    write_map(0, fixtures::map_file(4, 3, {{1, 2, 3, 5}, {0, 0, 2, 2}, {8, 7, 1, 0}}));
    world::load_map(0);
    EXPECT_EQ(world::MapWidth, 4);
    EXPECT_EQ(world::MapHeight, 3);
    // Indexed [y][x] to read like the picture, whereas MapGrid is indexed [x][y].
    const int expected[3][4] = {{1, 2, 3, 5}, {0, 0, 2, 2}, {8, 7, 1, 0}};
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x) EXPECT_EQ(MapGrid[x][y].terrain, expected[y][x]) << x << "," << y;
}

TEST_F(MapLoader, BlockedIsDecidedOnTheByte) {
    struct Case {
        std::uint8_t byte;
        int terrain;
        int blocked;
        int object;
    };
    // Bytes 4, 6 and 9 are object pixels: they become objects 3, 2 and 4 and borrow terrain 2 from
    // the Floor pixel before them. The other bytes are terrain codes and are stored as they are.
    const Case cases[] = {
        // byte, terrain (after a Floor pixel on its left), blocked, object
        {0, 0, 0, 0}, {1, 1, 1, 0}, {2, 2, 0, 0}, {3, 3, 1, 0}, {4, 2, 0, 3},
        {5, 5, 1, 0}, {6, 2, 0, 2}, {7, 7, 1, 0}, {8, 8, 1, 0}, {9, 2, 0, 4},
    };
    for (const Case& c : cases) {
        world::zero_map_grid();
        // The byte under test sits in column 1, so an object pixel has a Floor neighbour to borrow
        // from.
        write_map(0, fixtures::map_file(4, 1, {{2, c.byte, 2, 2}}));
        world::load_map(0);
        EXPECT_EQ(MapGrid[1][0].terrain, c.terrain) << int(c.byte);
        EXPECT_EQ(MapGrid[1][0].blocked, c.blocked) << int(c.byte);
        EXPECT_EQ(MapGrid[1][0].object, c.object) << int(c.byte);
        // The query must agree with the stored field for each byte.
        EXPECT_EQ(world::cell_blocked(1, 0), c.blocked) << int(c.byte);
    }
}

// The terrain borrowed is the one already worked out for the left cell, not its raw byte; that is
// how a run of objects passes one terrain along. Blocking is not borrowed: in {1, 6, 2, 2} column
// 1 gets Wall terrain but stays free, since byte 6 itself does not block.
TEST_F(MapLoader, ObjectPixelsStandOnTheTerrainToTheirLeft) {
    struct Case {
        std::vector<std::uint8_t> row;
        std::vector<int> terrain;
        std::vector<int> object;
        std::vector<int> blocked;
    };
    const Case cases[] = {
        // a civilian after Floor stands on Floor
        {{2, 6, 0, 0}, {2, 2, 0, 0}, {0, 2, 0, 0}, {0, 0, 0, 0}},
        // a run of three object pixels after Ground all stand on Ground
        {{0, 6, 4, 9}, {0, 0, 0, 0}, {0, 2, 3, 4}, {0, 0, 0, 0}},
        // a civilian right of a wall stands on Wall but is free
        {{1, 6, 2, 2}, {1, 1, 2, 2}, {0, 2, 0, 0}, {1, 0, 0, 0}},
        // a run after a console carries Console terrain, free
        {{7, 9, 6, 3}, {7, 7, 7, 3}, {0, 4, 2, 0}, {1, 0, 0, 1}},
        // an object pixel in column 0 stands on Ground
        {{6, 2, 2, 2}, {0, 2, 2, 2}, {2, 0, 0, 0}, {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        // The old grid holds Floor, so the Ground expected under an object in column 0 can't be a
        // leftover from before the load.
        fixtures::fill_grid(world::Floor);
        write_map(0, fixtures::map_file(4, 1, {c.row}));
        world::load_map(0);
        for (int x = 0; x < 4; ++x) {
            EXPECT_EQ(MapGrid[x][0].terrain, c.terrain[x]) << "column " << x;
            EXPECT_EQ(MapGrid[x][0].object, c.object[x]) << "column " << x;
            EXPECT_EQ(MapGrid[x][0].blocked, c.blocked[x]) << "column " << x;
        }
    }
}

// The first map holds two 6 bytes in each row, hence 4. A count that carried over would give 8
// after the second load and 9 after the third, instead of 4 and 1.
TEST_F(MapLoader, CountsTheCiviliansAfreshOnEachLoad) {
    write_map(0, fixtures::map_file(4, 2, {{0, 6, 6, 0}, {2, 6, 1, 6}}));
    world::load_map(0);
    EXPECT_EQ(world::CiviliansTotal, 4);
    world::load_map(0);
    EXPECT_EQ(world::CiviliansTotal, 4);
    write_map(1, fixtures::map_file(4, 1, {{0, 6, 0, 0}}));
    world::load_map(1);
    EXPECT_EQ(world::CiviliansTotal, 1);
}

TEST_F(MapLoader, AReloadRestoresWhatTheGameChanged) {
    // Ship area row 1: barrier, lava, beacon, civilian; all as the file says after a reload
    std::vector<std::vector<std::uint8_t>> rows(16, std::vector<std::uint8_t>(32, 1));
    // rows[1] is the second row from the top, so these columns land at MapGrid[x][1].
    rows[1] = std::vector<std::uint8_t>(32, 0);
    rows[1][2] = 3;
    rows[1][3] = 8;
    rows[1][4] = 5;
    rows[1][6] = 6;
    write_map(0, fixtures::map_file(32, 16, rows));
    world::load_map(0);
    world::replace_terrain(world::Barrier, world::Floor);
    MapGrid[3][1] = {world::Floor, 0, 0};     // lava frozen
    MapGrid[4][1].terrain = world::BeaconOn;  // beacon switched on
    // Checking the return value proves the civilian was really there and is now gone, so finding
    // it again later can come only from the reload.
    EXPECT_EQ(world::take_object(6, 1), world::Civilian);
    world::scatter_objects(world::Health);
    // The same number is read from disk again; terrain, blocked and object of each changed cell
    // must all come from the file.
    world::load_map(0);
    EXPECT_EQ(MapGrid[2][1].terrain, world::Barrier);
    EXPECT_EQ(MapGrid[2][1].blocked, 1);
    EXPECT_EQ(MapGrid[3][1].terrain, world::Obstacle);
    EXPECT_EQ(MapGrid[3][1].blocked, 1);
    EXPECT_EQ(MapGrid[4][1].terrain, world::BeaconOff);
    EXPECT_EQ(MapGrid[4][1].blocked, 1);
    EXPECT_EQ(MapGrid[6][1].object, world::Civilian);
    // Counts over the 32 x 16 cells the file covers, the ones the reload rewrites.
    int health_packs = 0;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 32; ++x) health_packs += MapGrid[x][y].object == world::Health;
    EXPECT_EQ(health_packs, 0);
}

// The grid has one column and one row more than the largest map of 64 x 32. The map is all Wall,
// so a write one cell too far would leave terrain 1 or blocked 1 where SetUp left zeros.
TEST_F(MapLoader, TheGameSizedMapLeavesColumn64AndRow32Alone) {
    std::vector<std::vector<std::uint8_t>> rows(32, std::vector<std::uint8_t>(64, 1));
    write_map(0, fixtures::map_file(64, 32, rows));
    world::load_map(0);
    EXPECT_EQ(MapGrid[63][31].terrain, world::Wall);
    EXPECT_EQ(MapGrid[0][0].terrain, world::Wall);
    for (int y = 0; y < 33; ++y) EXPECT_EQ(MapGrid[64][y].terrain, world::Ground);
    for (int x = 0; x < 65; ++x) EXPECT_EQ(MapGrid[x][32].blocked, 0);
}

TEST_F(MapLoader, ATruncatedFileReadsAsZerosPastItsEnd) {
    auto bytes = fixtures::map_file(4, 2, {{1, 1, 1, 1}, {1, 1, 1, 1}});
    bytes.resize(bytes.size() - 3);  // the top row loses its last three pixels
    // With Floor underneath, Ground in the lost cells shows that the loader wrote zeros there and
    // did not merely skip them.
    fixtures::fill_grid(world::Floor);
    write_map(0, bytes);
    world::load_map(0);
    EXPECT_EQ(MapGrid[0][1].terrain, world::Wall);  // bottom row, stored first
    EXPECT_EQ(MapGrid[0][0].terrain, world::Wall);
    for (int x = 1; x < 4; ++x) {
        EXPECT_EQ(MapGrid[x][0].terrain, world::Ground);
        EXPECT_EQ(MapGrid[x][0].blocked, 0);
    }
}

TEST_F(MapLoader, RefusesHeadersThatDoNotFitAndLeavesTheGrid) {
    struct Case {
        std::int32_t width;
        std::int32_t height;
    };
    // Covers zero and negative sizes, one column or one row too many (65 and 33), and sizes whose
    // product overflows 32 bits: 2^20 x 2^20 is 2^40. The smallest int is spelled as a subtraction
    // because 2147483648 does not fit an int literal.
    const Case cases[] = {
        {0, 4}, {4, 0}, {-4, 4}, {4, -4}, {65, 1}, {4, 33}, {68, 32}, {-2147483647 - 1, 1}, {1 << 20, 1 << 20}};
    platform::set_text_colour(0xFFFFFFFF, 0xFF000000);
    for (const Case& c : cases) {
        fixtures::fill_grid(world::Floor);
        // A good 4 x 1 map with three civilians goes in first, giving the refused load a known
        // size, count and row to leave alone or reset.
        write_map(0, fixtures::map_file(4, 1, {{2, 6, 6, 6}}));
        world::load_map(0);
        ASSERT_EQ(world::CiviliansTotal, 3);
        auto bytes = fixtures::map_file(4, 1, {{1, 1, 1, 1}});
        // Overwrites width (bytes 18 to 21) and height (bytes 22 to 25), low byte first. The
        // pixels stay four walls, so a Wall in row 0 would reveal a load that went ahead.
        for (int i = 0; i < 4; ++i) {
            bytes[18 + i] = std::uint8_t(std::uint32_t(c.width) >> (8 * i));
            bytes[22 + i] = std::uint8_t(std::uint32_t(c.height) >> (8 * i));
        }
        write_map(3, bytes);
        // Wipes the previous case's message, which would otherwise satisfy the text check below.
        platform::clear_screen();
        const auto before = headless::elapsed_ms();
        world::load_map(3);
        EXPECT_EQ(world::MapWidth, 4) << c.width << "x" << c.height;
        EXPECT_EQ(world::MapHeight, 1) << c.width << "x" << c.height;
        // The count drops to 0 even though the load is refused and the grid keeps its civilians:
        // after a failure the two no longer agree.
        EXPECT_EQ(world::CiviliansTotal, 0);
        EXPECT_EQ(MapGrid[1][0].terrain, world::Floor);
        EXPECT_EQ(MapGrid[1][0].object, world::Civilian);
        EXPECT_EQ(MapGrid[0][0].blocked, 0);
        EXPECT_EQ(MapGrid[5][5].terrain, world::Floor);
        EXPECT_EQ(headless::read_text(8, 128, 0xFFFFFFFF, 20), "Could not load map 3");
        // A refused load takes at least a second on the headless clock.
        EXPECT_GE(headless::elapsed_ms() - before, 1000u);
    }
}

// Nothing is written to the fresh folder, so map 12 can't exist. The last argument of read_text is
// the message length, 21 here against 20 for a one-digit number.
TEST_F(MapLoader, AMissingFileShowsTheMessageAndChangesNothing) {
    fixtures::fill_grid(world::Floor);
    platform::set_text_colour(0xFFFFFFFF, 0xFF000000);
    world::load_map(12);
    EXPECT_EQ(headless::read_text(8, 128, 0xFFFFFFFF, 21), "Could not load map 12");
    EXPECT_EQ(world::CiviliansTotal, 0);
    EXPECT_EQ(MapGrid[10][10].terrain, world::Floor);
}

TEST_F(MapLoader, MemoryEntryReadsPixelsFromTheGivenOffset) {
    // the pixel data may start anywhere, even past the end (then it is all zeros)
    auto bytes = fixtures::map_file(4, 1, {{7, 7, 7, 7}}, 60);
    fixtures::fill_grid(world::Floor);
    ASSERT_TRUE(world::load_map_from_memory(bytes.data(), bytes.size()));
    EXPECT_EQ(MapGrid[3][0].terrain, world::Console);
    // Bytes 10 to 13 hold the pixel offset. Setting them to 0xFFFFFFFF points far past the end,
    // which still counts as a successful load and turns Console into Ground.
    bytes[10] = 0xFF;
    bytes[11] = 0xFF;
    bytes[12] = 0xFF;
    bytes[13] = 0xFF;
    ASSERT_TRUE(world::load_map_from_memory(bytes.data(), bytes.size()));
    EXPECT_EQ(MapGrid[3][0].terrain, world::Ground);
    // Twenty bytes are less than the 54-byte header, and this does fail.
    EXPECT_FALSE(world::load_map_from_memory(bytes.data(), 20));
}

}  // namespace
