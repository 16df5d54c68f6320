// A picture in memory as every reader of ours decodes it: 32-bit pixels, &hAARRGGBB.
#pragma once

#include <cstdint>
#include <vector>

namespace formats {

// &hAARRGGBB
using Colour = std::uint32_t;

// A 32-bit picture in memory; rows are packed (pitch = width * 4 bytes).
struct Image {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;
    // No pixel is transparent: a transparent blit of it is a plain copy. Found when a file is
    // loaded into it; image_info, which lets its pixels be written, clears it.
    bool opaque = false;
    // Its file was still on its way when it was loaded: the platform fills it in before it is
    // first drawn or written. Any new picture put in its place is not waiting.
    bool awaiting = false;
};

}  // namespace formats
