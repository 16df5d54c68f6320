// The die, the six actions, the cursor and the handlers of a turn's phases.
#include "game/turn_actions.hpp"

#include <cmath>

#include "actors/enemies.hpp"
#include "actors/enemy_turn.hpp"
#include "actors/player.hpp"
#include "challenges/destinations.hpp"
#include "challenges/duels.hpp"
#include "game/choices.hpp"
#include "game/game_state.hpp"
#include "game/guided_play.hpp"
#include "game/startup.hpp"
#include "platform/graphics.hpp"
#include "platform/input.hpp"
#include "platform/sound_effects.hpp"
#include "ui/hud.hpp"
#include "ui/info_texts.hpp"
#include "ui/language.hpp"
#include "ui/widgets.hpp"
#include "world/map_grid.hpp"
#include "world/map_objects.hpp"
#include "world/map_view.hpp"
#include "world/tiles.hpp"

namespace game {

namespace {

world::MapCell& grid_cell(int x, int y) { return world::MapGrid[x][y]; }

// The hero's cell within the current area.
world::CellPos hero_area_cell() {
    const auto& hero = actors::Hero;
    return {hero.view_x + hero.view_col, hero.view_y + hero.view_row};
}

void work_out_hover(int origin_col, int origin_row) {
    const int x = world::area_origin(CurrentArea).x + origin_col + CursorCell.x;
    const int y = world::area_origin(CurrentArea).y + origin_row + CursorCell.y;
    HoverCode = grid_cell(x, y).terrain;
    const int kind = actors::enemy_kind_at(x, y);
    if (kind >= 0) HoverCode = 100 + kind;
    const int object = world::object_at(x, y);
    if (object > 0) HoverCode = 1000 + object;
}

void follow_pointer() {
    for (int row = 0; row < world::ViewRows; ++row) {
        for (int col = 0; col < world::ViewColumns; ++col) {
            const bool inside =
                32 * col < PointerX && PointerX < 32 * col + 32 && 32 * row < PointerY && PointerY < 32 * row + 32;
            if (inside && (col != PointerCell.x || row != PointerCell.y)) {
                CursorCell = {col, row};
                PointerCell = {col, row};
            }
        }
    }
}

void draw_cursor() {
    platform::put_image(32 * CursorCell.x, 32 * CursorCell.y, Pictures[CursorKind], platform::BlitMode::Transparent);
}

void scan_selection(world::CellPos cell) {
    if (HoverCode <= 0) return;
    const world::CellPos c{cell.x + world::ScanView.x, cell.y + world::ScanView.y};
    const world::CellPos hero = hero_area_cell();
    if (c.x == hero.x && c.y == hero.y - 1 && HoverCode == world::Console) {
        GamePhase = phase::Terminal;
        platform::play_sound(platform::SoundEffect::Click);
    }
    if (HoverCode == world::BeaconOff && actors::next_to_player(c.x, c.y)) {
        HoverCode = world::BeaconOn;
        const auto& p = actors::Hero;
        challenges::add_destination(CurrentArea, p.view_col, p.view_row, p.view_x, p.view_y);
        grid_cell(world::area_origin(CurrentArea).x + c.x, world::area_origin(CurrentArea).y + c.y).terrain =
            world::BeaconOn;
    }
    if (GamePhase == phase::Scan) {
        GamePhase = phase::ScanInfo;
        platform::play_sound(platform::SoundEffect::Click);
    }
}

void attack_selection(world::CellPos cell, int px, int py) {
    const auto& p = actors::Hero;
    if (CurrentArea == world::Volcanic && HoverCode == world::Obstacle && p.has_ice_weapon == 1) {
        ActionPoints -= 1;
        world::freeze_lava(world::area_origin(CurrentArea).x + p.view_x + cell.x,
                           world::area_origin(CurrentArea).y + p.view_y + cell.y);
        platform::play_sound(platform::SoundEffect::Hit);
        return;
    }
    if (HoverCode < 100) return;
    const int slot = actors::enemy_at_pixel(px, py);
    if (slot < 0) return;
    ActionPoints -= 1;
    TargetSlot = slot;
    TargetRecord = actors::EnemyRoster[slot];
    GamePhase = phase::PlayerAttack;
    platform::empty_key_buffer();
}

struct MoveKey {
    int scan_code;
    int direction;
    platform::EdgeLatch KeyLatches::*latch;
    bool diagonal;
};
constexpr MoveKey MoveKeys[] = {
    {platform::scan::Up, 0, &KeyLatches::up, false},         {platform::scan::Right, 1, &KeyLatches::right, false},
    {platform::scan::Down, 2, &KeyLatches::down, false},     {platform::scan::Left, 3, &KeyLatches::left, false},
    {platform::scan::Pad9, 4, &KeyLatches::up_right, true},  {platform::scan::Pad3, 5, &KeyLatches::down_right, true},
    {platform::scan::Pad1, 6, &KeyLatches::down_left, true}, {platform::scan::Pad7, 7, &KeyLatches::up_left, true},
};

void end_enemy_turn() {
    EnemyTurnSlot = 0;
    world::ScanView = {actors::Hero.view_x, actors::Hero.view_y};
    disable_all_buttons();
    set_button_enabled(action::Roll, true);
    set_button_enabled(action::Scan, true);
    GamePhase = phase::Scan;
    guided_turn_begins();
}

}  // namespace

bool button_enabled(int index) { return ui::ActionBar[index].style == ui::ButtonStyle::Enabled; }

void set_button_enabled(int index, bool enabled) {
    ui::ActionBar[index].style = enabled ? ui::ButtonStyle::Enabled : ui::ButtonStyle::Disabled;
}

void disable_all_buttons() {
    for (int i = 0; i < 6; ++i) set_button_enabled(i, false);
}

int roll_die() {
    const double r = platform::random_unit();
    if (Difficulty == 0) return 6 + static_cast<int>(std::floor(r * 7));
    return 2 + static_cast<int>(std::floor(r * 11));
}

void do_action(int index) {
    if (index < 0 || index > 5 || !button_enabled(index)) return;
    switch (index) {
        case action::Roll:
            ActionPoints = roll_die();
            actors::Hero.last_roll = ActionPoints;
            guided_roll_made();
            for (int i = 0; i < 6; ++i) set_button_enabled(i, true);
            set_button_enabled(action::Roll, false);
            GamePhase = phase::Scan;
            if (ActionPoints >= 8 && TeleportHintShows > 0) GamePhase = phase::RollResult;
            if (RollInfoShows > 0) {
                GamePhase = phase::RollResult;
                RollInfoShows -= 1;
            }
            CursorKind = CursorOutline;
            break;
        case action::Scan:
            world::ScanView = {actors::Hero.view_x, actors::Hero.view_y};
            GamePhase = phase::Scan;
            CursorKind = CursorOutline;
            break;
        case action::Move:
            GamePhase = phase::Move;
            CursorKind = CursorOutline;
            break;
        case action::Attack:
            GamePhase = phase::Attack;
            CursorKind = CursorTarget;
            break;
        case action::Teleport:
            GamePhase = phase::Teleport;
            CursorKind = CursorOutline;
            break;
        case action::Done:
            GamePhase = phase::EnemyTurn;
            CursorKind = CursorOutline;
            EnemyTurnSlot = 0;
            guided_invaders_move();
            break;
    }
}

void update_scan_cursor() {
    follow_pointer();
    draw_cursor();
    work_out_hover(world::ScanView.x, world::ScanView.y);
}

void update_mode_cursor() {
    follow_pointer();
    if (GamePhase == phase::Attack) {
        auto& l = Latches;
        if (platform::pressed(l.cursor_up, platform::key_down(platform::scan::Up)) && CursorCell.y > 0)
            CursorCell.y -= 1;
        if (platform::pressed(l.cursor_right, platform::key_down(platform::scan::Right)) &&
            CursorCell.x < world::ViewColumns - 1)
            CursorCell.x += 1;
        if (platform::pressed(l.cursor_down, platform::key_down(platform::scan::Down)) &&
            CursorCell.y < world::ViewRows - 1)
            CursorCell.y += 1;
        if (platform::pressed(l.cursor_left, platform::key_down(platform::scan::Left)) && CursorCell.x > 0)
            CursorCell.x -= 1;
    }
    draw_cursor();
    work_out_hover(actors::Hero.view_x, actors::Hero.view_y);
}

void roll_result_handler() {
    if (RollInfoShows > 0) ui::wait_for_click();
    if (ActionPoints >= 8 && TeleportHintShows > 0) {
        TeleportHintShows -= 1;
        ui::show_scan_info(ui::TeleportingHintKey);
        ui::wait_for_click();
    }
    world::ScanView = {actors::Hero.view_x, actors::Hero.view_y};
    GamePhase = phase::Scan;
}

void scan_keyboard_handler() {
    auto& l = Latches;
    auto& view = world::ScanView;
    if (platform::pressed(l.up, platform::key_down(platform::scan::Up))) {
        if (CursorCell.y > 0) CursorCell.y -= 1;
        else if (view.y > 0) view.y -= 1;
    }
    if (platform::pressed(l.right, platform::key_down(platform::scan::Right))) {
        if (CursorCell.x < world::ViewColumns - 1) CursorCell.x += 1;
        else if (view.x < world::ViewMaxX) view.x += 1;
    }
    if (platform::pressed(l.down, platform::key_down(platform::scan::Down))) {
        if (CursorCell.y < world::ViewRows - 1) CursorCell.y += 1;
        else if (view.y < world::ViewMaxY) view.y += 1;
    }
    if (platform::pressed(l.left, platform::key_down(platform::scan::Left))) {
        if (CursorCell.x > 0) CursorCell.x -= 1;
        else if (view.x > 0) view.x -= 1;
    }
    const bool space = platform::released(l.space, platform::key_down(platform::scan::Space));
    const bool enter = platform::released(l.enter, platform::key_down(platform::scan::Enter));
    if (space || enter) ScanSelect = 1;
    if (ScanSelect == 1) {
        ScanSelect = 0;
        scan_selection(CursorCell);
    }
}

void scan_click_handler() { scan_selection(PointerCell); }

void move_keyboard_handler() {
    if (ActionPoints <= 0) return;
    bool stepped = false;
    for (const auto& key : MoveKeys) {
        const bool pressed = platform::pressed(Latches.*key.latch, platform::key_down(key.scan_code));
        if (!pressed || (key.diagonal && actors::Hero.has_move_upgrade != 1)) continue;
        if (ActionPoints <= 0) continue;
        if (actors::move_player(key.direction) == 1) ActionPoints -= 1;
        stepped = true;
    }
    if (stepped) after_step_checks();
}

void move_click_handler() {
    const int direction = actors::move_arrow_at(PointerX, PointerY, ActionPoints);
    if (direction < 0) return;
    if (actors::move_player(direction) != 1) return;
    ActionPoints -= 1;
    after_step_checks();
}

void after_step_checks() {
    const int code = actors::pick_up_object();
    if (code != -1) {
        PickupCode = code;
        GamePhase = phase::Pickup;
    }
    const auto& p = actors::Hero;
    const int slot = actors::enemy_at_view_cell(p.view_col, p.view_row);
    if (slot >= 0) {
        TargetRecord = actors::EnemyRoster[slot];
        if (challenges::enemy_attack_duel(TargetRecord, Difficulty, choices()) == 0) actors::Hero.health -= 1;
    }
}

void attack_keyboard_handler() {
    const bool space = platform::released(Latches.space, platform::key_down(platform::scan::Space));
    const bool enter = platform::released(Latches.enter, platform::key_down(platform::scan::Enter));
    if (space || enter) AttackSelect = 1;
    if (AttackSelect == 1) {
        AttackSelect = 0;
        if (ActionPoints > 0) attack_selection(CursorCell, 32 * CursorCell.x + 8, 32 * CursorCell.y + 8);
    }
}

void attack_click_handler() {
    if (ActionPoints > 0) attack_selection(PointerCell, PointerX, PointerY);
}

void player_attack_handler() {
    auto& target = actors::EnemyRoster[TargetSlot];
    if (challenges::player_attack_duel(TargetRecord, Difficulty, choices()) == 1) {
        target.health -= 1;
        if (actors::Hero.has_ice_weapon == 1) target.health -= 1;
        platform::play_sound(platform::SoundEffect::Hit);
        if (target.health < 1) {
            target.alive = 0;
            platform::play_sound(platform::SoundEffect::InvaderDestroyed);
            InvadersLeft = actors::count_enemies();
            guided_invader_destroyed(target);
        }
    }
    if (target.health > 0 && ActionPoints > 0) {
        // TRANSLATORS: a question in a small panel: wrapped to 208 px, 2 lines.
        if (ui::confirm(ui::tr("Attack again?")) == 1) {
            ActionPoints -= 1;
            TargetRecord = target;
        } else {
            GamePhase = phase::Attack;
        }
        return;
    }
    GamePhase = phase::Attack;
}

void enemy_turn_handler() {
    constexpr int LastSlot = static_cast<int>(actors::EnemyRoster.size()) - 1;
    // A last slot that attacked leaves the slot past the end: the turn ends after the duel.
    if (EnemyTurnSlot > LastSlot) {
        end_enemy_turn();
        return;
    }
    const int s = EnemyTurnSlot;
    const int speed = actors::EnemyRoster[s].speed;
    const auto& p = actors::Hero;
    const int hero_x = world::area_origin(CurrentArea).x + p.view_x + p.view_col;
    const int hero_y = world::area_origin(CurrentArea).y + p.view_y + p.view_row;
    for (int step = 0; step < speed; ++step) {
        actors::enemy_step(s);
        const auto& enemy = actors::EnemyRoster[s];
        if (enemy.alive == 1 && enemy.area == CurrentArea && enemy.x == hero_x && enemy.y == hero_y) {
            TargetRecord = enemy;
            GamePhase = phase::EnemyAttack;
            platform::empty_key_buffer();
            break;
        }
    }
    EnemyTurnSlot = s + 1;
    if (EnemyTurnSlot > LastSlot && GamePhase == phase::EnemyTurn) end_enemy_turn();
}

void enemy_attack_handler() {
    if (challenges::enemy_attack_duel(TargetRecord, Difficulty, choices()) == 0) {
        actors::Hero.health -= 1;
        platform::play_sound(platform::SoundEffect::Hit);
    }
    GamePhase = phase::EnemyTurn;
}

}  // namespace game
