// The two combat duels: the hero's attack and the enemy's attack, each one typed answer.
#pragma once

#include <cstdint>

#include "ui/choices.hpp"

namespace actors {
struct Enemy;
}

namespace challenges {

// Both read only the enemy's kind; difficulty is the game flow's Difficulty (0 Easy, 1 Normal,
// 2 Hard), which with the kind chooses the question level (question_level_for). Guided play
// adds an answer box with a cursor; the question and the judgement are the same.

// 1 when the typed answer was right (the attack hits), else 0.
std::int32_t player_attack_duel(const actors::Enemy& enemy, std::int32_t difficulty, const ui::Choices& choices);
// 1 when the typed answer was right (the attack is blocked), else 0.
std::int32_t enemy_attack_duel(const actors::Enemy& enemy, std::int32_t difficulty, const ui::Choices& choices);

}  // namespace challenges
