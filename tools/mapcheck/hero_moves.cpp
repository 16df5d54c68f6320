// The hero's position carried through the game's own step and area crossing.
#include "hero_moves.hpp"

#include "map_file.hpp"
#include "world/tiles.hpp"

namespace mapcheck {

int Hero::x() const { return origin_x(area) + player.view_x + player.view_col; }
int Hero::y() const { return origin_y(area) + player.view_y + player.view_row; }

// The player is a global of the game, so it is reset first and then copied; starting a new search
// therefore also overwrites the game's current player.
Hero start_hero() {
    actors::reset_player();
    return Hero{world::Ship, actors::Hero};
}

// Mixed-radix number with the area as the highest digit and view_row as the lowest, so distinct
// states get distinct indices below kHeroStates. The range test must come first, or a stray value
// would alias another state.
int hero_index(const Hero& h) {
    const actors::Player& p = h.player;
    if (h.area < 0 || h.area >= kAreas || p.view_x < 0 || p.view_x > world::ViewMaxX || p.view_y < 0 ||
        p.view_y > world::ViewMaxY || p.view_col < 0 || p.view_col >= world::ViewColumns || p.view_row < 0 ||
        p.view_row >= world::ViewRows) {
        return -1;
    }
    return (((h.area * (world::ViewMaxX + 1) + p.view_x) * (world::ViewMaxY + 1) + p.view_y) * world::ViewColumns +
            p.view_col) *
               world::ViewRows +
           p.view_row;
}

bool step_hero(Hero& hero, int direction) {
    world::set_map_area(hero.area);
    actors::Hero = hero.player;
    // On a refusal hero keeps its old position, though the game's global player and map area have
    // already been set.
    if (actors::move_player(direction) != 1) return false;
    hero.player = actors::Hero;
    return true;
}

bool pass_between_areas(Hero& hero) {
    if (hero.x() == 0 || hero.y() == 0 || hero.x() == kMapWidth - 1 || hero.y() == kMapHeight - 1) return false;
    actors::Hero = hero.player;
    // The area is stored before it is tested, so after a false result from here hero must not be
    // used as a position.
    hero.area = actors::cross_area(hero.area);
    hero.player = actors::Hero;
    return hero.area >= 0 && hero.area < kAreas;
}

}  // namespace mapcheck
