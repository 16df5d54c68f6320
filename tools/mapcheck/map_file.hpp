// mapcheck's own model of a level file: the header, the cell codes and the grid the game builds.
#pragma once

#include <array>
#include <string>
#include <vector>

namespace mapcheck {

constexpr int kMapWidth = 64;
constexpr int kMapHeight = 32;
constexpr int kAreaWidth = 32;
constexpr int kAreaHeight = 16;
constexpr int kAreas = 4;

// Cell codes of the file: terrain, or a marker for an object standing on its left neighbour.
enum Code : int {
    Ground = 0, Wall = 1, Floor = 2, Barrier = 3, IcePixel = 4,
    BeaconOff = 5, CivilianPixel = 6, Console = 7, Obstacle = 8, MovePixel = 9,
};
// Object codes the game gives those markers.
enum Object : int { NoObject = 0, Civilian = 2, IceWeapon = 3, MoveUpgrade = 4 };
enum AreaCode : int { Ship = 0, Forest = 1, Volcanic = 2, Arctic = 3 };

constexpr std::array<int, kAreas * 2> kAreaOrigin = {0, 0, 0, 16, 32, 0, 32, 16};
inline int origin_x(int area) { return kAreaOrigin[std::size_t(area) * 2]; }
inline int origin_y(int area) { return kAreaOrigin[std::size_t(area) * 2 + 1]; }
inline int area_of(int x, int y) { return (x >= kAreaWidth ? 2 : 0) + (y >= kAreaHeight ? 1 : 0); }
const char* area_name(int area);

// One cell as the game's loader leaves it, with the byte it came from.
struct Cell {
    int code = 0;
    int terrain = 0;
    int blocked = 0;
    int object = 0;
};

struct Level {
    std::array<Cell, std::size_t(kMapWidth) * kMapHeight> cells{};
    Cell& at(int x, int y) { return cells[std::size_t(y) * kMapWidth + std::size_t(x)]; }
    const Cell& at(int x, int y) const { return cells[std::size_t(y) * kMapWidth + std::size_t(x)]; }
};

// "Forest cell (3, 7) [column 3, row 23]" for absolute cell (x, y).
std::string where(int x, int y);
bool blocked_code(int code);
bool object_code(int code);

// Problems found, in the order found; errors fail the check, warnings do not.
struct Report {
    std::vector<std::string> errors;
    std::vector<std::string> warnings;
    std::vector<std::string> summary;
    void error(const std::string& text) { errors.push_back(text); }
    void warn(const std::string& text) { warnings.push_back(text); }
};

// Reads the file as the game does and reports what its loader would refuse or misread.
// Returns true when the grid in level is the one the game would play.
bool read_map_file(const std::string& path, Level& level, Report& report);
// The loader's own steps on a 64 x 32 top-row-first array of codes.
void build_level(const std::vector<unsigned char>& top_first, Level& level);

}  // namespace mapcheck
