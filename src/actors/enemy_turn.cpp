// The enemy's step toward the hero.
#include "actors/enemy_turn.hpp"

#include <utility>

#include "actors/enemies.hpp"
#include "world/map_grid.hpp"
#include "world/tiles.hpp"

namespace actors {

namespace {

int sign(int value) { return (value > 0) - (value < 0); }

// A step is allowed when it closes in on the target on every axis it moves along and its
// destination is free.
bool allowed(const Enemy& enemy, Offset step, world::CellPos target) {
    if (step.dx != 0 && step.dx != sign(target.x - enemy.x)) return false;
    if (step.dy != 0 && step.dy != sign(target.y - enemy.y)) return false;
    return world::cell_blocked(enemy.x + step.dx, enemy.y + step.dy) == 0;
}

bool try_steps(Enemy& enemy, const std::array<Offset, 4>& steps, const std::array<int, 4>& order,
               world::CellPos target) {
    for (int index : order) {
        if (allowed(enemy, steps[index], target)) {
            enemy.x += steps[index].dx;
            enemy.y += steps[index].dy;
            return true;
        }
    }
    return false;
}

}  // namespace

void enemy_step(int slot) {
    if (slot < 0 || slot >= RosterSize) {
        return;
    }
    const world::CellPos origin = enemy_area_origin();
    const world::CellPos target{origin.x + Hero.view_x + Hero.view_col, origin.y + Hero.view_y + Hero.view_row};
    Enemy& enemy = EnemyRoster[slot];
    if (enemy.alive != 1) {
        return;
    }
    std::array<int, 4> order{0, 1, 2, 3};
    for (int swap = 0; swap < ShuffleSwaps; ++swap) {
        const int i = world::random_below(4);
        const int j = world::random_below(4);
        std::swap(order[i], order[j]);
    }
    if (enemy.area != EnemyArea) {
        return;  // enemies of other areas never move
    }
    if (enemy.kind > SpaceJelly && try_steps(enemy, DiagonalSteps, order, target)) {
        return;
    }
    try_steps(enemy, StraightSteps, order, target);
}

}  // namespace actors
