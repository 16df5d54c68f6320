// Our BMP codec: every variant a well-behaved paint program writes, decoded to 32-bit pixels,
// and the plain 32-bit file the screenshot is written as.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "formats/picture.hpp"

namespace formats {

// Largest picture decode_bmp builds unless told less: far above anything the game loads, low
// enough that a lying header cannot make it allocate gigabytes.
inline constexpr std::int64_t MaxBmpPixels = 1 << 24;

// Decodes a whole BMP file held in memory. On success fills image (its size becomes the
// picture's) and returns true; on any fault, and for a picture of more than max_pixels, returns
// false and leaves image untouched. Never reads outside data[0..size) nor writes outside the
// image it builds; a refused size costs no allocation.
bool decode_bmp(const std::uint8_t* data, std::size_t size, Image& image, std::int64_t max_pixels = MaxBmpPixels);

// The width and height a BMP file's header declares; false when the header cannot be read.
bool bmp_declared_size(const std::uint8_t* data, std::size_t size, std::int64_t& width, std::int64_t& height);

// A bottom-up, uncompressed 32-bit BMP of the pixels (&hAARRGGBB, top row first), all four
// bytes kept; width * height must equal pixels.size().
std::vector<std::uint8_t> encode_bmp(int width, int height, const std::uint32_t* pixels);

}  // namespace formats
