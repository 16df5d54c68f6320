// Showing a frame in the SDL window: the frame scaled by a whole number and letterboxed in the
// window surface, and only what changed since the last frame written and sent to the display.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <vector>

#include "platform/graphics.hpp"

namespace hosts::sdl_present {

// Where the frame sits in a window of a size: its whole-number scale and the bars' widths.
struct Layout {
    int scale = 1;
    int offset_x = 0;
    int offset_y = 0;
};
Layout layout_for(int window_width, int window_height);

// Writes the frame into the window's surface and sends the display what changed: the changed
// part of each changed span, spans joined into rectangles. Only the spans of `drawn` are looked
// at (null: every row); outside them the frame must be the one last given. With `whole` (the
// window was exposed) all of it is written and sent, as it is when the surface is new, resized
// or not in the frame's own pixel format, and after a frame that could not be written. Returns
// the layout used, for mapping the pointer back.
Layout present_frame(SDL_Window* window, const std::uint32_t* frame, bool whole,
                     const std::vector<platform::DrawnSpan>* drawn = nullptr);
// A frame given to the window was not written (the window was being put back within bounds):
// the next present writes all of it.
void frame_skipped();

// A present sends at most this many rectangles; past it, changed rows join the nearest.
inline constexpr int MostRectangles = 256;

// What the last present sent, for the benchmark: rectangles and their area in window pixels.
struct Sent {
    int rectangles = 0;
    long pixels = 0;
    bool whole = false;
};
Sent last_sent();

}  // namespace hosts::sdl_present
