// assetgen's PNG files (the contact sheet and the icons), through the shared PNG encoder.
#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

namespace assetgen {

// width x height pixels &hAARRGGBB, top row first; the alpha byte is dropped unless keep_alpha.
bool write_png(const std::filesystem::path& file, int width, int height, const std::vector<std::uint32_t>& pixels,
               bool keep_alpha = false);

}  // namespace assetgen
