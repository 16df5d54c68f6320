// The map loader on files that lie, break off or hold codes no table knows: a refused file
// leaves the grid as it was and says so; an accepted one fills only what it covers.
#include "world/map_grid.hpp"

#include <gtest/gtest.h>

#include <cctype>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/graphics.hpp"
#include "support/headless.hpp"
#include "world/map_fixtures.hpp"
#include "world/map_objects.hpp"
#include "world/map_view.hpp"
#include "world/tiles.hpp"

namespace {

using world::MapGrid;

constexpr platform::Colour Message = 0xFFFFFFFF;

using Bytes = std::vector<std::uint8_t>;
using Row = std::vector<std::uint8_t>;

void put32(Bytes& bytes, std::size_t at, std::uint32_t value) {
    for (std::size_t i = 0; i < 4; ++i) bytes[at + i] = std::uint8_t(value >> (8 * i));
}

// A 4 x 2 map of walls with a civilian on floor, its header then changed by the row.
Bytes map_with(const std::function<void(Bytes&)>& change) {
    Bytes bytes = fixtures::map_file(4, 2, {Row{1, 2, 6, 1}, Row{1, 1, 1, 1}});
    change(bytes);
    return bytes;
}

Bytes sized(std::int32_t width, std::int32_t height) {
    return map_with([=](Bytes& b) {
        put32(b, 18, std::uint32_t(width));
        put32(b, 22, std::uint32_t(height));
    });
}

Bytes cut_to(std::size_t size) {
    return map_with([=](Bytes& b) { b.resize(size); });
}

// What the grid must hold after an accepted file.
using GridCheck = std::function<void()>;

struct Case {
    const char* name;
    std::function<Bytes()> file;
    bool refused;
    int width = 0;  // accepted files: MapWidth and MapHeight
    int height = 0;
    int civilians = 0;
    GridCheck check = [] {};
};

void expect_cell(int x, int y, int terrain, int blocked, int object) {
    const world::MapCell& cell = MapGrid[x][y];
    EXPECT_EQ(cell.terrain, terrain) << "cell " << x << "," << y;
    EXPECT_EQ(cell.blocked, blocked) << "cell " << x << "," << y;
    EXPECT_EQ(cell.object, object) << "cell " << x << "," << y;
}

void expect_all_ground(int width, int height) {
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) expect_cell(x, y, world::Ground, 0, 0);
}

