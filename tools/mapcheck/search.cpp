// The search over the hero's real positions: steps, scrolling, area passage, and what they unlock.
#include <deque>

#include "checks.hpp"
#include "hero_moves.hpp"

namespace mapcheck {
namespace {

std::size_t cell_index(int x, int y) { return std::size_t(y) * kMapWidth + std::size_t(x); }

bool cell_blocked(const Level& level, const Reach& reach, int x, int y) {
    if (x < 0 || y < 0 || x >= kMapWidth || y >= kMapHeight) return true;
    const Cell& cell = level.at(x, y);
    if (!cell.blocked) return false;
    if (cell.code == Barrier && reach.lowered[std::size_t(area_of(x, y))]) return false;
    return !reach.frozen[cell_index(x, y)];
}

// One breadth-first pass with the world as reach has it now; fills reached, viewed and states.
void search_positions(const Level& level, Reach& reach) {
    reach.reached.assign(std::size_t(kMapWidth) * kMapHeight, 0);
    reach.viewed.assign(std::size_t(kMapWidth) * kMapHeight, 0);
    reach.touched.assign(std::size_t(kMapWidth) * kMapHeight, 0);
    std::vector<char> seen(kHeroStates, 0);
    std::array<char, kAreas * (kMaxViewX + 1) * (kMaxViewY + 1)> views{};
    const auto blocked = [&](int x, int y) { return cell_blocked(level, reach, x, y); };
    std::deque<Hero> queue;
    const Hero start;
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
        views[std::size_t((hero.area * (kMaxViewX + 1) + hero.view_x) * (kMaxViewY + 1) + hero.view_y)] = 1;
        for (int d = 0; d < directions; ++d) {
            Hero next = hero;
            if (!step_hero(next, d, blocked)) continue;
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
        for (int vx = 0; vx <= kMaxViewX; ++vx) {
            for (int vy = 0; vy <= kMaxViewY; ++vy) {
                if (!views[std::size_t((area * (kMaxViewX + 1) + vx) * (kMaxViewY + 1) + vy)]) continue;
                for (int r = 0; r < kViewRows; ++r) {
                    for (int c = 0; c < kViewCols; ++c) {
                        reach.viewed[cell_index(origin_x(area) + vx + c, origin_y(area) + vy + r)] = 1;
                    }
                }
            }
        }
    }
}

// What the positions found unlock; true when anything changed.
bool unlock(const Level& level, const Allowed& allowed, Reach& reach) {
    bool changed = false;
    for (int y = 0; y < kMapHeight; ++y) {
        for (int x = 0; x < kMapWidth; ++x) {
            const Cell& cell = level.at(x, y);
            const std::size_t i = cell_index(x, y);
            if (reach.touched[i] && cell.object == IceWeapon && allowed.ice_weapon && !reach.has_ice) {
                reach.has_ice = changed = true;
            }
            if (reach.touched[i] && cell.object == MoveUpgrade && allowed.move_upgrade && !reach.has_move) {
                reach.has_move = changed = true;
            }
            // A terminal is used from the cell straight below it, in the same area.
            const int area = area_of(x, y);
            if (cell.code == Console && allowed.terminals && y + 1 < origin_y(area) + kAreaHeight &&
                reach.reached[cell_index(x, y + 1)] && !reach.lowered[std::size_t(area)]) {
                reach.lowered[std::size_t(area)] = changed = true;
            }
            // The ice weapon freezes any lava cell of the Volcanic field that the view shows.
            if (reach.has_ice && area == Volcanic && cell.code == Obstacle && reach.viewed[i] && !reach.frozen[i]) {
                reach.frozen[i] = 1;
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
    do {
        search_positions(level, reach);
    } while (unlock(level, allowed, reach));
    return reach;
}

}  // namespace mapcheck
