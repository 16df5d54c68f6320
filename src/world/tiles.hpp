// The 61 tile pictures of the four area themes, the map's current area, passability and the
// two terrain changes made while playing.
#pragma once

#include <array>
#include <cstdint>

#include "platform/graphics.hpp"

namespace world {

inline constexpr int TileSlotCount = 61;
inline constexpr int TileSize = 32;

// Object and animation slots of TilePictures.
inline constexpr int HealthSlot = 45;
inline constexpr int MoveUpgradeSlot = 46;
inline constexpr int IceSlot = 47;  // Ice Weapon Upgrade and Crystal
inline constexpr int CivilianSlot = 49;
inline constexpr int ConsoleBlinkSlot = 57;
inline constexpr int LavaSlot = 28;  // Volcanic Obstacle, drifted by scroll_tile_left

struct TileFile {
    int slot;
    const char* path;
};

// The files loaded into TilePictures; a slot not listed stays light green.
inline constexpr auto TileFiles = std::to_array<TileFile>({
    {0, "gfx\\forest\\grass.bmp"},       {1, "gfx\\ship\\wall.bmp"},         {2, "gfx\\ship\\floor.bmp"},
    {3, "gfx\\ship\\barrier.bmp"},       {5, "gfx\\forest\\beacon_off.bmp"}, {6, "gfx\\forest\\beacon_on.bmp"},
    {7, "gfx\\ship\\console.bmp"},       {8, "gfx\\forest\\tree.bmp"},       {10, "gfx\\forest\\grass.bmp"},
    {11, "gfx\\ship\\wall.bmp"},         {12, "gfx\\forest\\grass.bmp"},     {13, "gfx\\forest\\barrier.bmp"},
    {15, "gfx\\forest\\beacon_off.bmp"}, {16, "gfx\\forest\\beacon_on.bmp"}, {17, "gfx\\ship\\console.bmp"},
    {18, "gfx\\forest\\tree.bmp"},       {20, "gfx\\lava\\path.bmp"},        {21, "gfx\\lava\\wall.bmp"},
    {22, "gfx\\lava\\path.bmp"},         {25, "gfx\\lava\\beacon_off.bmp"},  {26, "gfx\\lava\\beacon_on.bmp"},
    {27, "gfx\\ship\\console.bmp"},      {28, "gfx\\lava\\lava.bmp"},        {30, "gfx\\ice\\path.bmp"},
    {31, "gfx\\ice\\wall.bmp"},          {32, "gfx\\ice\\path.bmp"},         {33, "gfx\\ice\\barrier.bmp"},
    {35, "gfx\\ice\\beacon_off.bmp"},    {36, "gfx\\ice\\beacon_on.bmp"},    {37, "gfx\\ship\\console.bmp"},
    {38, "gfx\\ice\\wall.bmp"},          {45, "gfx\\items\\health.bmp"},     {46, "gfx\\items\\move.bmp"},
    {47, "gfx\\items\\ice.bmp"},         {49, "gfx\\npc\\male.bmp"},         {57, "gfx\\ship\\console2.bmp"},
});

extern std::array<platform::Image, TileSlotCount> TilePictures;

// The map code's current Area (0..3).
extern std::int32_t MapArea;

// Start-up: creates the 61 slots 32 x 32 light green and loads TileFiles.
void load_tile_pictures();

// Called with set_enemy_area whenever the current area changes (area 0 at a new game).
void set_map_area(int area);

// The picture slot of a terrain in an area: area * 10 + terrain; -1 when it names no slot.
int tile_slot(int area, int terrain);

// 1 when the cell at absolute (x, y) is blocked; a cell outside the grid counts as blocked.
int cell_blocked(int x, int y);

// In the current area only: every cell with terrain `from` gets terrain `to` and is freed.
void replace_terrain(int from, int to);

// The ice weapon's shot at lava: the cell at absolute (x, y) becomes Floor and is freed.
void freeze_lava(int x, int y);

// Shifts the picture in the slot one pixel left, its first column wrapping to the right edge.
void scroll_tile_left(int slot);

}  // namespace world
