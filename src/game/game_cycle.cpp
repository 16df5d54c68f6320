// The title cycle, the new game, the frame loop and its phase machine, and a game's ending.
#include "game/game_cycle.hpp"

#include <array>
#include <ctime>
#include <string>

#include "actors/enemies.hpp"
#include "actors/player.hpp"
#include "challenges/destinations.hpp"
#include "challenges/teleport_puzzle.hpp"
#include "challenges/terminal_puzzle.hpp"
#include "formats/text_mark.hpp"
#include "formats/user_folders.hpp"
#include "game/choices.hpp"
#include "game/game_state.hpp"
#include "game/guided_play.hpp"
#include "game/practice_play.hpp"
#include "game/startup.hpp"
#include "game/turn_actions.hpp"
#include "platform/colours.hpp"
#include "platform/graphics.hpp"
#include "platform/input.hpp"
#include "platform/screenshot.hpp"
#include "platform/sound.hpp"
#include "platform/sound_effects.hpp"
#include "ui/guided.hpp"
#include "ui/how_to_play.hpp"
#include "ui/hud.hpp"
#include "ui/info_texts.hpp"
#include "ui/language.hpp"
#include "ui/notice.hpp"
#include "ui/story_screens.hpp"
#include "ui/title.hpp"
#include "ui/widgets.hpp"
#include "world/map_grid.hpp"
#include "world/map_objects.hpp"
#include "world/map_view.hpp"
#include "world/tiles.hpp"

