// A level file as the game's loader reads it: the format checks, and the grid the loader builds.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "world/map_grid.hpp"

namespace mapcheck {

constexpr int kMapWidth = world::MaxMapWidth;
constexpr int kMapHeight = world::MaxMapHeight;
constexpr int kAreaWidth = world::AreaColumns;
constexpr int kAreaHeight = world::AreaRows;
constexpr int kAreas = world::AreaCount;

inline int origin_x(int area) { return world::area_origin(area).x; }
inline int origin_y(int area) { return world::area_origin(area).y; }
inline int area_of(int x, int y) { return world::area_of_cell(x, y); }
const char* area_name(int area);

// The grid world::load_map_from_memory left, with the byte each cell came from.
struct Level {
    world::MapGridTable grid{};
    std::array<std::uint8_t, std::size_t(kMapWidth) * kMapHeight> codes{};
    const world::MapCell& at(int x, int y) const { return grid[std::size_t(x)][std::size_t(y)]; }
    int code(int x, int y) const { return codes[std::size_t(y) * kMapWidth + std::size_t(x)]; }
    // Puts the level back into world::MapGrid, where the game's rules read it.
    void restore() const { world::MapGrid = grid; }
};

// "Forest cell (3, 7) [column 3, row 23]" for absolute cell (x, y).
std::string where(int x, int y);

// Problems found, in the order found; errors fail the check, warnings do not.
struct Report {
    std::vector<std::string> errors;
    std::vector<std::string> warnings;
    std::vector<std::string> summary;
    void error(const std::string& text) { errors.push_back(text); }
    void warn(const std::string& text) { warnings.push_back(text); }
};

// Reads the file and reports what the game's loader would refuse or misread; when nothing, loads
// it with the game's loader and returns true with the grid the game would play in level.
bool read_map_file(const std::string& path, Level& level, Report& report);

}  // namespace mapcheck
