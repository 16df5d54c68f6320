// Map objects: their pictures, the random scatter of health packs, and taking one off a cell.
#include "world/map_objects.hpp"

#include "world/map_grid.hpp"

namespace world {

namespace {

// Far beyond what any map with a free cell needs; only a map without one reaches it.
constexpr int MaxScatterDraws = 200000;

bool free_ground(const MapCell& cell) { return cell.terrain == Ground && cell.object == NoObject; }

// The first free Ground cell in reading order, for a map the random draw cannot serve.
MapCell* first_free_ground() {
    for (int y = 0; y < MaxMapHeight; ++y) {
        for (int x = 0; x < MaxMapWidth; ++x) {
            if (free_ground(MapGrid[x][y])) {
                return &MapGrid[x][y];
            }
        }
    }
    return nullptr;
}

}  // namespace

int object_slot(int code) { return code >= 0 && code < ObjectCodeCount ? ObjectSlots[code] : -1; }

void scatter_objects(int code) {
    for (int i = 0; i < ScatterCount; ++i) {
        MapCell* target = nullptr;
        for (int draw = 0; draw < MaxScatterDraws && target == nullptr; ++draw) {
            const int x = random_below(MaxMapWidth);
            const int y = random_below(MaxMapHeight);
            if (free_ground(MapGrid[x][y])) {
                target = &MapGrid[x][y];
            }
        }
        if (target == nullptr) {
            target = first_free_ground();
        }
        if (target == nullptr) {
            return;  // no free Ground cell is left: the rest stay unplaced
        }
        target->object = code;
    }
}

int object_at(int x, int y) {
    const MapCell* cell = cell_at(x, y);
    return cell == nullptr ? 0 : cell->object;
}

int take_object(int x, int y) {
    MapCell* cell = cell_at(x, y);
    if (cell == nullptr || cell->object <= 0) {
        return -1;
    }
    const int code = cell->object;
    cell->object = NoObject;
    return code;
}

}  // namespace world
