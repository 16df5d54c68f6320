// The enemy's step toward the hero: greedy, diagonal first for the aliens, in a freshly
// shuffled order, waiting when no approaching step is open.
#pragma once

#include <array>

#include "actors/player.hpp"

namespace actors {

// Index i of the shuffled order list picks DiagonalSteps[i] or StraightSteps[i].
inline constexpr std::array<Offset, 4> DiagonalSteps{{{1, 1}, {1, -1}, {-1, 1}, {-1, -1}}};
inline constexpr std::array<Offset, 4> StraightSteps{{{1, 0}, {-1, 0}, {0, 1}, {0, -1}}};
inline constexpr int ShuffleSwaps = 11;

// Moves the live enemy of EnemyArea in the slot at most one cell toward the hero. A dead slot
// draws nothing; a live enemy of another area makes its 22 shuffle draws and stays.
void enemy_step(int slot);

}  // namespace actors
