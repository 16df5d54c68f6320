// Our BMP codec: every variant a well-behaved paint program writes, decoded to 32-bit pixels,
// and the plain 32-bit file the screenshot is written as.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/graphics.hpp"

namespace platform {

// Decodes a whole BMP file held in memory. On success fills image (its size becomes the
// picture's) and returns true; on any fault returns false and leaves image untouched.
// Never reads outside data[0..size) nor writes outside the image it builds.
bool decode_bmp(const std::uint8_t* data, std::size_t size, Image& image);

// A bottom-up, uncompressed 32-bit BMP of the pixels (&hAARRGGBB, top row first), all four
// bytes kept; width * height must equal pixels.size().
std::vector<std::uint8_t> encode_bmp(int width, int height, const std::uint32_t* pixels);

}  // namespace platform