const std::vector<Case>& cases() {
    static const std::vector<Case> table = {
        {"width 0", [] { return sized(0, 2); }, true},
        {"width -1", [] { return sized(-1, 2); }, true},
        {"width INT_MIN", [] { return sized(INT_MIN, 2); }, true},
        {"height 0", [] { return sized(4, 0); }, true},
        {"height -2 (a top-down file)", [] { return sized(4, -2); }, true},
        {"height INT_MIN", [] { return sized(4, INT_MIN); }, true},
        {"width 65", [] { return sized(65, 2); }, true},
        {"height 33", [] { return sized(4, 33); }, true},
        {"64 x 33", [] { return sized(64, 33); }, true},
        {"more than 2048 pixels, 100 x 30", [] { return sized(100, 30); }, true},
        {"width x height overflowing 32 bits", [] { return sized(65536, 65536); }, true},
        {"both sizes INT_MAX", [] { return sized(INT_MAX, INT_MAX); }, true},
        {"empty file", [] { return Bytes{}; }, true},
        {"header cut before the width", [] { return cut_to(17); }, true},
        {"header cut inside the height", [] { return cut_to(22); }, true},
        {"not BM: the signature is not read",
         [] {
             return map_with([](Bytes& b) {
                 b[0] = 'X';
                 b[1] = 'Y';
             });
         },
         false, 4, 2, 1,
         [] {
             expect_cell(1, 0, world::Floor, 0, 0);
             expect_cell(2, 0, world::Floor, 0, world::Civilian);
         }},
        {"bit count and compression are not read",
         [] {
             return map_with([](Bytes& b) {
                 b[28] = 24;
                 b[30] = 1;
             });
         },
         false, 4, 2, 1},
        {"header cut after the sizes: every pixel reads as zero", [] { return cut_to(30); }, false, 4, 2, 0,
         [] { expect_all_ground(4, 2); }},
        {"pixel offset past the end", [] { return map_with([](Bytes& b) { put32(b, 10, 5000); }); }, false, 4, 2, 0,
         [] { expect_all_ground(4, 2); }},
        {"pixel offset 0xFFFFFFFF", [] { return map_with([](Bytes& b) { put32(b, 10, 0xFFFFFFFFu); }); }, false, 4, 2,
         0, [] { expect_all_ground(4, 2); }},
        {"pixel offset 0: the header's own bytes read as codes",
         [] { return map_with([](Bytes& b) { put32(b, 10, 0); }); }, false, 4, 2, 0,
         [] {
             // the bottom row comes first in the file: 'B', 'M' and the file size's low bytes
             EXPECT_EQ(MapGrid[0][1].terrain, 'B');
             EXPECT_EQ(MapGrid[1][1].terrain, 'M');
             EXPECT_EQ(MapGrid[0][1].blocked, 0);
         }},
        {"pixel array cut inside the top row reads as zeros",
         [] { return map_with([](Bytes& b) { b.resize(b.size() - 3); }); }, false, 4, 2, 0,
         [] {
             expect_cell(0, 1, world::Wall, 1, 0);  // bottom row, stored first, is whole
             expect_cell(0, 0, world::Wall, 1, 0);
             for (int x = 1; x < 4; ++x) expect_cell(x, 0, world::Ground, 0, 0);
         }},
        {"codes outside the tables are kept as free terrain",
         [] {
             return fixtures::map_file(4, 2, {Row{10, 100, 200, 255}, Row{4, 9, 6, 11}});
         },
         false, 4, 2, 1,
         [] {
             expect_cell(0, 0, 10, 0, 0);
             expect_cell(1, 0, 100, 0, 0);
             expect_cell(2, 0, 200, 0, 0);
             expect_cell(3, 0, 255, 0, 0);
             // object pixels from column 0 on: nothing to their left, so they stand on Ground
             expect_cell(0, 1, world::Ground, 0, world::IceWeaponUpgrade);
             expect_cell(1, 1, world::Ground, 0, world::MovementUpgrade);
             expect_cell(2, 1, world::Ground, 0, world::Civilian);
             expect_cell(3, 1, 11, 0, 0);
         }},
        {"a 64 x 32 map exactly fills the buffer",
         [] {
             std::vector<Row> rows(32, Row(64, 2));
             rows[0][63] = 6;
             return fixtures::map_file(64, 32, rows);
         },
         false, 64, 32, 1,
         [] {
             expect_cell(63, 0, world::Floor, 0, world::Civilian);
             expect_cell(64, 0, world::Floor, 0, 0);  // the grid's spare column is the run's fill
             expect_cell(0, 32, world::Floor, 0, 0);
         }},
    };
    return table;
}

