// Layout rules of a level, and the reachability report built on the search.
#include "checks.hpp"

#include <string>

#include "actors/enemies.hpp"
#include "hero_moves.hpp"
#include "world/map_objects.hpp"

namespace mapcheck {
namespace {

using world::Barrier;
using world::Console;
using world::Obstacle;
using world::Volcanic;

// Looks through the cell codes as read from the file, not the grid, so a marker is found wherever
// on the map it lies and whatever the grid holds at that cell.
bool map_has(const Level& level, int code) {
    for (const int cell : level.codes) {
        if (cell == code) return true;
    }
    return false;
}

// Cells are walked in area coordinates and moved to absolute ones by the area's origin, so a match
// in a neighbouring area never counts.
bool area_has(const Level& level, int area, int code) {
    for (int y = 0; y < kAreaHeight; ++y) {
        for (int x = 0; x < kAreaWidth; ++x) {
            if (level.code(origin_x(area) + x, origin_y(area) + y) == code) return true;
        }
    }
    return false;
}

bool outer_edge(int x, int y) { return x == 0 || y == 0 || x == kMapWidth - 1 || y == kMapHeight - 1; }

// An inner-edge cell: stepping onto it carries the hero into the neighbouring area.
bool inner_edge(int x, int y) {
    // The lines between areas run out to the map's border, and those end cells count as outer
    // edge: (31, 0) is no opening, while (31, 1) is.
    if (outer_edge(x, y)) return false;
    return x == kAreaWidth - 1 || x == kAreaWidth || y == kAreaHeight - 1 || y == kAreaHeight;
}

// Blocked now, but a terminal or the ice weapon can open it during a game.
bool can_open(const Level& level, int x, int y) {
    // Goes by what the map contains, not by whether the hero can get to it. A barrier needs a
    // terminal in its own area, since a terminal lowers only that area's barriers; volcanic lava
    // needs an ice marker, which may lie in any area.
    const int code = level.code(x, y);
    if (code == Barrier) return area_has(level, area_of(x, y), Console);
    return code == Obstacle && area_of(x, y) == Volcanic && map_has(level, world::IceMarker);
}

// Callers rule out NoObject first, because every value other than the two tested ends up as the
// movement upgrade.
const char* object_name(int object) {
    return object == world::Civilian           ? "civilian"
           : object == world::IceWeaponUpgrade ? "ice weapon upgrade"
                                               : "movement upgrade";
}

// A cell that is free now and one that could be opened later are both errors, with separate
// messages, because either would let the hero stand on an edge that has no area beyond it.
void check_outer_edge(const Level& level, Report& report) {
    for (int y = 0; y < kMapHeight; ++y) {
        for (int x = 0; x < kMapWidth; ++x) {
            if (!outer_edge(x, y)) continue;
            const world::MapCell& cell = level.at(x, y);
            if (!cell.blocked) {
                report.error("open outer edge at " + where(x, y) +
                             ": the map's outer edge must be blocked, openings belong on the inner edges");
            } else if (can_open(level, x, y)) {
                report.error("open outer edge at " + where(x, y) + ": " +
                             (level.code(x, y) == Barrier ? "a barrier there is lowered by its area's terminal"
                                                          : "lava there can be frozen by the ice weapon") +
                             ", which opens the edge");
            }
        }
    }
}

// An object's cell takes its terrain from the cell to its left. Column 0 has no such cell, hence
// an error there; in the other columns a blocked terrain taken this way only earns a warning.
void check_objects(const Level& level, Report& report) {
    for (int y = 0; y < kMapHeight; ++y) {
        const world::MapCell& first = level.at(0, y);
        if (first.object != world::NoObject) {
            report.error(std::string("object in column 0: ") + object_name(first.object) + " at " + where(0, y) +
                         " has no cell to its left to take its terrain from");
        }
        for (int x = 1; x < kMapWidth; ++x) {
            const world::MapCell& cell = level.at(x, y);
            if (cell.object != world::NoObject && world::blocking_code(cell.terrain)) {
                report.warn(std::string(object_name(cell.object)) + " at " + where(x, y) +
                            " stands on the blocked terrain of the cell to its left and is drawn over it");
            }
        }
    }
}

void check_landings(const Level& level, Report& report) {
    for (int y = 0; y < kMapHeight; ++y) {
        for (int x = 0; x < kMapWidth; ++x) {
            // Blocked cells are skipped unless they can open, so an opening behind a barrier or
            // lava is tested as though it were already clear.
            if (!inner_edge(x, y) || (level.at(x, y).blocked && !can_open(level, x, y))) continue;
            // Builds a position that stands exactly on this cell. The view origin goes as far
            // along as its limit allows and the rest goes into the view cell, so origin plus view
            // cell always adds up to ax and ay.
            Hero hero = start_hero();
            hero.area = area_of(x, y);
            const int ax = x - origin_x(hero.area);
            const int ay = y - origin_y(hero.area);
            actors::Player& p = hero.player;
            p.view_x = ax < world::ViewMaxX ? ax : world::ViewMaxX;
            p.view_col = ax - p.view_x;
            p.view_y = ay < world::ViewMaxY ? ay : world::ViewMaxY;
            p.view_row = ay - p.view_y;
            if (!pass_between_areas(hero)) continue;
            // The crossing has changed the hero's area and view, so x() and y() now give the
            // landing cell rather than the opening.
            if (level.at(hero.x(), hero.y()).blocked) {
                report.error("blocked landing cell: the opening at " + where(x, y) + " puts the hero on " +
                             where(hero.x(), hero.y()) + ", which is blocked");
            }
            // The cell across the edge: without it the passage works in one direction only.
            const int across_x = ax == kAreaWidth - 1 ? x + 1 : ax == 0 ? x - 1 : x;
            // Columns are tried first, so the corner cell (31, 15) looks across to (32, 15) and
            // not down. If the column did not change, inner_edge guarantees that the cell is on
            // the last or first row of its area, which is why the final case can simply step up:
            // (5, 16) gives (5, 15).
            const int across_y = across_x != x ? y : ay == kAreaHeight - 1 ? y + 1 : y - 1;
            const world::MapCell& across = level.at(across_x, across_y);
            if (across.blocked && !can_open(level, across_x, across_y)) {
                report.warn("one-way opening at " + where(x, y) + ": the cell across the edge, " +
                            where(across_x, across_y) + ", is blocked, so the hero cannot come back this way");
            }
        }
    }
}

void check_rooms(const Level& level, Report& report) {
    const Hero start = start_hero();
    if (level.at(start.x(), start.y()).blocked) {
        report.error("the hero's start, " + where(start.x(), start.y()) + ", is blocked");
    }
    // Summed over the whole map, unlike the spawn count, which starts again for each area: health
    // packs may all lie in one area, but invaders need room in every one.
    int free_ground = 0;
    for (int area = 0; area < kAreas; ++area) {
        int spawn = 0;
        for (int y = 0; y < kAreaHeight; ++y) {
            for (int x = 0; x < kAreaWidth; ++x) {
                const world::MapCell& cell = level.at(origin_x(area) + x, origin_y(area) + y);
                if (actors::spawnable(cell)) ++spawn;
                if (cell.terrain == world::Ground && cell.object == world::NoObject) ++free_ground;
            }
        }
        if (spawn == 0) {
            report.error(std::string("no Ground or Floor cell in the ") + area_name(area) +
                         " area: its invaders could never be placed");
        }
    }
    if (free_ground < 5) {
        report.error("only " + std::to_string(free_ground) +
                     " Ground cells without an object: the five health packs need at least five");
    }
    int beacons = 0;
    // The comparison adds 1 for a match and 0 otherwise.
    for (const int code : level.codes) beacons += code == world::BeaconOff;
    if (beacons > 3) {
        report.warn(std::to_string(beacons) + " beacons: the teleporter keeps only the first three switched on");
    }
    if (area_has(level, Volcanic, Barrier)) {
        report.warn("a barrier in the Volcanic area has no picture there and shows as a light green square");
    }
}

}  // namespace

// The four checks only add to the report and none stops the next, so one run lists every layout
// fault. The level must already have passed read_map_file.
void check_layout(const Level& level, Report& report) {
    check_outer_edge(level, report);
    check_objects(level, report);
    check_landings(level, report);
    check_rooms(level, report);
}

}  // namespace mapcheck
