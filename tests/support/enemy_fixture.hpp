// One live invader put straight into the roster, as the tests of its turn and of the game set it.
#pragma once

#include <cstring>

#include "actors/enemies.hpp"

namespace support {

// Replaces the roster slot with a live invader of the kind (its name and speed from the kind's
// table) at an absolute cell of the area.
inline actors::Enemy& place_enemy(int slot, int area, int kind, int x, int y, int health = 1) {
    actors::Enemy& e = actors::EnemyRoster[slot];
    e = actors::Enemy{};
    e.alive = 1;
    e.slot = slot;
    e.area = area;
    e.kind = kind;
    std::strcpy(e.name, actors::EnemyKinds[kind].name);
    e.x = x;
    e.y = y;
    e.health = health;
    e.speed = actors::EnemyKinds[kind].speed;
    return e;
}

}  // namespace support
