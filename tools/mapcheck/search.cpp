// The search over the hero's real positions, moved by the game's own rules, and what they unlock.
#include <deque>

#include "checks.hpp"
#include "hero_moves.hpp"
#include "world/map_objects.hpp"
#include "world/tiles.hpp"

namespace mapcheck {
namespace {

constexpr int kViewOrigins = kAreas * (world::ViewMaxX + 1) * (world::ViewMaxY + 1);

std::size_t cell_index(int x, int y) { return std::size_t(y) * kMapWidth + std::size_t(x); }

int view_index(int area, int view_x, int view_y) {
    return (area * (world::ViewMaxX + 1) + view_x) * (world::ViewMaxY + 1) + view_y;
}

// One breadth-first pass over the world as world::MapGrid holds it now; fills reached, viewed
// and states.
void search_positions(Reach& reach) {
    reach.reached.assign(std::size_t(kMapWidth) * kMapHeight, 0);
    reach.viewed.assign(std::size_t(kMapWidth) * kMapHeight, 0);
    reach.touched.assign(std::size_t(kMapWidth) * kMapHeight, 0);
    std::vector<char> seen(kHeroStates, 0);
    std::array<char, kViewOrigins> views{};
    std::deque<Hero> queue;
    const Hero start = start_hero();
    seen[std::size_t(hero_index(start))] = 1;
    queue.push_back(start);
    reach.states = 0;
    const int directions = reach.has_move ? 8 : 4;
    while (!queue.empty()) {
        const Hero hero = queue.front();
        queue.pop_front();
        ++reach.states;
        reach.reached[cell_index(hero.x(), hero.y())] = 1;
        reach.touched[cell_index(hero.x(), hero.y())] = 1;
        views[std::size_t(view_index(hero.area, hero.player.view_x, hero.player.view_y))] = 1;
        for (int d = 0; d < directions; ++d) {
            Hero next = hero;
            if (!step_hero(next, d)) continue;
            // The step's pickup comes before the passage: an object on an opening is collected.
            reach.touched[cell_index(next.x(), next.y())] = 1;
            // A hero on the outer edge has left what the game supports: the layout check says so.
            if (!pass_between_areas(next)) continue;
            const int index = hero_index(next);
            if (index < 0 || seen[std::size_t(index)]) continue;
            seen[std::size_t(index)] = 1;
            queue.push_back(next);
        }
    }
    for (int area = 0; area < kAreas; ++area) {
        for (int vx = 0; vx <= world::ViewMaxX; ++vx) {
            for (int vy = 0; vy <= world::ViewMaxY; ++vy) {
                if (!views[std::size_t(view_index(area, vx, vy))]) continue;
                for (int r = 0; r < world::ViewRows; ++r) {
                    for (int c = 0; c < world::ViewColumns; ++c) {
                        reach.viewed[cell_index(origin_x(area) + vx + c, origin_y(area) + vy + r)] = 1;
                    }
                }
            }
        }
    }
}

// What the positions found unlock, made in world::MapGrid by the game's own terrain changes;
// true when anything changed.
bool unlock(const Level& level, const Allowed& allowed, Reach& reach) {
    bool changed = false;
    for (int y = 0; y < kMapHeight; ++y) {
        for (int x = 0; x < kMapWidth; ++x) {
            const world::MapCell& cell = level.at(x, y);
            const std::size_t i = cell_index(x, y);
            if (reach.touched[i] && cell.object == world::IceWeaponUpgrade && allowed.ice_weapon && !reach.has_ice) {
                reach.has_ice = changed = true;
            }
            if (reach.touched[i] && cell.object == world::MovementUpgrade && allowed.move_upgrade && !reach.has_move) {
                reach.has_move = changed = true;
            }
            // A terminal is used from the cell straight below it, in the same area.
            const int area = area_of(x, y);
            if (level.code(x, y) == world::Console && allowed.terminals && y + 1 < origin_y(area) + kAreaHeight &&
                reach.reached[cell_index(x, y + 1)] && !reach.lowered[std::size_t(area)]) {
                reach.lowered[std::size_t(area)] = changed = true;
                world::set_map_area(area);
                world::replace_terrain(world::Barrier, world::Floor);
            }
            // The ice weapon freezes any lava cell of the Volcanic field that the view shows.
            if (reach.has_ice && area == world::Volcanic && level.code(x, y) == world::Obstacle && reach.viewed[i] &&
                !reach.frozen[i]) {
                reach.frozen[i] = 1;
                world::freeze_lava(x, y);
                changed = true;
            }
        }
    }
    return changed;
}

}  // namespace

Reach explore(const Level& level, const Allowed& allowed) {
    Reach reach;
    reach.frozen.assign(std::size_t(kMapWidth) * kMapHeight, 0);
    level.restore();
    do {
        search_positions(reach);
    } while (unlock(level, allowed, reach));
    reach.grid = world::MapGrid;
    return reach;
}

}  // namespace mapcheck
