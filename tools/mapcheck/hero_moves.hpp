// The hero's position as the game keeps it (area, view origin, cell in the view) and its steps.
#pragma once

#include <functional>

namespace mapcheck {

constexpr int kViewCols = 20;
constexpr int kViewRows = 11;
constexpr int kMaxViewX = 12;
constexpr int kMaxViewY = 5;

struct Hero {
    int area = 0;
    int view_x = 0;
    int view_y = 0;
    int col = 8;
    int row = 4;
    int area_x() const { return view_x + col; }
    int area_y() const { return view_y + row; }
    int x() const;  // absolute cell
    int y() const;
};

// Every state the game can hold, for a visited table: area x view origin x view cell.
constexpr int kHeroStates = 4 * (kMaxViewX + 1) * (kMaxViewY + 1) * kViewCols * kViewRows;
// -1 for a state outside the ranges above.
int hero_index(const Hero& hero);

// Direction codes 0 up, 1 right, 2 down, 3 left, 4 up-right, 5 down-right, 6 down-left, 7 up-left.
constexpr int kStepX[8] = {0, 1, 0, -1, 1, 1, -1, -1};
constexpr int kStepY[8] = {-1, 0, 1, 0, -1, 1, 1, -1};

// The step: fails (false) when the destination cell is blocked; otherwise the single moves with the
// dead-zone scrolling, up/down before right/left for a diagonal. Tests only the destination cell.
bool step_hero(Hero& hero, int direction, const std::function<bool(int, int)>& blocked);

// The passage between areas after a step: row 15, row 0, column 31, column 0, in that order.
// Returns false when the hero stands on the map's outer edge, where the game does not support it.
bool pass_between_areas(Hero& hero);

}  // namespace mapcheck
