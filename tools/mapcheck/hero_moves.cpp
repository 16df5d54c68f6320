// The hero's single moves, its step, and the passage from one area into the next.
#include "hero_moves.hpp"

#include "map_file.hpp"

namespace mapcheck {
namespace {

void move_up(Hero& h) {
    if (h.row >= 4) --h.row;
    else if (h.view_y > 0) --h.view_y;
    else --h.row;
}

void move_down(Hero& h) {
    if (h.row < 6) ++h.row;
    else if (h.view_y < kMaxViewY) ++h.view_y;
    else ++h.row;
}

void move_right(Hero& h) {
    if (h.col <= 12) ++h.col;
    else if (h.view_x < kMaxViewX) ++h.view_x;
    else ++h.col;
}

void move_left(Hero& h) {
    if (h.col > 4) --h.col;
    else if (h.view_x > 0) --h.view_x;
    else --h.col;
}

}  // namespace

int Hero::x() const { return origin_x(area) + area_x(); }
int Hero::y() const { return origin_y(area) + area_y(); }

int hero_index(const Hero& h) {
    if (h.area < 0 || h.area >= kAreas || h.view_x < 0 || h.view_x > kMaxViewX || h.view_y < 0 ||
        h.view_y > kMaxViewY || h.col < 0 || h.col >= kViewCols || h.row < 0 || h.row >= kViewRows) {
        return -1;
    }
    return (((h.area * (kMaxViewX + 1) + h.view_x) * (kMaxViewY + 1) + h.view_y) * kViewCols + h.col) *
               kViewRows + h.row;
}

bool step_hero(Hero& h, int direction, const std::function<bool(int, int)>& blocked) {
    if (direction < 0 || direction > 7) return false;
    if (blocked(h.x() + kStepX[direction], h.y() + kStepY[direction])) return false;
    switch (direction) {
        case 0: move_up(h); break;
        case 1: move_right(h); break;
        case 2: move_down(h); break;
        case 3: move_left(h); break;
        case 4: move_up(h); move_right(h); break;
        case 5: move_down(h); move_right(h); break;
        case 6: move_down(h); move_left(h); break;
        default: move_up(h); move_left(h); break;
    }
    return true;
}

bool pass_between_areas(Hero& h) {
    // On the map's outer edge the same tests would send the hero into a wrong or missing area.
    if (h.x() == 0 || h.y() == 0 || h.x() == kMapWidth - 1 || h.y() == kMapHeight - 1) return false;
    if (h.area_y() == kAreaHeight - 1) {
        h.area += 1;
        h.view_y = 0;
        h.row = 1;
    }
    if (h.area_y() == 0) {
        h.area -= 1;
        h.view_y = kMaxViewY;
        h.row = 9;
    }
    if (h.area_x() == kAreaWidth - 1) {
        h.area += 2;
        h.view_x = 0;
        h.col = 1;
    }
    if (h.area_x() == 0) {
        h.area -= 2;
        h.view_x = kMaxViewX;
        h.col = 18;
    }
    return h.area >= 0 && h.area < kAreas;
}

}  // namespace mapcheck
