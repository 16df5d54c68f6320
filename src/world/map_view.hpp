// The 20 x 11 map view: its two origins, the map drawing with the console blink and the lava
// drift, and the snowfall over the Arctic.
#pragma once

#include <array>
#include <cstdint>

#include "platform/graphics.hpp"
#include "world/map_grid.hpp"

namespace world {

inline constexpr int ViewColumns = 20;
inline constexpr int ViewRows = 11;
inline constexpr int CellPixels = 32;
inline constexpr int ViewMaxX = 12;  // a view origin's column is 0..12
inline constexpr int ViewMaxY = 5;   // and its row 0..5

// A view origin: the area cell shown in the view's top-left corner.
using ViewOrigin = CellPos;

// The scan view's origin; the game flow copies PlayerView (the hero's view_x, view_y) into it
// and scrolls it within 0..12, 0..5.
extern ViewOrigin ScanView;

// Animation state of both map drawings; set when the program starts, never reset.
extern std::int32_t ConsoleBlink;     // 0 or 1
extern std::int32_t MapFrameCounter;  // 0..20

// Draws the current area's 20 x 11 cells (terrain, then objects) through view origin
// (view_x, view_y) -- PlayerView is the hero's actors::Hero.view_x, view_y -- then advances the
// animation (console blink every 21 calls, lava drift while the Volcanic area is shown).
void draw_map(int view_x, int view_y);
// The same through ScanView.
void draw_map_scan();
// True when draw_map through (view_x, view_y) now would cover the whole view with opaque terrain
// pictures, hiding whatever was drawn under it.
bool view_hides_what_is_under(int view_x, int view_y);

inline constexpr int SnowflakeCount = 61;
inline constexpr int SnowWidth = 640;
inline constexpr int SnowHeight = 352;

struct Snowflake {
    std::int32_t x = 0;  // screen pixel of the flake's top-left corner
    std::int32_t y = 0;
    std::int32_t speed = 1;  // 1..3 pixels per frame, down and to the left
};

extern std::array<Snowflake, SnowflakeCount> Snowflakes;
extern platform::Image FlakePicture;  // 8 x 8, "gfx\items\flake.bmp"

// Start-up: places the 61 flakes at random, then creates and loads the flake picture.
void init_snow();
// Draws every flake and moves it one frame on; the game flow calls it only in the Arctic.
void draw_snow();

}  // namespace world
