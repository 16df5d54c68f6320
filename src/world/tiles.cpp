// Tile pictures, the map's current area, passability and terrain changes.
#include "world/tiles.hpp"

#include "platform/colours.hpp"
#include "world/map_grid.hpp"

namespace world {

// Holds the tile pictures and the current area that the map drawing reads, and makes the changes
// to terrain during play. load_tile_pictures has to run before anything is drawn or scrolled.
// MapArea chooses both the picture theme and the 32 x 16 cells that replace_terrain touches, while
// cell_blocked and freeze_lava take absolute cells and ignore it.
std::array<platform::Image, TileSlotCount> TilePictures;
std::int32_t MapArea = Ship;

void load_tile_pictures() {
    // Filling the whole table first gives slots without a file, such as 4 or 9, a valid 32 x 32
    // image too.
    for (auto& picture : TilePictures) {
        picture = platform::create_image(TileSize, TileSize, platform::UnloadedGreen);
    }
    for (const TileFile& file : TileFiles) {
        platform::load_bmp(file.path, TilePictures[file.slot]);
    }
}

void set_map_area(int area) { MapArea = area; }

int tile_slot(int area, int terrain) {
    if (area < 0 || area >= AreaCount || terrain < 0 || terrain > 9) {
        return -1;
    }
    // Obstacle in the Volcanic area gives 2 * 10 + 8 = 28, which is LavaSlot.
    return area * 10 + terrain;
}

int cell_blocked(int x, int y) {
    const MapCell* cell = cell_at(x, y);
    return cell == nullptr || cell->blocked != 0 ? 1 : 0;
}

void replace_terrain(int from, int to) {
    const CellPos origin = area_origin(MapArea);
    for (int r = 0; r < AreaRows; ++r) {
        for (int c = 0; c < AreaColumns; ++c) {
            // No bounds check is needed: the furthest origin is (32, 16), so the indices end at 63
            // and 31.
            MapCell& cell = MapGrid[origin.x + c][origin.y + r];
            if (cell.terrain == from) {
                cell.terrain = to;
                cell.blocked = 0;
            }
        }
    }
}

void freeze_lava(int x, int y) {
    if (MapCell* cell = cell_at(x, y)) {
        cell->terrain = Floor;
        cell->blocked = 0;
    }
}

void scroll_tile_left(int slot) {
    if (slot < 0 || slot >= TileSlotCount) {
        return;
    }
    platform::Image& picture = TilePictures[slot];
    // view_hides_what_is_under relies on this flag, so it must leave the rotation with the value
    // it had before.
    const bool opaque = picture.opaque;  // a rotation keeps every pixel, transparent or not
    platform::ImageInfo info;
    // The loop below moves whole 32-bit pixels, so other pixel sizes and rows shorter than the
    // width are refused.
    if (!platform::image_info(picture, info) || info.width < 1 || info.height < 1 || info.bytes_per_pixel != 4 ||
        info.bytes_per_row < info.width * 4) {
        return;
    }
    // Rows are stepped by their stored length in pixels, which may exceed the picture's width.
    const int pitch = info.bytes_per_row / 4;
    for (int y = 0; y < info.height; ++y) {
        std::uint32_t* row = info.pixels + std::size_t(y) * pitch;
        const std::uint32_t first = row[0];
        for (int x = 1; x < info.width; ++x) {
            row[x - 1] = row[x];
        }
        row[info.width - 1] = first;
    }
    picture.opaque = opaque;
}

}  // namespace world