namespace game {

using formats::N_;

namespace {

constexpr int CounterX = 88;

void set_area(int area) {
    CurrentArea = area;
    world::set_map_area(area);
    actors::set_enemy_area(area);
}

void scan_view_to_player_view() { world::ScanView = {actors::Hero.view_x, actors::Hero.view_y}; }

// The map view's layers, bottom first, in each mode's order: guided play draws the hero over an
// invader that stands on his cell. The arrows around the hero show in the Move phase only.
enum class ViewLayer { Map, Hero, MoveArrows, Invaders };
constexpr std::array StandardLayers{ViewLayer::Map, ViewLayer::Hero, ViewLayer::MoveArrows, ViewLayer::Invaders};
constexpr std::array GuidedLayers{ViewLayer::Map, ViewLayer::MoveArrows, ViewLayer::Invaders, ViewLayer::Hero};

enum class ViewFrom { Hero, HeroWithArrows, Scan };

// The map as seen from the hero's view or the scan view, with what stands on it.
void draw_view(ViewFrom from) {
    const bool scan = from == ViewFrom::Scan;
    for (const ViewLayer layer : choices().guided ? GuidedLayers : StandardLayers) {
        switch (layer) {
            case ViewLayer::Map:
                if (scan) world::draw_map_scan();
                else world::draw_map(actors::Hero.view_x, actors::Hero.view_y);
                break;
            case ViewLayer::Hero:
                if (scan) actors::draw_player_scan();
                else actors::draw_player();
                break;
            case ViewLayer::MoveArrows:
                if (from == ViewFrom::HeroWithArrows) actors::draw_move_arrows(ActionPoints);
                break;
            case ViewLayer::Invaders:
                if (scan) actors::draw_enemies_scan();
                else actors::draw_enemies();
                break;
        }
    }
}

void draw_at_scan_view() { draw_view(ViewFrom::Scan); }

void snow_in_arctic() {
    if (CurrentArea == world::Arctic) world::draw_snow();
}

int info_key(int hover) { return hover < 100 ? CurrentArea * 10 + hover : hover; }

// The pointer at the top, left or right edge of the map view scrolls the scan view; nothing
// ever scrolls it down but the Down key.
void pointer_scrolling() {
    auto& view = world::ScanView;
    if (0 < PointerY && PointerY < 16 && view.y > 0) view.y -= 1;
    if (0 < PointerY && PointerY < 352) {
        if (0 < PointerX && PointerX < 16 && view.x > 0) view.x -= 1;
        if (624 < PointerX && PointerX < 640 && view.x < world::ViewMaxX) view.x += 1;
    }
}

void draw_upgrade_icons() {
    if (actors::Hero.has_move_upgrade == 1)
        platform::put_image(604, 400, Pictures[PictureMoveIcon], platform::BlitMode::Transparent);
    if (actors::Hero.has_ice_weapon == 1)
        platform::put_image(604, 432, Pictures[PictureIceIcon], platform::BlitMode::Transparent);
}

// TRANSLATORS: the counters under the map, in capitals: each fits 72 px (9 letters).
void draw_health_row() { ui::draw_counter(CounterX, 416, actors::Hero.health, 12, N_("HEALTH:")); }

void draw_rescue_rows() {
    ui::draw_counter(CounterX, 432, actors::Hero.rescued, world::CiviliansTotal, N_("RESCUED:"));
    ui::draw_counter(CounterX, 448, InvadersLeft, InvadersTotal, N_("INVADERS:"));
}

void spent_points_check() {
    if ((GamePhase != phase::Move && GamePhase != phase::Attack) || ActionPoints != 0) return;
    disable_all_buttons();
    set_button_enabled(action::Scan, true);
    set_button_enabled(action::Done, true);
    scan_view_to_player_view();
    GamePhase = phase::Scan;
    CursorKind = CursorOutline;
}

void right_button_cycle() {
    if (ActionPoints <= 0) return;
    if (GamePhase == phase::Scan) {
        GamePhase = phase::Move;
        CursorKind = CursorOutline;
    } else if (GamePhase == phase::Move) {
        GamePhase = phase::Attack;
        CursorKind = CursorTarget;
    } else if (GamePhase == phase::Attack) {
        GamePhase = phase::Scan;
        CursorKind = CursorOutline;
        scan_view_to_player_view();
    }
}

// The notice says where the screenshot went, or why it could not be saved; the game goes on.
void take_screenshot() {
    const platform::ScreenshotOutcome shot = platform::save_screenshot(std::time(nullptr));
    // TRANSLATORS: a notice's title: fits 300 px.
    if (shot.saved) ui::show_notice(ui::tr("Screenshot saved"), formats::home_shortened(shot.path));
    else ui::show_notice(ui::tr("Screenshot not saved"), formats::home_shortened(shot.path) + ": " + shot.error);
}

}  // namespace

void draw_at_player_view() { draw_view(ViewFrom::Hero); }

void draw_counters() {
    ui::draw_counter(CounterX, 400, ActionPoints, 12, N_("ACTION:"));
    draw_health_row();
    draw_rescue_rows();
    draw_guided_counters();
}

void new_game() {
    world::load_map(0);
    world::scatter_objects(world::Health);
    actors::spawn_enemies(Difficulty);
    InvadersLeft = InvadersTotal = actors::count_enemies();
    challenges::clear_destinations();
    actors::reset_player();
    const auto& hero = actors::Hero;
    challenges::add_destination(world::Ship, hero.view_col, hero.view_row, hero.view_x, hero.view_y);
    scan_view_to_player_view();
    ScanSelect = AttackSelect = 0;
    set_area(world::Ship);
    ActionPoints = roll_die();
    ui::reset_guided_overlays();
    guided_roll_made();
    for (int i = 0; i < 6; ++i) set_button_enabled(i, true);
    set_button_enabled(action::Roll, false);
    GamePhase = phase::RollResult;
    RollInfoShows = 2;
    TeleportHintShows = 1;
    GameOutcome = outcome::Playing;
}

void draw_phase() {
    switch (GamePhase) {
        case phase::ScanInfo:
            draw_at_scan_view();
            ui::show_scan_info(info_key(HoverCode));
            break;
        case phase::RollResult:
            draw_at_player_view();
            if (RollInfoShows > 0) ui::show_dice_roll_help(ActionPoints);
            break;
        case phase::Scan:
            draw_at_scan_view();
            update_scan_cursor();
            if (HoverCode > 0) ui::draw_hover_info(CursorCell.x, CursorCell.y, info_key(HoverCode));
            pointer_scrolling();
            snow_in_arctic();
            break;
        case phase::Move:
            draw_view(ViewFrom::HeroWithArrows);
            update_mode_cursor();
            snow_in_arctic();
            break;
        case phase::Attack:
            draw_at_player_view();
            update_mode_cursor();
            if (HoverCode >= 100 && HoverCode <= 199) {
                TargetRecord = actors::copy_enemy_at_view_cell(CursorCell.x, CursorCell.y);
                ui::draw_enemy_hover(CursorCell.x, CursorCell.y, TargetRecord);
            }
            snow_in_arctic();
            break;
        case phase::EnemyTurn:
            draw_at_player_view();
            snow_in_arctic();
            break;
        case phase::PlayerAttack:
        case phase::Pickup:
        case phase::EnemyAttack:
        case phase::Teleport: draw_at_player_view(); break;
        default:  // Terminal: the map area stays black in this frame
            break;
    }
}

void run_phase_handler() {
    switch (GamePhase) {
        case phase::ScanInfo:
            ui::wait_for_click();
            GamePhase = phase::Scan;
            break;
        case phase::RollResult: roll_result_handler(); break;
        case phase::Scan: scan_keyboard_handler(); break;
        case phase::Move: move_keyboard_handler(); break;
        case phase::Attack: attack_keyboard_handler(); break;
        case phase::PlayerAttack: player_attack_handler(); break;
        case phase::Pickup: pickup_handler(); break;
        case phase::EnemyTurn: enemy_turn_handler(); break;
        case phase::EnemyAttack: enemy_attack_handler(); break;
        case phase::Terminal: terminal_handler(); break;
        case phase::Teleport: teleport_handler(); break;
        default: break;
    }
}

void pickup_handler() {
    const int k = PickupCode;
    platform::play_sound(platform::SoundEffect::Pickup);
    ui::show_item_message(k);
    if (k == world::Health) guided_health_restored();
    if (k != world::Health) ui::wait_for_click();
    if (k == world::IceWeaponUpgrade) {
        draw_at_player_view();
        ui::show_attention(ui::tr("Enemy teleport detected!"));
        actors::spawn_elite_wave(Difficulty);
        InvadersLeft = InvadersTotal = actors::count_enemies();
    }
    GamePhase = phase::Move;
}

void terminal_handler() {
    draw_at_player_view();
    if (challenges::terminal_access_puzzle(choices()) == 1) {
        platform::play_sound(platform::SoundEffect::AccessGranted);
        guided_barriers_lowering();
        world::replace_terrain(world::Barrier, world::Floor);
    }
    GamePhase = phase::Scan;
}

void teleport_handler() {
    const int slot = challenges::pick_destination();
    if (slot < 0) {
        scan_view_to_player_view();
        GamePhase = phase::Scan;
        return;
    }
    if (challenges::teleport_activation_puzzle(choices()) != 1) return;  // the picker opens again
    const int area = challenges::teleport_jump(slot);
    if (area < 0) return;
    CurrentArea = area;
    ActionPoints = 0;
    GamePhase = phase::Move;
}

void mouse_step() {
    const platform::MouseState mouse = platform::get_mouse();
    PointerX = mouse.x;
    PointerY = mouse.y;
    PointerButtons = mouse.buttons;
    MouseResult = platform::pointer_in_window(mouse) ? 1 : 0;
    if (!MouseResult) return;
    if (platform::released(Latches.mouse_left, (mouse.buttons & 1) != 0)) {
        if (GamePhase == phase::Scan) scan_click_handler();
        else if (GamePhase == phase::Move) move_click_handler();
        else if (GamePhase == phase::Attack) attack_click_handler();
        const int hit = ui::action_bar_hit(PointerX, PointerY);
        if (hit >= 0) do_action(hit);
    }
    if (platform::released(Latches.mouse_right, (mouse.buttons & 2) != 0)) right_button_cycle();
}

void area_passage() {
    const int area = actors::cross_area(CurrentArea);
    if (area != CurrentArea) set_area(area);
}

namespace {

// True when the phase's map view will hide everything under it this frame.
bool map_hides_its_area() {
    switch (GamePhase) {
        case phase::ScanInfo:
        case phase::Scan: return world::view_hides_what_is_under(world::ScanView.x, world::ScanView.y);
        case phase::RollResult:
        case phase::Move:
        case phase::Attack:
        case phase::EnemyTurn:
        case phase::PlayerAttack:
        case phase::Pickup:
        case phase::EnemyAttack:
        case phase::Teleport: return world::view_hides_what_is_under(actors::Hero.view_x, actors::Hero.view_y);
        default: return false;
    }
}

}  // namespace

void draw_frame() {
    platform::lock_screen();
    // Under a view of opaque pictures only the rows below the map need clearing.
    if (map_hides_its_area())
        platform::draw_line(0, world::ViewRows * world::CellPixels, platform::ScreenWidth - 1,
                            platform::ScreenHeight - 1, platform::Black, platform::LineShape::FilledBox);
    else platform::clear_screen();
    draw_phase();
    ui::draw_action_bar(PointerX, PointerY, GamePhase);
    draw_counters();
    draw_upgrade_icons();
    draw_guided_frame();
    platform::unlock_screen();
}

void run_frame() {
    platform::FSOUND_Update();
    draw_frame();
    run_phase_handler();
    mouse_step();
    if (GamePhase == phase::Move) area_passage();
    if (ActionPoints < 8) set_button_enabled(action::Teleport, false);
    spent_points_check();
    const std::string key = platform::read_key();
    if (key.size() == 1 && key[0] >= '1' && key[0] <= '6') do_action(key[0] - '1');
    if (key == "s") take_screenshot();
    if (actors::Hero.rescued == world::CiviliansTotal && InvadersLeft == 0) GameOutcome = outcome::Won;
    if (platform::released(Latches.music, platform::key_down(platform::scan::M))) switch_music();
    if (platform::pressed(Latches.help, platform::key_down(platform::scan::F1))) ui::show_how_to_play();
    if (actors::Hero.health < 1) GameOutcome = outcome::Lost;
    if (platform::released(Latches.escape, platform::key_down(platform::scan::Escape))) GameOutcome = outcome::Quit;
    if (GameOutcome == outcome::Quit && ui::confirm(ui::tr("Quit this game?")) == 0) GameOutcome = outcome::Playing;
    if (key == platform::CloseKey && ui::confirm(ui::tr("Exit the game?")) == 1) {
        GameOutcome = outcome::Quit;
        ExitRequested = 1;
    }
    platform::empty_key_buffer();
    PlayFrames += 1;
    platform::sleep_ms(10, platform::SleepKind::Hard);
}

void play_game() {
    while (GameOutcome == outcome::Playing) run_frame();
}

void end_game() {
    if (GameOutcome == outcome::Lost) {
        platform::lock_screen();
        draw_at_player_view();
        ui::tint_view_red();
        draw_health_row();
        platform::unlock_screen();
        ui::show_lose_screen();
    } else if (GameOutcome == outcome::Won) {
        platform::lock_screen();
        draw_rescue_rows();
        platform::unlock_screen();
        ui::show_win_screen();
        ui::play_ending_story();
    }
}

void title_cycle() {
    for (;;) {
        platform::FSOUND_Update();
        if (MusicOn == 0) platform::FMUSIC_StopAllSongs();
        bool guided = choices().guided;
        const int choice = ui::title_menu(guided, practice_title_line(), practice_title_colour());
        // Guided play switched on the title is the player's choice, kept for the next run.
        if (guided != choices().guided) choose_guided_play(guided);
        if (choice == ui::TitleQuit) return;
        if (choice == ui::TitlePractice) {
            if (!open_practice_page()) return;  // the window's close box
            continue;
        }
        Difficulty = choice;
        if (IntroShows > 0) {
            IntroShows -= 1;
            ui::play_intro_story(choices());
        }
        Difficulty = begin_practice_game(Difficulty);
        new_game();
        play_game();
        end_game();
        end_practice_game(GameOutcome, ExitRequested != 1);
        if (ExitRequested == 1) return;
    }
}

}  // namespace game
