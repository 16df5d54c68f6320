// The enemy roster: spawning, the elite wave, the queries and the animated drawing.
#include "actors/enemies.hpp"

#include <cstring>

#include "actors/player.hpp"
#include "platform/colours.hpp"
#include "world/map_view.hpp"
#include "world/tiles.hpp"

namespace actors {

std::array<Enemy, RosterSize> EnemyRoster{};
std::array<platform::Image, EnemyPictureCount> EnemyPictures;
std::int32_t EnemyFrame = 0;
std::int32_t EnemyFrameCounter = 0;
std::int32_t EnemyArea = world::Ship;

namespace {

// Far beyond what any area with an open cell needs; only an area without one reaches it.
constexpr int MaxPlacementDraws = 200000;

// Draws x then y in the area until the cell is Ground or Floor; false (enemy unplaced) when
// the area has no such cell at all.
bool place_in_area(Enemy& enemy, int area) {
    const world::CellPos origin = world::area_origin(area);
    for (int draw = 0; draw < MaxPlacementDraws; ++draw) {
        const int x = origin.x + world::random_below(world::AreaColumns);
        const int y = origin.y + world::random_below(world::AreaRows);
        if (spawnable(world::MapGrid[x][y])) {
            enemy.x = x;
            enemy.y = y;
            return true;
        }
    }
    for (int r = 0; r < world::AreaRows; ++r) {
        for (int c = 0; c < world::AreaColumns; ++c) {
            if (spawnable(world::MapGrid[origin.x + c][origin.y + r])) {
                enemy.x = origin.x + c;
                enemy.y = origin.y + r;
                return true;
            }
        }
    }
    return false;
}

void set_name(Enemy& enemy, int kind) {
    std::memset(enemy.name, 0, sizeof enemy.name);
    std::strncpy(enemy.name, EnemyKinds[kind].name, sizeof enemy.name - 1);
}

bool shown_in(const Enemy& enemy) { return enemy.alive == 1 && enemy.area == EnemyArea; }

void draw_through(int view_x, int view_y) {
    const world::CellPos origin = enemy_area_origin();
    for (const Enemy& enemy : EnemyRoster) {
        if (!shown_in(enemy) || enemy.kind < 0 || enemy.kind >= int(EnemyKinds.size())) {
            continue;
        }
        const int r = enemy.y - origin.y - view_y;
        const int c = enemy.x - origin.x - view_x;
        const int picture = enemy.kind + 3 * (EnemyFrame == 1 ? 1 : 0);
        if (r >= 0 && r < world::ViewRows) {
            platform::put_image(c * 32, r * 32, EnemyPictures[picture], platform::BlitMode::Transparent);
        }
    }
    ++EnemyFrameCounter;
    if (EnemyFrameCounter > 20) {
        EnemyFrameCounter = 0;
        EnemyFrame = 1 - EnemyFrame;
    }
}

}  // namespace

bool spawnable(const world::MapCell& cell) { return cell.terrain == world::Ground || cell.terrain == world::Floor; }

world::CellPos enemy_area_origin() { return world::area_origin(EnemyArea); }

int enemies_per_area(int difficulty) { return difficulty == 0 ? 3 : 6; }

void load_enemy_pictures() {
    for (auto& picture : EnemyPictures) {
        picture = platform::create_image(32, 32, platform::UnloadedGreen);
    }
    for (int kind = 0; kind < int(EnemyKinds.size()); ++kind) {
        platform::load_bmp(EnemyKinds[kind].frame0, EnemyPictures[kind]);
        platform::load_bmp(EnemyKinds[kind].frame1, EnemyPictures[kind + 3]);
    }
}

void set_enemy_area(int area) { EnemyArea = area; }

void zero_roster() { EnemyRoster.fill(Enemy{}); }

void clear_roster() {
    for (Enemy& enemy : EnemyRoster) {
        enemy.alive = 0;
    }
}

void spawn_enemies(int difficulty) {
    const int n = enemies_per_area(difficulty);
    clear_roster();
    int c = 0;
    for (int area = 0; area < world::AreaCount; ++area) {
        for (int i = 0; i < n; ++i, ++c) {
            Enemy& enemy = EnemyRoster[c];
            enemy.area = area;
            enemy.alive = 1;
            enemy.slot = c;
            enemy.kind = world::random_below(2);
            enemy.speed = 1;
            set_name(enemy, enemy.kind);
            if (!place_in_area(enemy, area)) {
                enemy.alive = 0;
            }
            enemy.health = EnemyKinds[enemy.kind].health;
        }
    }
}

void spawn_elite_wave(int difficulty) {
    const int n = enemies_per_area(difficulty);
    int c = 0;
    for (int area = 0; area < world::AreaCount; ++area) {
        for (int i = 0; i < n; ++i, ++c) {
            Enemy& enemy = EnemyRoster[c];
            if (enemy.kind != SpaceJelly && enemy.alive == 1) {
                continue;
            }
            enemy.area = area;
            enemy.alive = 1;
            enemy.slot = c;
            enemy.kind = EliteAlien;
            enemy.health = EnemyKinds[EliteAlien].health;
            enemy.speed = EnemyKinds[EliteAlien].speed;
            set_name(enemy, EliteAlien);
            if (!place_in_area(enemy, area)) {
                enemy.alive = 0;
            }
        }
    }
}

int count_enemies() {
    int count = 0;
    for (const Enemy& enemy : EnemyRoster) {
        count += enemy.alive == 1 ? 1 : 0;
    }
    return count;
}

int enemy_kind_at(int x, int y) {
    for (const Enemy& enemy : EnemyRoster) {
        if (enemy.alive == 1 && enemy.x == x && enemy.y == y) {
            return enemy.kind;
        }
    }
    return -1;
}

int enemy_at_view_cell(int col, int row) {
    const world::CellPos origin = enemy_area_origin();
    for (int s = 0; s < RosterSize; ++s) {
        const Enemy& enemy = EnemyRoster[s];
        if (shown_in(enemy) && enemy.x - Hero.view_x - origin.x == col && enemy.y - Hero.view_y - origin.y == row) {
            return s;
        }
    }
    return -1;
}

Enemy copy_enemy_at_view_cell(int col, int row) {
    const int s = enemy_at_view_cell(col, row);
    if (s >= 0) {
        return EnemyRoster[s];
    }
    Enemy none{};
    none.kind = -1;
    return none;
}

int enemy_at_pixel(int px, int py) {
    if (px <= 0 || py <= 0) {
        return -1;
    }
    const int c = px / 32;
    const int r = py / 32;
    // a pixel on a cell's top or left line lies in no cell
    if (px == c * 32 || py == r * 32 || c >= world::ViewColumns || r >= world::ViewRows) {
        return -1;
    }
    return enemy_at_view_cell(c, r);
}

void draw_enemies() { draw_through(Hero.view_x, Hero.view_y); }

void draw_enemies_scan() { draw_through(world::ScanView.x, world::ScanView.y); }

void draw_enemy_picture(int x, int y, int kind) {
    if (kind >= 0 && kind < int(EnemyKinds.size())) {
        platform::put_image(x, y, EnemyPictures[kind], platform::BlitMode::Transparent);
    }
}

}  // namespace actors
