// The roster of 31 invaders: the three kinds, their pictures and two-frame animation,
// spawning, the elite wave, the queries that find an enemy, and drawing.
#pragma once

#include <array>
#include <cstdint>

#include "platform/graphics.hpp"
#include "world/map_grid.hpp"

namespace actors {

enum EnemyKind : std::int32_t { SpaceJelly = 0, SpaceAlien = 1, EliteAlien = 2 };

inline constexpr int EnemyNameSize = 20;

struct Enemy {
    std::int32_t alive = 0;         // 1: on the map and active
    std::int32_t slot = 0;          // the record's own index in the roster
    std::int32_t area = 0;          // the Area it belongs to; it never leaves it
    std::int32_t kind = 0;          // EnemyKind; -1 only in copy_enemy_at_view_cell's empty record
    char name[EnemyNameSize] = {};  // zero-terminated display name
    std::int32_t x = 0;             // absolute map column
    std::int32_t y = 0;             // absolute map row
    std::int32_t health = 0;
    std::int32_t speed = 0;  // steps per enemy turn
};

inline constexpr int RosterSize = 31;
extern std::array<Enemy, RosterSize> EnemyRoster;

struct EnemyKindInfo {
    const char* name;
    int health;
    int speed;
    const char* frame0;
    const char* frame1;
};

inline constexpr std::array<EnemyKindInfo, 3> EnemyKinds{{
    {"Space Jelly", 1, 1, "gfx\\enemy\\jelly.bmp", "gfx\\enemy\\jelly2.bmp"},
    {"Space Alien", 2, 1, "gfx\\enemy\\spider.bmp", "gfx\\enemy\\spider2.bmp"},
    {"Elite Alien", 3, 2, "gfx\\enemy\\elite.bmp", "gfx\\enemy\\elite2.bmp"},
}};

// Slots 0..2 frame 0 of each kind, 3..5 frame 1; 6 and 7 stay green. Picture: kind + 3 * frame.
inline constexpr int EnemyPictureCount = 8;
extern std::array<platform::Image, EnemyPictureCount> EnemyPictures;

// Animation, 0 when the program starts and never reset: the frame switches every 21 drawings.
extern std::int32_t EnemyFrame;
extern std::int32_t EnemyFrameCounter;

// The enemy code's own copy of the current Area.
extern std::int32_t EnemyArea;
// The origin of EnemyArea.
world::CellPos enemy_area_origin();

// An invader may be placed on the cell: its terrain is Ground or Floor.
bool spawnable(const world::MapCell& cell);

// Enemies per area for a Difficulty (0 Easy 3, 1 Normal 6, 2 Hard 6).
int enemies_per_area(int difficulty);

// Start-up: creates the 8 slots 32 x 32 light green and loads the six frames.
void load_enemy_pictures();
// Always called together with world::set_map_area.
void set_enemy_area(int area);
// Start-up: every record back to all zeros.
void zero_roster();
// alive = 0 in all 31 slots, nothing else changed.
void clear_roster();
// Fills the roster for a new game at a Difficulty: per area in slot order, half-and-half
// jellies and aliens by chance, each on a random Ground or Floor cell of its area.
void spawn_enemies(int difficulty);
// After the Ice Weapon Upgrade: every jelly or dead slot of the per-area range becomes a live
// Elite Alien on a fresh cell of its area; live Space Aliens keep place and wounds.
void spawn_elite_wave(int difficulty);

// Live slots over all areas.
int count_enemies();
// Kind of the lowest-numbered live enemy at absolute (x, y), any area; -1 if none.
int enemy_kind_at(int x, int y);
// Slot of the lowest-numbered live enemy of EnemyArea shown at view cell (col, row) through
// PlayerView; -1 if none.
int enemy_at_view_cell(int col, int row);
// A copy of that enemy; with none, all fields 0, kind -1 and an empty name.
Enemy copy_enemy_at_view_cell(int col, int row);
// Slot of the lowest-numbered live enemy of EnemyArea in the view cell (through PlayerView)
// strictly containing pixel (px, py); a pixel on a cell's top or left line gives -1.
int enemy_at_pixel(int px, int py);

// Draws the live enemies of EnemyArea through PlayerView, then advances the animation.
void draw_enemies();
// The same through world::ScanView.
void draw_enemies_scan();
// The frame-0 picture of a kind at pixel (x, y), transparent; for the duel screens.
void draw_enemy_picture(int x, int y, int kind);

}  // namespace actors
