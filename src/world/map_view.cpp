// The map view: drawing the current area through a view origin, its animations, and the snow.
#include "world/map_view.hpp"

#include "platform/colours.hpp"
#include "world/map_grid.hpp"
#include "world/map_objects.hpp"
#include "world/tiles.hpp"

namespace world {

// Draws a 20 x 11 window of the current area, turning a view cell into a grid cell by adding the
// area's origin, the view origin and the column and row. Terrain goes down first and the object on
// top, both by slot number into TilePictures, so the tile pictures must be loaded before the first
// drawing. A map drawing also moves the shared blink and lava state one call on, whichever view
// origin it used. The snow stands apart: init_snow sets up its flakes and picture, and draw_snow
// draws and moves them.
ViewOrigin ScanView;
std::int32_t ConsoleBlink = 0;
std::int32_t MapFrameCounter = 0;
std::array<Snowflake, SnowflakeCount> Snowflakes;
platform::Image FlakePicture;

namespace {

void draw_picture(int slot, int x, int y) {
    if (slot >= 0 && slot < TileSlotCount) {
        platform::put_image(x, y, TilePictures[slot], platform::BlitMode::Transparent);
    }
}

int terrain_slot(const MapCell& cell) {
    // A Console in its blink phase takes slot 57 in any area; other cells go by area and terrain,
    // so a Forest Wall gives 1 * 10 + 1 = 11.
    return cell.terrain == Console && ConsoleBlink == 1 ? ConsoleBlinkSlot : tile_slot(MapArea, cell.terrain);
}

void draw_cells(int view_x, int view_y) {
    const CellPos origin = area_origin(MapArea);
    for (int r = 0; r < ViewRows; ++r) {
        for (int c = 0; c < ViewColumns; ++c) {
            const MapCell* cell = cell_at(origin.x + view_x + c, origin.y + view_y + r);
            if (cell == nullptr) {
                continue;
            }
            draw_picture(terrain_slot(*cell), c * CellPixels, r * CellPixels);
            draw_picture(object_slot(cell->object), c * CellPixels, r * CellPixels);
        }
    }
}

void advance_animation() {
    // The counter runs 0..20, so the lava drifts at 0, 5, 10, 15 and 20; 20 wraps straight to 0,
    // which makes two drifts on successive calls.
    if (MapArea == Volcanic && MapFrameCounter % 5 == 0) {
        scroll_tile_left(LavaSlot);
    }
    ++MapFrameCounter;
    if (MapFrameCounter > 20) {
        MapFrameCounter = 0;
        ConsoleBlink = 1 - ConsoleBlink;
    }
}

}  // namespace

void draw_map(int view_x, int view_y) {
    draw_cells(view_x, view_y);
    advance_animation();
}

bool view_hides_what_is_under(int view_x, int view_y) {
    const CellPos origin = area_origin(MapArea);
    for (int r = 0; r < ViewRows; ++r) {
        for (int c = 0; c < ViewColumns; ++c) {
            const MapCell* cell = cell_at(origin.x + view_x + c, origin.y + view_y + r);
            // draw_cells skips a cell outside the grid, so whatever was drawn before would show
            // through there.
            if (cell == nullptr) return false;
            const int slot = terrain_slot(*cell);
            if (slot < 0 || slot >= TileSlotCount) return false;
            const platform::Image& picture = TilePictures[slot];
            // Only terrain is tested: an object is drawn over it and cannot uncover anything.
            if (!picture.opaque || picture.width < CellPixels || picture.height < CellPixels) return false;
        }
    }
    return true;
}

void draw_map_scan() { draw_map(ScanView.x, ScanView.y); }

void init_snow() {
    for (Snowflake& flake : Snowflakes) {
        flake.x = random_below(SnowWidth);
        flake.y = random_below(SnowHeight);
        flake.speed = random_below(3) + 1;
    }
    FlakePicture = platform::create_image(8, 8, platform::UnloadedGreen);
    platform::load_bmp("gfx\\items\\flake.bmp", FlakePicture);
}

void draw_snow() {
    for (Snowflake& flake : Snowflakes) {
        platform::put_image(flake.x, flake.y, FlakePicture, platform::BlitMode::Transparent);
        flake.x -= flake.speed;
        flake.y += flake.speed;
        if (flake.x < 0) {
            flake.x = SnowWidth;
        }
        if (flake.y > SnowHeight) {
            flake.y = 0;
            // A flake moves left as fast as it falls, so some must start beyond the right edge to
            // reach the lower right: from x = 800 it crosses x = 640 at y = 160.
            flake.x = random_below(2 * SnowWidth);
        }
    }
}

}  // namespace world
