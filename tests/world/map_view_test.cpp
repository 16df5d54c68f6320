// The map view through both origins, its console blink and lava drift, and the snowfall.
#include "world/map_view.hpp"

#include <gtest/gtest.h>

#include "platform/graphics.hpp"
#include "platform/input.hpp"
#include "support/headless.hpp"
#include "world/map_fixtures.hpp"
#include "world/map_grid.hpp"
#include "world/map_objects.hpp"
#include "world/tiles.hpp"

namespace {

using world::MapGrid;

// A terrain pattern that tells every cell of an area from its neighbours.
int pattern_terrain(int x, int y) {
    // Console is left out because its picture changes with the blink, which would make the
    // expected colour depend on the frame.
    const int codes[] = {world::Ground,    world::Wall,     world::Floor,   world::Barrier,
                         world::BeaconOff, world::BeaconOn, world::Obstacle};
    // A step right moves the index by 3 and a step down by 5, modulo 7, so adjacent cells,
    // diagonal ones too, always differ. Cell (4, 2) gives 22 % 7 = 1, a Wall.
    return codes[(x * 3 + y * 5) % 7];
}

// Gives each test solid-colour tile pictures, the pattern over the 64 x 32 map and a black screen.
// Drawing is then checked by reading one pixel per cell and matching it to a slot colour. One test
// also calls SetUp by hand between its cases.
class MapView : public ::testing::Test {
  protected:
    void SetUp() override {
        headless::reset(1);
        world::zero_map_grid();
        fixtures::paint_tiles();
        for (int x = 0; x < 64; ++x)
            for (int y = 0; y < 32; ++y) fixtures::set_cell(x, y, pattern_terrain(x, y));
        // Blink and drift both follow these globals, which draw_map carries from frame to frame; a
        // leftover count would shift the frames on which they happen.
        world::ConsoleBlink = 0;
        world::MapFrameCounter = 0;
        platform::clear_screen();
    }
    // The colour at the centre-left of view cell (col, row), away from any object sprite.
    static platform::Colour cell_colour(int col, int row) { return platform::get_pixel(col * 32 + 3, row * 32 + 3); }
};

TEST_F(MapView, DrawsTheAreaThroughEitherOrigin) {
    struct Case {
        int area;
        int ox;
        int oy;
        bool scan;
    };
    // An origin of (12, 5) is the furthest a 20 x 11 view can move inside a 32 x 16 area: 12 + 20
    // = 32 and 5 + 11 = 16.
    const Case cases[] = {
        {world::Ship, 0, 0, false},  {world::Ship, 12, 5, false},  {world::Volcanic, 12, 5, true},
        {world::Forest, 3, 2, true}, {world::Arctic, 7, 1, false},
    };
    for (const Case& c : cases) {
        world::set_map_area(c.area);
        // draw_map_scan takes its origin from ScanView, draw_map from its arguments.
        world::ScanView = c.scan ? world::ViewOrigin{c.ox, c.oy} : world::ViewOrigin{0, 0};
        platform::clear_screen();
        if (c.scan) {
            world::draw_map_scan();
        } else {
            world::draw_map(c.ox, c.oy);
        }
        // View positions are relative to the area, so its origin in the grid is added before
        // looking up the pattern.
        const auto origin = world::AreaOrigins[c.area];
        for (int row = 0; row < 11; ++row)
            for (int col = 0; col < 20; ++col) {
                const int terrain = pattern_terrain(origin.x + c.ox + col, origin.y + c.oy + row);
                // Each area has ten slots: terrain t of area a uses slot a * 10 + t. The pictures
                // are one solid colour, so drifting lava can't alter the sample.
                ASSERT_EQ(cell_colour(col, row), fixtures::slot_colour(c.area * 10 + terrain))
                    << "area " << c.area << " cell " << col << "," << row;
            }
        EXPECT_EQ(platform::get_pixel(5, 360), 0xFF000000u);  // nothing below the view
    }
}

TEST_F(MapView, ObjectsAreDrawnOverTheTerrain) {
    struct Case {
        int object;
        int slot;
    };
    const Case cases[] = {{1, 47}, {2, 49}, {3, 47}, {4, 46}, {5, 45}};
    world::set_map_area(world::Ship);
    for (const Case& c : cases) {
        MapGrid[4][2].object = c.object;
        world::draw_map(0, 0);
        // Pixel (15, 15) of the cell lies in the sprite's 4 x 4 block, while (3, 3), read next, is
        // transparent in the sprite and must still show the terrain.
        EXPECT_EQ(platform::get_pixel(4 * 32 + 15, 2 * 32 + 15), fixtures::slot_colour(c.slot)) << c.object;
        EXPECT_EQ(cell_colour(4, 2), fixtures::slot_colour(pattern_terrain(4, 2))) << c.object;
    }
}

TEST_F(MapView, CodesOutsideTheTablesDrawNothing) {
    world::set_map_area(world::Arctic);
    // View cell (0, 0) of the Arctic area is MapGrid[32][16]. The first two cells have bad terrain
    // codes and the second a bad object as well; the third has good terrain under a bad object, so
    // its terrain must still appear, from slot 30.
    MapGrid[32][16] = {200, 0, 0};
    MapGrid[33][16] = {-3, 0, 77};
    MapGrid[34][16] = {world::Ground, 0, -1};
    world::draw_map(0, 0);
    EXPECT_EQ(cell_colour(0, 0), 0xFF000000u);
    EXPECT_EQ(cell_colour(1, 0), 0xFF000000u);
    EXPECT_EQ(platform::get_pixel(32 + 15, 15), 0xFF000000u);
    EXPECT_EQ(platform::get_pixel(64 + 15, 15), fixtures::slot_colour(30));
    world::draw_map(-5, 40);  // an origin off the grid reads no cell outside it
}

TEST_F(MapView, ConsolesBlinkEvery21Frames) {
    for (int area = 0; area < 4; ++area) {
        world::set_map_area(area);
        world::ConsoleBlink = 0;
        world::MapFrameCounter = 0;
        const auto origin = world::AreaOrigins[area];
        fixtures::set_cell(origin.x + 2, origin.y + 1, world::Console);
        // 63 frames make three phases: 0 to 20 show the normal picture, 21 to 41 the blink
        // picture, 42 to 62 the normal one again.
        for (int frame = 0; frame < 63; ++frame) {
            world::draw_map(0, 0);
            const int slot = (frame / 21) % 2 == 0 ? area * 10 + world::Console : world::ConsoleBlinkSlot;
            ASSERT_EQ(cell_colour(2, 1), fixtures::slot_colour(slot)) << "area " << area << " frame " << frame;
        }
    }
}

// A view hides what is under it only when every cell it shows is an opaque terrain picture:
// the frame under it then needs no clearing.
TEST_F(MapView, AViewOfOpaqueTerrainHidesWhatIsUnderIt) {
    world::set_map_area(world::Ship);
    // The test sets the flag itself, because the answer depends on it: the cases below clear it
    // without touching a pixel.
    auto set_all_opaque = [](bool opaque) {
        for (auto& picture : world::TilePictures) picture.opaque = opaque;
    };
    struct Case {
        const char* what;
        // A plain function pointer, so the lambdas can't capture and change only global state.
        void (*change)();
        bool hides;
    };
    const Case cases[] = {
        {"every picture opaque", [] {}, true},
        {"a terrain in the view with a transparent pixel",
         [] { world::TilePictures[world::Ship * 10 + pattern_terrain(3, 4)].opaque = false; }, false},
        {"the blinking console's picture, not while it is off",
         [] {
             // With ConsoleBlink at 0 the console shows its normal picture, so a transparent blink
             // picture does not matter. The next case differs only in setting ConsoleBlink to 1.
             fixtures::set_cell(2, 1, world::Console);
             world::TilePictures[world::ConsoleBlinkSlot].opaque = false;
         },
         true},
        {"the blinking console's picture while it is on",
         [] {
             fixtures::set_cell(2, 1, world::Console);
             world::TilePictures[world::ConsoleBlinkSlot].opaque = false;
             world::ConsoleBlink = 1;
         },
         false},
        {"a picture smaller than a cell",
         [] { world::TilePictures[world::Ship * 10 + pattern_terrain(0, 0)] = platform::create_image(16, 16); }, false},
        {"a terrain code outside the table", [] { fixtures::set_cell(5, 5, 42); }, false},
    };
    for (const Case& c : cases) {
        // Undoes the previous case's pictures, cells and blink state. The change has to come after
        // set_all_opaque, which would otherwise overwrite the flag it clears.
        SetUp();
        world::set_map_area(world::Ship);
        set_all_opaque(true);
        c.change();
        EXPECT_EQ(world::view_hides_what_is_under(0, 0), c.hides) << c.what;
    }
}

TEST_F(MapView, LavaDriftsOnlyWhileTheVolcanicAreaIsShown) {
    auto& lava = world::TilePictures[world::LavaSlot];
    // Each pixel carries its column number in the low byte, so the first pixel tells how many
    // columns the picture has moved.
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) lava.pixels[y * 32 + x] = 0xFF000000u | std::uint32_t(x);
    auto shift = [&] { return int(lava.pixels[0] & 0xFF); };
    struct Step {
        int area;
        int frames;
        int shift_after;
    };
    // The steps share one running counter that goes from 0 to 20 and wraps; lava moves one column
    // when it is a multiple of 5. The 30 Arctic frames leave it at 9, so the last 21 frames pass
    // 10, 15, 20, 0 and 5: five moves, from 5 to 10.
    const Step steps[] = {
        {world::Ship, 21, 0},      // not shown: no drift, though the counter runs
        {world::Volcanic, 1, 1},   // counter 0: a move
        {world::Volcanic, 4, 1},   // counters 1..4: none
        {world::Volcanic, 16, 5},  // 5, 10, 15, 20
        {world::Arctic, 30, 5},   {world::Volcanic, 21, 10},
    };
    world::MapFrameCounter = 0;
    for (const Step& s : steps) {
        world::set_map_area(s.area);
        for (int i = 0; i < s.frames; ++i) world::draw_map(0, 0);
        EXPECT_EQ(shift(), s.shift_after) << "area " << s.area;
    }
}

