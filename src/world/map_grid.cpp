// The world grid and the map file loader.
#include "world/map_grid.hpp"

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "formats/data_file.hpp"
#include "platform/graphics.hpp"
#include "platform/host.hpp"
#include "platform/input.hpp"
#include "world/map_objects.hpp"

namespace world {

MapGridTable MapGrid{};
std::array<std::uint8_t, MapPixelBufferSize> MapPixels{};
std::int32_t MapWidth = 0;
std::int32_t MapHeight = 0;
std::int32_t CiviliansTotal = 0;

namespace {

using Header = std::array<std::uint8_t, MapHeaderSize>;
using PixelBlock = std::array<std::uint8_t, MapPixelBufferSize>;

std::uint32_t read_u32(const Header& header, int at) {
    return std::uint32_t(header[at]) | std::uint32_t(header[at + 1]) << 8 | std::uint32_t(header[at + 2]) << 16 |
           std::uint32_t(header[at + 3]) << 24;
}

std::int32_t read_i32(const Header& header, int at) { return static_cast<std::int32_t>(read_u32(header, at)); }

// The sizes the grid and the pixel buffer can hold.
bool header_fits(std::int32_t width, std::int32_t height) {
    return width >= 1 && width <= MaxMapWidth && height >= 1 && height <= MaxMapHeight &&
           width * height <= MapPixelBufferSize - 1;
}

// The terrain an object pixel stands on: its left neighbour's, Ground in column 0.
std::int32_t terrain_left_of(int x, int y) { return x > 0 ? MapGrid[x - 1][y].terrain : std::int32_t(Ground); }

// Steps 4 to 6 of the load, on a header whose sizes fit.
void apply_pixels(std::int32_t width, std::int32_t height, const PixelBlock& block) {
    MapWidth = width;
    MapHeight = height;
    MapPixels = block;

    // bottom row first in the file: turn the rows over so that row 0 is the top
    static PixelBlock copy;
    copy = MapPixels;
    for (int j = 0; j < height; ++j) {
        for (int i = 0; i < width; ++i) {
            MapPixels[j * width + i] = copy[(height - 1 - j) * width + i];
        }
    }

    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const int code = MapPixels[y * width + x];
            MapCell& cell = MapGrid[x][y];
            cell.terrain = code;
            cell.object = 0;
            cell.blocked = blocking_code(code) ? 1 : 0;
            const int object = marker_object(code);
            if (object != NoObject) {
                cell.terrain = terrain_left_of(x, y);
                cell.object = object;
                if (object == Civilian) ++CiviliansTotal;
            }
        }
    }
}

bool apply_file(const Header& header, const PixelBlock& block) {
    const std::int32_t width = read_i32(header, 18);
    const std::int32_t height = read_i32(header, 22);
    if (!header_fits(width, height)) {
        return false;
    }
    apply_pixels(width, height, block);
    return true;
}

void report_unreadable(int number) {
    platform::draw_text(8, 128, "Could not load map " + std::to_string(number));
    platform::sleep_ms(1000, platform::SleepKind::Ordinary);
}

}  // namespace

int random_below(int n) {
    if (n <= 0) {
        return 0;
    }
    const int value = static_cast<int>(std::floor(platform::random_unit() * n));
    // r * n may round up to n for r just below 1
    return value < n ? value : n - 1;
}

bool blocking_code(int code) {
    return code == Wall || code == Barrier || code == BeaconOff || code == Console || code == Obstacle;
}

int marker_object(int code) {
    switch (code) {
        case CivilianMarker: return Civilian;
        case IceMarker: return IceWeaponUpgrade;
        case MovementMarker: return MovementUpgrade;
        default: return NoObject;
    }
}

int area_of_cell(int x, int y) { return (x >= AreaColumns ? Volcanic : Ship) + (y >= AreaRows ? 1 : 0); }

CellPos area_origin(int area) {
    if (area < 0 || area >= AreaCount) {
        return CellPos{};
    }
    return AreaOrigins[area];
}

bool in_grid(int x, int y) { return x >= 0 && x < GridColumns && y >= 0 && y < GridRows; }

MapCell* cell_at(int x, int y) { return in_grid(x, y) ? &MapGrid[x][y] : nullptr; }

void zero_map_grid() {
    for (auto& column : MapGrid) {
        column.fill(MapCell{});
    }
    MapPixels.fill(0);
    MapWidth = 0;
    MapHeight = 0;
    CiviliansTotal = 0;
}

bool load_map_from_memory(const std::uint8_t* data, std::size_t size) {
    CiviliansTotal = 0;
    Header header{};
    static PixelBlock block;
    block.fill(0);
    for (std::size_t i = 0; i < header.size() && i < size; ++i) {
        header[i] = data[i];
    }
    const std::uint64_t offset = read_u32(header, 10);
    for (std::size_t i = 0; i < block.size(); ++i) {
        const std::uint64_t at = offset + i;
        if (at < size) {
            block[i] = data[at];
        }
    }
    return apply_file(header, block);
}

void load_map(int number) {
    CiviliansTotal = 0;
    const std::string path = platform::program_path("map\\" + std::to_string(number) + ".bmp");
    // The header's pixel offset may point anywhere: a map file is read whole, up to a size far
    // above any map the grid holds, and a short file reads as zeros past its end.
    constexpr std::size_t MostMapBytes = 1 << 20;
    std::vector<std::uint8_t> bytes;
    platform::wait_for_data_file(path);  // a browser may still be bringing it in
    if (formats::read_data_file(path, MostMapBytes, bytes) != formats::DataRead::Read ||
        !load_map_from_memory(bytes.data(), bytes.size())) {
        report_unreadable(number);
    }
}

}  // namespace world
