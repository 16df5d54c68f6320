// The terrain tiles of the four areas (32 x 32, opaque), made by code from seeded noise.
#pragma once

#include "art_canvas.hpp"

namespace assetgen {

Canvas grass_tile();
Canvas tree_tile();
Canvas ship_floor_tile();
Canvas ship_wall_tile();
Canvas ship_barrier_tile();
Canvas forest_barrier_tile();
Canvas lava_path_tile();
Canvas lava_wall_tile();
Canvas lava_tile();
Canvas ice_path_tile();
Canvas ice_wall_tile();
Canvas ice_barrier_tile();

// The beacon's stand takes the colours of its area's ground.
struct BeaconLook {
    Rgb plate;
    Rgb plate_dark;
};
Canvas beacon_tile(const Canvas& ground, const BeaconLook& look, bool on);
Canvas console_tile(bool second);

}  // namespace assetgen
