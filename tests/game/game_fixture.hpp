// A started game on the shipped data, driven frame by frame by the test; the scripted player
// only answers the dialogs, duels and puzzles that block the frame loop.
#pragma once

#include <string>
#include <vector>

#include "player_bot.hpp"
#include "support/enemy_fixture.hpp"

namespace fixture {

struct Game {
    bot::Bot b;

    explicit Game(unsigned seed = 1, int difficulty = 1) {
        headless::reset(seed);
        headless::set_frame_budget(60000);
        b.policy.override_frame = [](int) { return true; };
        headless::set_script([this](int frame) { b.on_frame(frame); });
        game::start_up();
        game::Difficulty = difficulty;
        game::new_game();
        headless::mouse_out();
    }
    ~Game() { headless::set_script(nullptr); }
    Game(const Game&) = delete;
    Game& operator=(const Game&) = delete;

    void frames(int n) {
        for (int i = 0; i < n; ++i) game::run_frame();
    }
    // Past the opening roll's explanation, into Scan.
    void to_scan() {
        for (int i = 0; i < 50 && game::GamePhase != game::phase::Scan; ++i) game::run_frame();
    }
    void tap(int scan) {
        headless::press(scan);
        frames(1);
        headless::release(scan);
        frames(1);
    }
    void type(const char* text) {
        headless::type(text);
        frames(1);
    }
    // Pointer onto the pixel, then a left click released there.
    void click(int x, int y, int mask = 1) {
        headless::move_mouse(x, y);
        frames(1);
        headless::set_buttons(mask);
        frames(1);
        headless::set_buttons(0);
        frames(1);
    }
    void click_cell(int col, int row, int mask = 1) { click(32 * col + 16, 32 * row + 16, mask); }

    // Puts the hero at an area cell of the current area with the given view origin.
    static void place_hero(int view_x, int view_y, int col, int row) {
        auto& h = actors::Hero;
        h.view_x = view_x;
        h.view_y = view_y;
        h.view_col = col;
        h.view_row = row;
    }
    // Leaves one live enemy, in slot 0, at an absolute cell.
    static void only_enemy(int kind, int x, int y, int health) {
        for (auto& e : actors::EnemyRoster) e.alive = 0;
        support::place_enemy(0, game::CurrentArea, kind, x, y, health);
        game::InvadersLeft = game::InvadersTotal = actors::count_enemies();
    }
    static std::vector<std::string> samples_played() {
        std::vector<std::string> played;
        for (const auto& call : headless::sound_calls())
            if (call.call == "play_sample") played.push_back(call.file);
        return played;
    }
};

}  // namespace fixture
