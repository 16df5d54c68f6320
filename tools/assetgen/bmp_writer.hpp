// Writes the BMP files the game reads: 32-bit pictures and 8-bit indexed maps.
#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

namespace assetgen {

// width x height pixels &hAARRGGBB, top row first; written bottom-up, all four bytes kept.
bool write_bmp32(const std::filesystem::path& file, int width, int height, const std::vector<std::uint32_t>& pixels);
// width x height palette indices, top row first; palette of up to 256 &h00RRGGBB entries.
bool write_bmp8(const std::filesystem::path& file, int width, int height, const std::vector<std::uint8_t>& indices,
                const std::vector<std::uint32_t>& palette);

}  // namespace assetgen