TEST_F(MapView, SnowFallsDownAndLeftAndRestartsAtBothEdges) {
    struct Case {
        int x;
        int y;
        int speed;
        int next_x;
        int next_y;
    };
    // Each frame takes speed off x and adds it to y: (300, 40) at speed 1 becomes (299, 41). From
    // x = 1 at speed 3 the result is -2, so the flake restarts at 640.
    const Case cases[] = {
        {1, 100, 3, 640, 103},  // past the left edge: back at 640
        {300, 40, 1, 299, 41},
        {3, 20, 3, 0, 23},  // reaching 0 is not past it
    };
    world::FlakePicture = platform::create_image(8, 8, 0xFFFFFFFF);
    for (const Case& c : cases) {
        // Parks the other flakes outside the view, so that the white pixel read below can come
        // only from flake 7. This is redone per case because draw_snow moves them all.
        world::Snowflakes.fill(world::Snowflake{-100, 400, 0});
        world::Snowflakes[7] = {c.x, c.y, c.speed};
        platform::clear_screen();
        world::draw_snow();
        // The flake is drawn before it moves, so its old position is the one that shows white.
        EXPECT_EQ(platform::get_pixel(c.x, c.y), 0xFFFFFFFFu);
        EXPECT_EQ(world::Snowflakes[7].x, c.next_x);
        EXPECT_EQ(world::Snowflakes[7].y, c.next_y);
    }
    // past the bottom: y back to 0 and a fresh x anywhere in 0..1279
    bool beyond_screen = false;
    for (int i = 0; i < 200; ++i) {
        // 351 + 2 = 353 is past the view's 352 rows, which forces a restart at the top on each
        // pass.
        world::Snowflakes[7] = {200, 351, 2};
        world::draw_snow();
        EXPECT_EQ(world::Snowflakes[7].y, 0);
        EXPECT_GE(world::Snowflakes[7].x, 0);
        EXPECT_LT(world::Snowflakes[7].x, 1280);
        // A restart at x of 640 or more is off screen to the right; such a flake drifts into view
        // as it falls.
        beyond_screen = beyond_screen || world::Snowflakes[7].x >= 640;
    }
    EXPECT_TRUE(beyond_screen);
}

