// The two combat duels: the hero's attack and the enemy's attack, each one typed answer.
#pragma once

#include <cstdint>

namespace actors {
struct Enemy;
}

namespace challenges {

// 1 when the typed answer was right (the attack hits), else 0. Reads only the enemy's kind.
std::int32_t player_attack_duel(const actors::Enemy& enemy);
// 1 when the typed answer was right (the attack is blocked), else 0.
std::int32_t enemy_attack_duel(const actors::Enemy& enemy);

}  // namespace challenges
