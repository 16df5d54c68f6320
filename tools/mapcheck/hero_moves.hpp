// A position of the hero as the game keeps it (area, view origin, cell in the view), moved by the
// game's own step and area crossing on the grid in world::MapGrid.
#pragma once

#include "actors/player.hpp"
#include "world/map_view.hpp"

namespace mapcheck {

struct Hero {
    int area = world::Ship;
    actors::Player player;
    int x() const;  // absolute cell
    int y() const;
};

// Where a new game puts the hero.
Hero start_hero();

// Every state the game can hold, for a visited table: area x view origin x view cell.
constexpr int kHeroStates =
    world::AreaCount * (world::ViewMaxX + 1) * (world::ViewMaxY + 1) * world::ViewColumns * world::ViewRows;
// -1 for a state outside the ranges above.
int hero_index(const Hero& hero);

// The game's step (actors::move_player) in a Direction; false when the game refuses it.
bool step_hero(Hero& hero, int direction);

// After a step: false when the hero stands on the map's outer edge, which the game does not
// support; otherwise the game's passage into the next area (actors::cross_area).
bool pass_between_areas(Hero& hero);

}  // namespace mapcheck