TEST_F(MapView, InitSnowPlacesEveryFlakeOnTheViewFromTheSeed) {
    headless::reset(42);
    world::init_snow();
    // A copy, since the second init_snow overwrites the global flakes.
    const auto first = world::Snowflakes;
    for (const auto& flake : first) {
        EXPECT_GE(flake.x, 0);
        EXPECT_LT(flake.x, 640);
        EXPECT_GE(flake.y, 0);
        EXPECT_LT(flake.y, 352);
        EXPECT_GE(flake.speed, 1);
        EXPECT_LE(flake.speed, 3);
    }
    EXPECT_EQ(world::FlakePicture.width, 8);
    EXPECT_EQ(world::FlakePicture.height, 8);
    headless::reset(42);
    world::init_snow();
    for (int i = 0; i < world::SnowflakeCount; ++i) EXPECT_EQ(world::Snowflakes[i].x, first[i].x);
    // the draws go x, y, speed per flake in index order
    headless::reset(42);
    // Separate statements keep the three draws in a fixed order. The third maps 0 up to but not
    // including 1 onto speeds 1 to 3: 0.5 gives int(1.5) + 1 = 2.
    const double r0 = platform::random_unit();
    const double r1 = platform::random_unit();
    const double r2 = platform::random_unit();
    EXPECT_EQ(first[0].x, int(r0 * 640));
    EXPECT_EQ(first[0].y, int(r1 * 352));
    EXPECT_EQ(first[0].speed, int(r2 * 3) + 1);
}

}  // namespace
