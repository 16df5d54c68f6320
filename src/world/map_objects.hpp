// The things that lie on the map: object codes, health packs scattered at random, and taking
// an object off its cell. What a pickup does to the hero is actors::pick_up_object.
#pragma once

#include <array>
#include <cstdint>

namespace world {

// MapObject codes of MapCell::object; 0 = nothing.
enum MapObject : std::int32_t {
    NoObject = 0,
    Crystal = 1,
    Civilian = 2,
    IceWeaponUpgrade = 3,
    MovementUpgrade = 4,
    Health = 5,
};

inline constexpr int ObjectCodeCount = 6;
inline constexpr int ScatterCount = 5;

// Picture slot (TilePictures) of each object code; -1 draws nothing.
inline constexpr std::array<int, ObjectCodeCount> ObjectSlots{-1, 47, 49, 47, 46, 45};

// The slot drawn for an object code; -1 for 0 or any code outside the table.
int object_slot(int code);

// Places five objects of the code on random cells of the whole map whose terrain is Ground
// and that hold no object. Called once per new game, right after load_map, with Health.
void scatter_objects(int code);

// The object code of the cell at absolute (x, y); 0 outside the grid.
int object_at(int x, int y);

// Clears the object of the cell at absolute (x, y) and returns its code; -1 (nothing changed)
// when the cell holds no object (code 0 or less) or lies outside the grid.
int take_object(int x, int y);

}  // namespace world