class BadMap : public ::testing::Test {
  protected:
    void SetUp() override {
        headless::reset(1);
        folder = fixtures::temp_folder(std::string("bad_") +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
        headless::set_program_folder(folder);
        world::zero_map_grid();
        world::set_map_area(world::Ship);
        platform::set_text_colour(Message, 0xFF000000);
    }
    void TearDown() override { std::filesystem::remove_all(folder); }

    // The game before the bad file: a floor grid with a civilian from an earlier good load.
    void load_earlier_map() {
        fixtures::fill_grid(world::Floor);
        write(fixtures::map_file(4, 1, {Row{2, 6, 2, 2}}));
        world::load_map(0);
        ASSERT_EQ(world::CiviliansTotal, 1);
        MapGrid[64][32].object = world::Health;  // the spare cell, outside any file
    }
    void write(const Bytes& bytes) { fixtures::write_file(folder + "map/0.bmp", bytes); }

    std::string folder;
};

bool same_grid(const world::MapGridTable& a, const world::MapGridTable& b) {
    for (int x = 0; x < world::GridColumns; ++x)
        for (int y = 0; y < world::GridRows; ++y)
            if (a[x][y].terrain != b[x][y].terrain || a[x][y].blocked != b[x][y].blocked ||
                a[x][y].object != b[x][y].object)
                return false;
    return true;
}

// KELVORA_MAP_SEEDS=DIR also writes each row's file there, as seeds for the map fuzz target.
void write_seed(const char* name, const Bytes& bytes) {
    const char* seeds = std::getenv("KELVORA_MAP_SEEDS");
    if (seeds == nullptr) return;
    std::string file = name;
    for (char& ch : file)
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
    fixtures::write_file(std::string(seeds) + "/" + file + ".bmp", bytes);
}

TEST_F(BadMap, RefusedFilesLeaveTheGridAndSayCouldNotLoad) {
    for (const Case& c : cases()) {
        SCOPED_TRACE(c.name);
        load_earlier_map();
        const world::MapGridTable before = MapGrid;
        write(c.file());
        write_seed(c.name, c.file());
        platform::clear_screen();
        const auto start = headless::elapsed_ms();
        world::load_map(0);
        if (c.refused) {
            EXPECT_TRUE(same_grid(MapGrid, before));
            EXPECT_EQ(world::MapWidth, 4);
            EXPECT_EQ(world::MapHeight, 1);
            EXPECT_EQ(world::CiviliansTotal, 0);
            EXPECT_EQ(headless::read_text(8, 128, Message, 20), "Could not load map 0");
            EXPECT_GE(headless::elapsed_ms() - start, 1000u);
        } else {
            EXPECT_EQ(world::MapWidth, c.width);
            EXPECT_EQ(world::MapHeight, c.height);
            EXPECT_EQ(world::CiviliansTotal, c.civilians);
            EXPECT_EQ(headless::read_text(8, 128, Message, 20), "");
            // outside the file's width and height the grid keeps what it held
            EXPECT_EQ(MapGrid[64][32].object, world::Health);
            c.check();
        }
    }
}

// The memory entry decides the same way on the same bytes.
TEST_F(BadMap, MemoryEntryAgreesWithTheFile) {
    for (const Case& c : cases()) {
        SCOPED_TRACE(c.name);
        load_earlier_map();
        const Bytes bytes = c.file();
        EXPECT_EQ(world::load_map_from_memory(bytes.data(), bytes.size()), !c.refused);
        if (!c.refused) c.check();
    }
}

TEST_F(BadMap, AFolderOrAMissingFileInThePlaceOfTheMap) {
    for (bool as_folder : {false, true}) {
        SCOPED_TRACE(as_folder ? "a folder" : "missing");
        load_earlier_map();
        const world::MapGridTable before = MapGrid;
        std::filesystem::remove_all(folder + "map/0.bmp");
        if (as_folder) std::filesystem::create_directories(folder + "map/0.bmp");
        platform::clear_screen();
        world::load_map(0);
        EXPECT_TRUE(same_grid(MapGrid, before));
        EXPECT_EQ(world::CiviliansTotal, 0);
        EXPECT_EQ(headless::read_text(8, 128, Message, 20), "Could not load map 0");
    }
}

// Terrain codes no picture belongs to draw nothing and read nothing outside the tile table,
// in every area's view.
TEST_F(BadMap, UnknownCodesDrawNothingInEveryArea) {
    fixtures::paint_tiles();
    std::vector<Row> rows(32, Row(64, 0));
    for (int y = 0; y < 32; ++y)
        for (int x = 1; x < 64; ++x) rows[std::size_t(y)][std::size_t(x)] = std::uint8_t(10 + (x * 7 + y * 13) % 246);
    write(fixtures::map_file(64, 32, rows));
    world::load_map(0);
    ASSERT_EQ(world::MapWidth, 64);
    for (int area = 0; area < world::AreaCount; ++area) {
        SCOPED_TRACE(area);
        world::set_map_area(area);
        world::draw_map(12, 5);
        platform::clear_screen();
        world::draw_map(0, 0);
        // only column 0 of each area's left half holds a known code (Ground)
        const int ground = headless::count_pixels(0, 0, 639, 351, fixtures::slot_colour(world::tile_slot(area, 0)));
        EXPECT_EQ(ground, area == world::Ship || area == world::Forest ? 11 * 32 * 32 : 0);
    }
}

}  // namespace
