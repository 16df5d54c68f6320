// The world grid of 64 x 32 cells, its cell record, the four areas and the map file loader.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace world {

// Terrain codes of MapCell::terrain. Codes 4, 6 and 9 in a map file are object markers.
enum Terrain : std::int32_t {
    Ground = 0,
    Wall = 1,
    Floor = 2,
    Barrier = 3,
    BeaconOff = 5,
    BeaconOn = 6,  // never loaded: set when a beacon is switched on
    Console = 7,
    Obstacle = 8,
};

// The bytes of a map file that mark an object; it stands on the terrain of the cell to its left.
enum ObjectMarker : std::int32_t { IceMarker = 4, CivilianMarker = 6, MovementMarker = 9 };
inline constexpr int HighestMapCode = 9;  // a file's bytes are 0..9

// The four 32 x 16 areas; also the code of CurrentArea, MapArea and EnemyArea.
enum Area : std::int32_t { Ship = 0, Forest = 1, Volcanic = 2, Arctic = 3 };

inline constexpr int GridColumns = 65;  // x 0..64; the loader and the game use 0..63
inline constexpr int GridRows = 33;     // y 0..32; the loader and the game use 0..31
inline constexpr int MaxMapWidth = 64;
inline constexpr int MaxMapHeight = 32;
inline constexpr int AreaColumns = 32;
inline constexpr int AreaRows = 16;
inline constexpr int AreaCount = 4;

struct MapCell {
    std::int32_t terrain = Ground;
    std::int32_t blocked = 0;  // 1: neither the hero nor an enemy may enter
    std::int32_t object = 0;   // MapObject code (map_objects.hpp), 0 = none
};

struct CellPos {
    std::int32_t x = 0;
    std::int32_t y = 0;
};

// Indexed MapGrid[x][y].
using MapGridTable = std::array<std::array<MapCell, GridRows>, GridColumns>;
extern MapGridTable MapGrid;

// Top-left absolute cell of each area: Ship, Forest, Volcanic, Arctic.
inline constexpr std::array<CellPos, AreaCount> AreaOrigins{{{0, 0}, {0, 16}, {32, 0}, {32, 16}}};
// The origin of an area code; (0, 0) for a code outside 0..3.
CellPos area_origin(int area);

// The area of absolute cell (x, y) of the 64 x 32 map.
int area_of_cell(int x, int y);

// True when (x, y) lies inside the 65 x 33 grid.
bool in_grid(int x, int y);
// The cell at absolute (x, y), or nullptr outside the grid.
MapCell* cell_at(int x, int y);

// A uniform whole number 0..n-1 from one platform::random_unit draw: floor(r * n).
int random_below(int n);

// True for the bytes the loader makes a blocked cell: Wall, Barrier, BeaconOff, Console, Obstacle.
bool blocking_code(int code);
// The MapObject code (map_objects.hpp) the loader gives an object marker; 0 for any other byte.
int marker_object(int code);

// Loader state: the pixel buffer and what the last file said.
inline constexpr int MapPixelBufferSize = 2049;
inline constexpr int MapHeaderSize = 54;
extern std::array<std::uint8_t, MapPixelBufferSize> MapPixels;
extern std::int32_t MapWidth;
extern std::int32_t MapHeight;
extern std::int32_t CiviliansTotal;  // civilians placed by the last load

// Start-up: every cell Ground, free, no object; MapWidth, MapHeight, CiviliansTotal 0.
void zero_map_grid();

// Reads "map\<number>.bmp" into MapGrid. A file that cannot be opened or whose header is
// refused draws "Could not load map <number>" at (8, 128), waits 1000 ms and leaves the grid.
void load_map(int number);

// The loader's work on a whole map file held in memory (load_map reads the file and calls
// this). False, with MapGrid, MapWidth and MapHeight untouched, when the header gives a
// width outside 1..64, a height outside 1..32 or more than 2048 pixels. Bytes past the end
// of the data read as zero. Resets and recounts CiviliansTotal.
bool load_map_from_memory(const std::uint8_t* data, std::size_t size);

}  // namespace world
