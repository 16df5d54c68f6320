// PNG files of 8-bit RGB or RGBA pixels: written by assetgen (contact sheet, icons) and by the
// golden-frame tests, read back by those tests.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

namespace png {

// width x height pixels &hAARRGGBB, top row first.
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;
};

// The file's bytes: each row with the filter of the smallest sum of signed residues, the whole
// through zlib at its best. The alpha byte is written only with keep_alpha. Empty when the
// picture's size and pixels disagree or zlib fails.
std::vector<std::uint8_t> encode(const Picture& picture, bool keep_alpha);

// Reads back an 8-bit RGB or RGBA PNG without interlace (an RGB pixel comes back opaque);
// nullopt for anything else or a broken file.
std::optional<Picture> decode(const std::vector<std::uint8_t>& bytes);

}  // namespace png
