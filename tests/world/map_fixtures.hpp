// Small maps and pictures the world and actors tests build for themselves.
#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/graphics.hpp"
#include "world/map_grid.hpp"
#include "world/tiles.hpp"

namespace fixtures {

// An 8-bit bottom-up map file: rows given top row first, written bottom row first after a
// 54-byte header and a 1024-byte palette.
inline std::vector<std::uint8_t> map_file(std::int32_t width, std::int32_t height,
                                          const std::vector<std::vector<std::uint8_t>>& rows,
                                          std::uint32_t offset = 54 + 1024) {
    std::vector<std::uint8_t> bytes(offset, 0);
    auto put32 = [&](int at, std::uint32_t value) {
        for (int i = 0; i < 4; ++i) bytes[at + i] = std::uint8_t(value >> (8 * i));
    };
    bytes[0] = 'B';
    bytes[1] = 'M';
    put32(10, offset);
    put32(14, 40);
    put32(18, std::uint32_t(width));
    put32(22, std::uint32_t(height));
    bytes[26] = 1;
    bytes[28] = 8;
    for (auto row = rows.rbegin(); row != rows.rend(); ++row) bytes.insert(bytes.end(), row->begin(), row->end());
    put32(2, std::uint32_t(bytes.size()));
    return bytes;
}

// A fresh, empty program folder for one test; the headless host resolves paths against it.
inline std::string temp_folder(const std::string& name) {
    const auto folder = std::filesystem::temp_directory_path() / ("kelvora_world_" + name);
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    return folder.string() + "/";
}

inline void write_file(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) return;
    if (!bytes.empty()) std::fwrite(bytes.data(), 1, bytes.size(), file);  // data() may be null
    std::fclose(file);
}

// Every cell of the grid set to one terrain, free unless it blocks, without objects.
inline void fill_grid(int terrain) {
    for (auto& column : world::MapGrid)
        for (auto& cell : column) cell = world::MapCell{terrain, terrain == world::Wall ? 1 : 0, 0};
}

inline void set_cell(int x, int y, int terrain, int blocked = -1, int object = 0) {
    const bool blocks = terrain == world::Wall || terrain == world::Barrier || terrain == world::BeaconOff ||
                        terrain == world::Console || terrain == world::Obstacle;
    world::MapGrid[x][y] = world::MapCell{terrain, blocked < 0 ? (blocks ? 1 : 0) : blocked, object};
}

// A distinct opaque colour for each picture slot, so that a drawn cell tells its slot.
inline platform::Colour slot_colour(int slot) {
    return 0xFF000000u | std::uint32_t(0x10 + slot) << 16 | std::uint32_t(0x80 + slot) << 8 | 0x33u;
}

// Fills TilePictures with solid slot colours; object slots (40..49) get a sprite: magenta except a
// 4 x 4 block at (14..17, 14..17).
inline void paint_tiles() {
    for (int slot = 0; slot < world::TileSlotCount; ++slot) {
        const bool sprite = slot >= 40 && slot < 50;
        world::TilePictures[slot] =
            platform::create_image(32, 32, sprite ? platform::TransparentColour : slot_colour(slot));
        if (sprite)
            for (int y = 14; y < 18; ++y)
                for (int x = 14; x < 18; ++x) world::TilePictures[slot].pixels[y * 32 + x] = slot_colour(slot);
    }
}

}  // namespace fixtures
