// The hero: its record, pictures, the step with the view's dead zone, the movement arrows and
// picking up what lies on the hero's cell.
#pragma once

#include <array>
#include <cstdint>

#include "platform/graphics.hpp"
#include "world/map_grid.hpp"

namespace actors {

struct Player {
    std::int32_t view_col = 0;  // hero's view column, 0..19
    std::int32_t view_row = 0;  // hero's view row, 0..10
    std::int32_t health = 0;    // the game is lost when it reaches 0
    std::int32_t last_roll = 0;
    std::int32_t view_x = 0;  // PlayerView origin column, 0..12
    std::int32_t view_y = 0;  // PlayerView origin row, 0..5
    std::int32_t orbs = 0;
    std::int32_t rescued = 0;
    std::int32_t has_ice_weapon = 0;
    std::int32_t has_move_upgrade = 0;
};

// The one hero of the run. The game flow sets health; a teleport sets the four view fields.
extern Player Hero;

// Which hero picture is shown (0 or 1); flips on every successful step, never reset.
extern std::int32_t WalkFrame;

inline constexpr int PlayerPictureCount = 11;
inline constexpr int HeroSlot = 0;
inline constexpr int OutlineSlot = 1;
inline constexpr int UpArrowSlot = 2;
inline constexpr int DownArrowSlot = 3;
inline constexpr int LeftArrowSlot = 4;
inline constexpr int RightArrowSlot = 5;
inline constexpr int DiagArrowSlot = 6;   // down-right and up-left
inline constexpr int Diag2ArrowSlot = 7;  // down-left and up-right
inline constexpr int HeroWalkSlot = 8;

struct PictureFile {
    int slot;
    const char* path;
};

inline constexpr std::array<PictureFile, 9> PlayerPictureFiles{{
    {0, "gfx/player/player.bmp"},
    {1, "gfx/outline.bmp"},
    {2, "gfx/arrows/up.bmp"},
    {3, "gfx/arrows/down.bmp"},
    {4, "gfx/arrows/left.bmp"},
    {5, "gfx/arrows/right.bmp"},
    {6, "gfx/arrows/diag.bmp"},
    {7, "gfx/arrows/diag2.bmp"},
    {8, "gfx/player/player2.bmp"},
}};

extern std::array<platform::Image, PlayerPictureCount> PlayerPictures;

// Direction codes of a step.
enum Direction : std::int32_t {
    Up = 0,
    Right = 1,
    Down = 2,
    Left = 3,
    UpRight = 4,
    DownRight = 5,
    DownLeft = 6,
    UpLeft = 7,
};

struct Offset {
    int dx;
    int dy;
};

// (dx, dy) of each Direction.
inline constexpr std::array<Offset, 8> DirectionOffsets{{
    {0, -1},
    {1, 0},
    {0, 1},
    {-1, 0},
    {1, -1},
    {1, 1},
    {-1, 1},
    {-1, -1},
}};

// Start-up: creates the 11 slots 32 x 32 light green and loads PlayerPictureFiles.
void load_player_pictures();

// New game: view cell (8, 4), health 3, PlayerView (0, 0), rescued 0, no upgrades;
// last_roll, orbs and WalkFrame are kept.
void reset_player();

// The hero's absolute cell, with the origin of world::MapArea.
world::CellPos hero_cell();

// The current hero picture at (view_col * 32, view_row * 32), transparent.
void draw_player();
// The hero drawn through world::ScanView; nothing when it would fall on row 11 or below.
void draw_player_scan();
// The current hero picture at pixel (x, y), for the duel screens.
void draw_player_picture(int x, int y);

// 1 when the hero's absolute cell + (dx, dy) is blocked (outside the grid counts as blocked).
int player_blocked(int dx, int dy);

// One step in a Direction with the view's dead-zone scrolling: 1 if the hero stepped, -1 if
// the destination is blocked or the code is not 0..7. Spends nothing, tests no upgrade.
int move_player(int direction);

// After a step: the hero standing on an inner edge of the two-by-two block of areas passes into
// the area beyond (area row 15, row 0, column 31, column 0, tested in that order) and lands one
// cell inside it. Returns the area the hero is then in. An outer edge leads nowhere: the hero
// stays in its area rather than go to one that is not there.
int cross_area(int area);

// The arrows showing where the hero can walk with that many points (diagonals only with
// the Movement Upgrade).
void draw_move_arrows(int points);
// The Direction of the arrow under screen pixel (px, py), or -1.
int move_arrow_at(int px, int py, int points);

// 1 if cx < px < cx + 32 and cy < py < cy + 32: the cell's top and left lines do not count.
int point_in_cell(int px, int py, int cx, int cy);

// 1 if area cell (ax, ay) is the hero's area cell or one of its eight neighbours.
int next_to_player(int ax, int ay);

// Collects the object on the hero's cell: Crystal orbs + 1, Civilian rescued + 1, Ice Weapon
// Upgrade has_ice_weapon = 1, Movement Upgrade has_move_upgrade = 1, Health health + 1.
// Returns the code collected (the cell is cleared), or -1 when there is nothing.
int pick_up_object();

}  // namespace actors
