// The sprites drawn by code rather than from rows files: arrows, cursors, the story ground and
// tree, and the logo.
#pragma once

#include <filesystem>

#include "art_canvas.hpp"

namespace assetgen {

// Direction of the arrow's head in degrees, 0 = right, counter-clockwise; two heads if both_ends.
Canvas arrow_sprite(double degrees, bool both_ends);
Canvas outline_cursor();
Canvas target_cursor();
// A round tree on magenta; its trunk reaches row trunk_bottom.
Canvas tree_sprite(int trunk_bottom);
// The story scenes' ground strip seen from the side: grass on top of soil, opaque.
Canvas story_grass();
// 300 x 100 "Crisis on Kelvora" from Liberation Sans Bold; false if the font cannot be read.
bool logo_picture(const std::filesystem::path& bold_font, Canvas& out);

// The installed Liberation Sans file (Regular or Bold), or an empty path.
std::filesystem::path liberation_sans(bool bold);

}  // namespace assetgen
