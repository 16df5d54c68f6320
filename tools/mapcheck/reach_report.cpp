// What the hero can reach, see and unlock, reported as problems and as the summary.
#include <string>

#include "actors/enemies.hpp"
#include "actors/player.hpp"
#include "checks.hpp"
#include "world/map_objects.hpp"

namespace mapcheck {
namespace {

using world::Barrier;
using world::BeaconOff;
using world::Console;
using world::MapCell;

// The cap belongs to one Lister, and the check makes two of them, so a flood of unreachable
// objects cannot crowd out the unviewable spawn cells.
constexpr int kMaxListed = 8;

// Row by row, the same order as Level::codes and the reached, touched, viewed and frozen vectors
// the search fills. The grids are indexed the other way, [x][y], so the two forms must not be
// mixed.
std::size_t cell_index(int x, int y) { return std::size_t(y) * kMapWidth + std::size_t(x); }

// Reports at most kMaxListed lines of one kind, then how many more there were.
struct Lister {
    Report& report;
    int count = 0;
    void add(const std::string& text) {
        // Counts even the lines it holds back, because finish needs the total: after 11 calls, 8
        // errors are listed and finish adds "... and 3 more".
        if (++count <= kMaxListed) report.error(text);
    }
    // Call once, after the last add; it writes nothing when the cap was not passed.
    void finish(const std::string& what) {
        if (count > kMaxListed) report.error("... and " + std::to_string(count - kMaxListed) + " more " + what);
    }
};

bool beacon_reachable(const Reach& reach, int x, int y) {
    const int area = area_of(x, y);
    // Tries the beacon's own cell and its eight neighbours, diagonals included; one cell the hero
    // can stand on is enough.
    for (int dy = -1; dy <= 1; ++dy) {
        for (int dx = -1; dx <= 1; ++dx) {
            const int nx = x + dx, ny = y + dy;
            // The bounds tests come first so that area_of and the index see only cells on the map.
            // A neighbour across an area border does not count, however close it is.
            if (nx < 0 || ny < 0 || nx >= kMapWidth || ny >= kMapHeight || area_of(nx, ny) != area) continue;
            if (reach.reached[cell_index(nx, ny)]) return true;
        }
    }
    return false;
}

// Where invaders are placed; the wave after the ice weapon also where a terminal lowered barriers.
bool spawn_cell(const Level& level, const Reach& reach, int x, int y) {
    // Judges the level as loaded, before any terminal is used.
    if (actors::spawnable(level.at(x, y))) return true;
    // A cell that began as a barrier is judged again on the grid the search ended with, where
    // replace_terrain may have made it floor. Asking for Barrier first keeps other cells the
    // search altered, such as frozen lava, from counting here.
    return level.at(x, y).terrain == Barrier && actors::spawnable(reach.grid[std::size_t(x)][std::size_t(y)]);
}

// Diagonal steps between two blocked corners that the hero can take.
int count_squeezes(const Reach& reach) {
    int squeezes = 0;
    const auto blocked_now = [&](int x, int y) {
        // Off the map counts as blocked, which also keeps the grid from being indexed out of
        // range.
        if (x < 0 || y < 0 || x >= kMapWidth || y >= kMapHeight) return true;
        return reach.grid[std::size_t(x)][std::size_t(y)].blocked != 0;
    };
    for (int y = 0; y < kMapHeight; ++y) {
        for (int x = 0; x < kMapWidth; ++x) {
            if (!reach.reached[cell_index(x, y)]) continue;
            // The two upward diagonals are the same steps seen from the lower cell, so trying them
            // too would count a step twice when both its ends are reached.
            for (int d : {actors::DownRight, actors::DownLeft}) {  // each pair counted once
                const int nx = x + actors::DirectionOffsets[d].dx, ny = y + actors::DirectionOffsets[d].dy;
                // The target must be open and in the same area. An off-map target already stops at
                // blocked_now, before area_of is asked about it.
                if (blocked_now(nx, ny) || area_of(nx, ny) != area_of(x, y)) continue;
                // The corners are the two cells beside the step: going from (5, 5) to (6, 6), they
                // are (6, 5) and (5, 6), and both must be blocked.
                if (blocked_now(nx, y) && blocked_now(x, ny)) ++squeezes;
            }
        }
    }
    return squeezes;
}

}  // namespace

// Explores the level four times, once with everything allowed and once without each of the three
// unlocks, then reads all results from the returned Reach values. Errors are judged by the full
// run; the others only tell which civilians depend on an unlock. Each explore first restores the
// level into world::MapGrid and then alters it, so afterwards that global holds the last run's
// grid, not the loaded one.
void check_reachability(const Level& level, Report& report) {
    const Reach full = explore(level, Allowed{});
    const Reach no_ice = explore(level, Allowed{false, true, true});
    const Reach no_move = explore(level, Allowed{true, false, true});
    const Reach no_terminal = explore(level, Allowed{true, true, false});

    int civilians = 0, civilians_reached = 0, need_ice = 0, need_move = 0, need_terminal = 0;
    Lister objects{report};
    std::string upgrades;
    for (int y = 0; y < kMapHeight; ++y) {
        for (int x = 0; x < kMapWidth; ++x) {
            const MapCell& cell = level.at(x, y);
            if (cell.object == world::NoObject) continue;
            const std::size_t i = cell_index(x, y);
            const char* name = cell.object == world::Civilian           ? "civilian"
                               : cell.object == world::IceWeaponUpgrade ? "ice weapon upgrade"
                                                                        : "movement upgrade";
            if (cell.object == world::Civilian) {
                ++civilians;
                // Uses touched rather than reached: an object on an opening is collected before
                // the passage moves the hero on, so the hero may never rest on that cell.
                if (full.touched[i]) ++civilians_reached;
                // A civilian needs an unlock when the full run gets there and the run without it
                // does not. One behind both lava and a barrier can count under two headings, and
                // one with an alternative route under none, so these counts need not add up to a
                // total.
                if (full.touched[i] && !no_ice.touched[i]) ++need_ice;
                if (full.touched[i] && !no_move.touched[i]) ++need_move;
                if (full.touched[i] && !no_terminal.touched[i]) ++need_terminal;
            } else {
                upgrades += std::string(upgrades.empty() ? "" : "; ") + name + " at " + where(x, y) +
                            (full.touched[i] ? "" : " (unreachable)");
            }
            if (!full.touched[i])
                objects.add(std::string("unreachable ") + name + " at " + where(x, y) +
                            ": no route from the start, even with every upgrade and terminal");
        }
    }
    objects.finish("unreachable objects");

    int terminals = 0, beacons = 0, barriers = 0;
    for (int y = 0; y < kMapHeight; ++y) {
        for (int x = 0; x < kMapWidth; ++x) {
            const int code = level.code(x, y);
            // Counted from the file's bytes, which stay as read whatever the search lowers or
            // freezes.
            barriers += code == Barrier;
            if (code == BeaconOff) {
                ++beacons;
                if (!beacon_reachable(full, x, y)) {
                    report.error("unusable beacon at " + where(x, y) +
                                 ": the hero can never stand on a cell next to it to switch it on");
                }
            }
            if (code != Console) continue;
            ++terminals;
            const int area = area_of(x, y);
            // Must be tested first: it guarantees that the row y + 1 used by the following tests
            // lies in the same area, and so on the map.
            if (y + 1 >= origin_y(area) + kAreaHeight) {
                report.error("unusable terminal at " + where(x, y) + ": it has no cell below it in its area");
            } else if (level.at(x, y + 1).blocked &&
                       !(level.code(x, y + 1) == Barrier && full.lowered[std::size_t(area)])) {
                // A barrier below is excused if the area's barriers were lowered in the full run.
                // That takes another terminal of the area, since this one cannot be used until its
                // lower cell is reached.
                report.error("unusable terminal at " + where(x, y) + ": the cell below it, " + where(x, y + 1) +
                             ", where the hero stands to use it, is blocked");
            } else if (!full.reached[cell_index(x, y + 1)]) {
                report.error("unusable terminal at " + where(x, y) + ": the hero can never reach the cell below it, " +
                             where(x, y + 1));
            }
        }
    }

    Lister unseen{report};
    int reachable_cells = 0, unreachable_ground = 0;
    std::string first_unreachable;
    for (int y = 0; y < kMapHeight; ++y) {
        for (int x = 0; x < kMapWidth; ++x) {
            reachable_cells += full.reached[cell_index(x, y)];
            // Touched again, so ground on an opening that the hero only passes over is not called
            // lost.
            if (level.at(x, y).terrain == world::Ground && !full.touched[cell_index(x, y)]) {
                // The old value is compared, so only the first such cell, in row order, is kept as
                // the example.
                if (unreachable_ground++ == 0) first_unreachable = where(x, y);
            }
            // The views come from the search's final pass, when the unlocks it could make were
            // already in place.
            if (spawn_cell(level, full, x, y) && !full.viewed[cell_index(x, y)]) {
                unseen.add("unviewable spawn cell at " + where(x, y) +
                           ": an invader placed there is never in the view of a place the hero can stand, "
                           "so it could never be attacked");
            }
        }
    }
    unseen.finish("unviewable spawn cells");

    auto& s = report.summary;
    for (int area = 0; area < kAreas; ++area) {
        int spawn = 0, area_civilians = 0, reached = 0, area_beacons = 0, area_terminals = 0;
        for (int y = origin_y(area); y < origin_y(area) + kAreaHeight; ++y) {
            for (int x = origin_x(area); x < origin_x(area) + kAreaWidth; ++x) {
                const MapCell& cell = level.at(x, y);
                // Counts the loaded grid only, so floor that appears when barriers are lowered is
                // missing here although spawn_cell accepts it. The reached cells and the "(used)"
                // mark come from the full run.
                spawn += actors::spawnable(cell);
                area_civilians += cell.object == world::Civilian;
                reached += full.reached[cell_index(x, y)];
                area_beacons += level.code(x, y) == BeaconOff;
                area_terminals += level.code(x, y) == Console;
            }
        }
        s.push_back(std::string(area_name(area)) + ": " + std::to_string(area_civilians) + " civilians, " +
                    std::to_string(area_terminals) + " terminals" + (full.lowered[std::size_t(area)] ? " (used)" : "") +
                    ", " + std::to_string(area_beacons) + " beacons, " + std::to_string(spawn) +
                    " Ground/Floor cells, " + std::to_string(reached) + " cells reachable");
    }
    s.push_back("civilians: " + std::to_string(civilians) + " (" + std::to_string(civilians_reached) + " reachable; " +
                std::to_string(need_ice) + " need the ice weapon, " + std::to_string(need_move) +
                " the movement upgrade, " + std::to_string(need_terminal) + " a terminal)");
    s.push_back("upgrades: " + (upgrades.empty() ? std::string("none") : upgrades));
    s.push_back("terminals: " + std::to_string(terminals) + ", barriers: " + std::to_string(barriers) +
                ", beacons: " + std::to_string(beacons));
    s.push_back("lava cells the ice weapon can freeze: " + std::to_string([&] {
                    int n = 0;
                    // Each entry is 0 or 1, so the sum is the number of frozen cells.
                    for (char f : full.frozen) n += f;
                    return n;
                }()));
    // The count looks only at the shape of the grid around reached cells. Without the movement
    // upgrade the search tries four directions instead of eight, hence the note.
    s.push_back("diagonal steps between two blocked corners: " + std::to_string(count_squeezes(full)) +
                (full.has_move ? "" : " (no movement upgrade reachable)"));
    s.push_back("Ground cells the hero never reaches (a health pack there is lost): " +
                std::to_string(unreachable_ground) + (unreachable_ground ? ", the first " + first_unreachable : ""));
    // The two numbers differ because one cell can be held with several view positions, each a
    // state of its own. Both describe the last pass, as every pass starts them afresh.
    s.push_back("reachable cells: " + std::to_string(reachable_cells) +
                ", hero positions with their view: " + std::to_string(full.states));
}

}  // namespace mapcheck
