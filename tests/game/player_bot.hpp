// A scripted player for whole-game runs under the headless host: it plans its walk from the
// game's state and answers every question it reads off the screen.
#pragma once

#include <array>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <functional>
#include <optional>
#include <queue>
#include <string>
#include <vector>

#include "actors/enemies.hpp"
#include "actors/player.hpp"
#include "formats/font_8x16.hpp"
#include "game/game_cycle.hpp"
#include "game/game_state.hpp"
#include "game/startup.hpp"
#include "game/turn_actions.hpp"
#include "platform/colours.hpp"
#include "platform/input.hpp"
#include "support/headless.hpp"
#include "support/screen_sums.hpp"
#include "ui/hud.hpp"
#include "world/map_grid.hpp"
#include "world/map_objects.hpp"
#include "world/map_view.hpp"

namespace bot {

using platform::Amber;
using platform::Green;
using platform::White;

inline std::string trimmed(std::string text) {
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return text;
}
inline std::string text_at(int x, int y, platform::Colour colour, int chars) {
    return trimmed(headless::read_text(x, y, colour, chars));
}
// Like read_text, skipping the glyphs' top two rows: the lines of a text block stand 14 pixels
// apart, so the descenders of the line above reach into the cells of the next.
inline std::string text_below_overlap(int x, int y, platform::Colour colour, int chars) {
    std::string text;
    for (int i = 0; i < chars; ++i) {
        int found = -1;
        for (int code = 32; code < 256 && found < 0; ++code) {
            bool match = true;
            for (int r = 2; r < 16 && match; ++r)
                for (int c = 0; c < 8 && match; ++c) {
                    const bool ink = (formats::Font8x16[code][r] & (0x80u >> c)) != 0;
                    match = ink == (platform::get_pixel(x + 8 * i + c, y + r) == colour);
                }
            if (match) found = code;
        }
        if (found < 0) break;
        text += char(found);
    }
    return trimmed(text);
}
inline bool starts_with(const std::string& text, std::string_view prefix) {
    return text.compare(0, prefix.size(), prefix) == 0;
}

using support::evaluate;
using support::parse_sum;

// The terminal's question waiting now (">> a ? b = c" in white), and the symbol button (0 +,
// 1 -, 2 x, 3 the division sign) that makes it hold; nullopt while none is waiting.
struct TerminalAsk {
    int question = 0;
    int symbol = 0;
};
inline std::optional<TerminalAsk> terminal_ask() {
    for (int i = 0; i < 4; ++i) {
        const std::string line = text_at(176, 152 + 16 * i, White, 24);
        if (line.rfind(">> ", 0) != 0) continue;
        const auto q = parse_sum(line.substr(3));
        if (!q) return std::nullopt;
        const long result = std::stol(q->rest);
        int right = 0;
        for (int n = 0; n < 4; ++n) {
            const bool holds = n == 3 ? q->right != 0 && q->left == result * q->right
                                      : evaluate("+-x"[n], q->left, q->right) == result;
            if (holds) right = n;
        }
        return TerminalAsk{i, right};
    }
    return std::nullopt;
}

// What the bot is to do in a run. It is consulted at each decision, so a change made during the
// run takes effect from the next one.
struct Policy {
    std::vector<int> games;    // the difficulty of each game to play, in order
    bool right_blocks = true;  // answer the enemy's questions right
    bool right_attacks = true;
    bool fight = true;        // attack invaders; false walks into them instead
    bool quit_at_end = true;  // choose "Quit Game!" after the last game
    int teleport_slot = -1;   // the destination picked in the teleporter, -1 cancels
    std::function<bool(const std::string&)> yes = [](const std::string&) { return true; };
    // Called on every play-loop frame with the number of play frames of this game so far,
    // before the bot decides; returning true skips the bot.
    std::function<bool(int)> override_frame;
};

// What the bot saw, gathered as it goes, so it is usable even when the run is cut short.
struct Report {
    std::vector<std::string> endings;  // "won" / "lost" per game seen ending on screen
    int title_menus = 0;
    std::vector<bool> intro_after_title;  // per title menu: did an intro show before the game
    std::vector<std::string> confirms;    // every confirmation asked, in order
    std::vector<std::string> attentions;  // every "Attention!" message shown
    std::vector<std::string> panels;      // titles of the challenge-sized panels waited on, in turn
    int frames = 0;
    bool budget_exceeded = false;
};

// Plays by looking and then queuing. When the queue is empty, on_frame reads the game's state or
// the screen and queues the inputs for one decision; the following frames run them one at a time.
// No new decision is made until they have all run, so each one sees the effect of the last.
struct Bot {
    Policy policy;
    Report report;
    std::deque<std::function<void()>> queue;
    std::uint64_t last_play_frames = ~0ull;
    std::size_t next_game = 0;
    // This flag and the two after it remember that a screen is already up, so that one seen on
    // several frames is reported once.
    bool on_title = false;
    bool ending_seen = false;
    bool attention_open = false;
    int game_frames = 0;
    // With BOT_TRACE unset, or set to text that is no number, this is 0 and tracing is off.
    int trace_every = std::getenv("BOT_TRACE") ? std::atoi(std::getenv("BOT_TRACE")) : 0;

    void trace(int frame) {
        const auto h = hero();
        std::fprintf(stderr, "f%d play%llu phase%d ap%d area%d hero(%d,%d) hp%d resc%d/%d inv%d/%d q%zu\n", frame,
                     (unsigned long long)game::PlayFrames, game::GamePhase, game::ActionPoints, game::CurrentArea, h.x,
                     h.y, actors::Hero.health, actors::Hero.rescued, world::CiviliansTotal, game::InvadersLeft,
                     game::InvadersTotal, queue.size());
        if (const char* dump = std::getenv("BOT_DUMP")) headless::dump_frame(dump);
    }

    void later(std::function<void()> action) { queue.push_back(std::move(action)); }
    // Empty actions use up frames, giving the game time to react and redraw before the screen is
    // read again.
    void idle(int frames) {
        for (int i = 0; i < frames; ++i) later([] {});
    }
    // Press and release fall on separate frames, so the key is held down across a frame boundary.
    void tap(int scan) {
        later([scan] { headless::press(scan); });
        later([scan] { headless::release(scan); });
    }
    void type_key(std::string text) {
        later([text] { headless::type(text); });
    }
    // Takes four frames: move, press, release, then park the pointer near the bottom of the screen
    // so that it does not rest on what was clicked.
    void click(int x, int y) {
        later([x, y] { headless::move_mouse(x, y); });
        later([] { headless::set_buttons(1); });
        later([] { headless::set_buttons(0); });
        later([] { headless::move_mouse(320, 470); });
    }

    void on_frame(int frame) {
        report.frames = frame + 1;
        if (trace_every > 0 && frame % trace_every == 0) trace(frame);
        // The counter moves only while the play loop runs, so an unchanged value means that some
        // other screen is holding the game. It is refreshed even on frames that go to the queue,
        // so the comparison always spans a single frame.
        const bool play_frame = game::PlayFrames != last_play_frames;
        last_play_frames = game::PlayFrames;
        if (!queue.empty()) {
            // The action is taken off the queue before it runs, so it may queue further actions
            // itself.
            auto action = std::move(queue.front());
            queue.pop_front();
            action();
            return;
        }
        if (play_frame) {
            // Frames that went to a queued action returned above and are not counted.
            game_frames += 1;
            if (policy.override_frame && policy.override_frame(game_frames)) return;
            play();
        } else {
            modal();
        }
    }

    // ---- screens that block the play loop ----
    void modal() {
        // Screens are told apart by text at fixed pixel positions, so a changed caption or layout
        // has to be matched here. The title is known by its version line, compared in full.
        if (text_at(2, 464, Amber, 18) == "v0.5b (15/08/2014)") return title();
        on_title = false;
        if (text_at(202, 129, Amber, 12) == "Confirmation") {
            // Only the first 24 cells are read, so the policy and the report see a longer question
            // cut off there.
            const std::string message = text_at(216, 160, White, 24);
            report.confirms.push_back(message);
            const bool yes = policy.yes(message);
            tap(yes ? platform::scan::Y : platform::scan::N);
            return;
        }
        // The result panels are drawn over the last duel, whose title may still show.
        if (text_at(152, 113, Amber, 10) == "Well Done!") note_ending("won");
        if (text_at(162, 113, Amber, 10) == "Game Over!") note_ending("lost");
        // Once an ending is noted, the panels that follow are dismissed with Space until the title
        // clears the flag. Confirmations are tested earlier and are still answered properly.
        if (ending_seen) {
            tap(platform::scan::Space);
            return idle(1);
        }
        if (text_at(152, 113, Amber, 10) == "Attention!") {
            const std::string message = text_at(166, 176, White, 30);
            if (!attention_open) report.attentions.push_back(message);
            attention_open = true;
            tap(platform::scan::Space);
            return idle(1);
        }
        attention_open = false;
        // Intro captions are drawn in the bitmap font, tinted green, at the top of the screen.
        if (!report.intro_after_title.empty() && !report.intro_after_title.back() &&
            headless::count_pixels(0, 0, 639, 30, 0x0000C800) + headless::count_pixels(0, 0, 639, 30, 0xFF00C800) > 20)
            report.intro_after_title.back() = true;
        std::string panel = text_at(146, 57, Amber, 24);
        // The dice panel has its title lower down than the others, so it needs a read of its own.
        if (panel.empty() && text_at(146, 81, Amber, 9) == "Dice Roll") panel = "Dice Roll";
        // Only a change of title is recorded: a panel that stays for many frames counts once,
        // while A, B, A gives three entries.
        if (!panel.empty() && (report.panels.empty() || report.panels.back() != panel)) report.panels.push_back(panel);
        if (panel == "Player Attacks!" || panel == "Enemy Attacks!") return duel(panel[0] == 'P');
        if (panel == "Connecting...") return terminal();
        if (text_at(146, 41, Amber, 18) == "Select Destination") {
            if (policy.teleport_slot < 0) return tap(platform::scan::Escape);
            // Destinations stand 48 pixels apart from y = 72, and the click lands 16 pixels into
            // the row: slot 2 gives 72 + 96 + 16 = 184.
            click(320, 72 + 48 * policy.teleport_slot + 16);
            return idle(1);
        }
        if (text_at(138, 17, Amber, 32) == "Connecting to ship teleporter...") return teleport();
        // Any screen not recognised above is taken to be one that Space moves on.
        tap(platform::scan::Space);
        idle(1);
    }

    // Called on every look at a result panel, but only the first call in a game adds an entry;
    // title resets the flag.
    void note_ending(const char* kind) {
        if (!ending_seen) report.endings.push_back(kind);
        ending_seen = true;
    }

    void title() {
        if (!on_title) {
            report.title_menus += 1;
            report.intro_after_title.push_back(false);
        }
        on_title = true;
        ending_seen = false;
        game_frames = 0;
        headless::mouse_out();
        // Each call uses up one game of the policy, which is why idle(2) below lets the menu go
        // before the next look. With no games left and quit_at_end false nothing is pressed, and
        // the title stays until a watch changes the policy or the frame budget ends the run.
        if (next_game < policy.games.size()) {
            const int d = policy.games[next_game++];
            // The difficulty is the number of steps down from the entry first highlighted: 2
            // queues Down, Down, Enter.
            for (int i = 0; i < d; ++i) tap(platform::scan::Down);
            tap(platform::scan::Enter);
        } else if (policy.quit_at_end) {
            // Relies on a single Up from the first highlighted entry reaching "Quit Game!".
            tap(platform::scan::Up);
            tap(platform::scan::Enter);
        }
        idle(2);
    }

    // Types one key per visit and reads the answer so far back from the screen. For 7 x 8 it sees
    // nothing and types 5, sees "5" and types 6, then sees "56" and presses Enter. A lost key is
    // therefore simply typed again.
    void duel(bool attack) {
        if (text_at(160, 264, Amber, 18) == "Click to continue!") {
            tap(platform::scan::Space);
            idle(1);
            return;
        }
        // The sum stands 16 pixels higher when the player attacks. If it cannot be read yet, the
        // bot waits a frame.
        const auto sum = parse_sum(text_at(160, attack ? 184 : 200, Amber, 30));
        if (!sum) return idle(1);
        const bool right = attack ? policy.right_attacks : policy.right_blocks;
        // A deliberately wrong answer is the right one plus 1, so it is still a number that can be
        // typed.
        const long value = evaluate(sum->op, sum->left, sum->right) + (right ? 0 : 1);
        const std::string want = std::to_string(value);
        if (sum->rest == want) {
            tap(platform::scan::Enter);
            idle(1);
        } else if (starts_with(want, sum->rest)) {
            type_key(want.substr(sum->rest.size(), 1));
            idle(1);
        } else {
            // What is typed is not the start of the answer, so one character is erased; later
            // visits erase the rest.
            type_key("\b");
            idle(1);
        }
    }

    // Finds the line marked ">> ", works out which operator makes it true and clicks that
    // operator's button.
    void terminal() {
        if (text_at(160, 232, Green, 24) == "Terminal access GRANTED!" ||
            text_at(160, 232, platform::Red, 23) == "Terminal access DENIED.") {
            tap(platform::scan::Space);
            idle(1);
            return;
        }
        for (int i = 0; i < 4; ++i) {
            const std::string line = text_at(176, 152 + 16 * i, White, 24);
            if (!starts_with(line, ">> ")) continue;
            std::string q = line.substr(3);
            // "a ? b = r"
            const auto parsed = parse_sum(q);
            if (!parsed) return idle(1);
            const long r = std::stol(parsed->rest);
            const char ops[4] = {'+', '-', 'x', '/'};
            for (int n = 0; n < 4; ++n) {
                const long a = parsed->left, b = parsed->right;
                // Division is checked by multiplying back, which avoids dividing by zero and
                // rejects remainders: 7 ? 2 = 3 fails because 3 * 2 is 6. When several operators
                // hold, the first in order is clicked, so 2 ? 2 = 4 gives plus.
                const bool holds = n == 3 ? (b != 0 && a == r * b) : evaluate(ops[n], a, b) == r;
                if (holds) {
                    // The buttons follow the order of ops, 48 pixels apart: "x" is n = 2, clicked
                    // at x = 160 + 96 + 16 = 272.
                    click(160 + 48 * n + 16, 256 + 16);
                    idle(2);
                    return;
                }
            }
        }
        idle(1);
    }

    // Highlights as many squares as the fraction asks for, then connects.
    void teleport() {
        if (text_at(152, 256, Green, 26) == "Teleporter access GRANTED!" ||
            text_at(152, 256, platform::Red, 25) == "Teleporter access DENIED.") {
            tap(platform::scan::Space);
            return idle(1);
        }
        const std::string target = text_below_overlap(152, 84, White, 22);
        int n = 0, d = 0;
        // Both numbers must be read and the denominator must not be zero, since it divides below;
        // until then the bot waits.
        if (std::sscanf(target.c_str(), "of squares : %d / %d", &n, &d) != 2 || d == 0) return idle(1);
        // The grid has 16 squares, so 3 / 4 asks for 12. Multiplying first matters, as 3 / 4 alone
        // is 0 in whole numbers.
        const int required = n * 16 / d;
        int selected = 0, next = -1;
        for (int i = 0; i < 16; ++i) {
            // One pixel inside each square shows whether it is highlighted. Square 5 is column 1,
            // row 1, sampled at (296, 160).
            const bool on = platform::get_pixel(256 + 32 * (i % 4) + 8, 120 + 32 * (i / 4) + 8) == Amber;
            selected += on;
            if (!on && next < 0) next = i;
        }
        // One square is clicked per visit and the count is taken afresh from the screen next time,
        // so a click that did not register is made good. With enough squares lit, the other click
        // connects.
        if (selected < required && next >= 0) click(256 + 32 * (next % 4) + 16, 120 + 32 * (next / 4) + 16);
        else click(320, 312);
        idle(1);
    }

    // ---- the play loop ----
    static int area_of(int x, int y) { return (x >= 32 ? 2 : 0) + (y >= 16 ? 1 : 0); }
    // Cells off the map count as blocked, and the range is tested first so that the grid is not
    // indexed outside its 64 by 32 cells.
    static bool blocked(int x, int y) {
        return x < 0 || y < 0 || x > 63 || y > 31 || world::MapGrid[x][y].blocked != 0;
    }
    // Does no range check, so callers must pass a cell on the map. An obstacle that carries an
    // object is not lava.
    static bool lava(int x, int y) {
        return area_of(x, y) == world::Volcanic && world::MapGrid[x][y].terrain == world::Obstacle &&
               world::MapGrid[x][y].object == 0;
    }
    // Where a step onto (x, y) leaves the hero: the passage between areas skips the edge row
    // or column of the next area.
    static world::CellPos after_step(int x, int y) {
        // Areas are 32 by 16 cells, 0 above 1 on the left and 2 above 3 on the right. Stepping
        // down onto (10, 15) lands on (10, 17), and stepping up onto (10, 16) lands on (10, 14).
        // The area is worked out before either coordinate moves, so both tests use the cell
        // stepped onto.
        const int ax = x % 32, ay = y % 16, a = area_of(x, y);
        if (ay == 15 && (a == 0 || a == 2)) y += 2;
        else if (ay == 0 && (a == 1 || a == 3)) y -= 2;
        if (ax == 31 && (a == 0 || a == 1)) x += 2;
        else if (ax == 0 && (a == 2 || a == 3)) x -= 2;
        return {x, y};
    }
    // Absolute map cell: the area's origin, plus the view's offset in the area, plus the hero's
    // place in the view.
    static world::CellPos hero() {
        const auto& h = actors::Hero;
        const auto o = world::area_origin(game::CurrentArea);
        return {o.x + h.view_x + h.view_col, o.y + h.view_y + h.view_row};
    }

    // Breadth-first search from the hero; through lava when the ice weapon can freeze it.
    struct Search {
        // Steps from the hero, -1 where unreached. The other two arrays mean something only where
        // this is 0 or more.
        std::array<std::array<int, 32>, 64> dist{};
        std::array<std::array<int, 32>, 64> first{};                // direction of the first step
        // Stays {-1, -1} for a route that crosses no lava.
        std::array<std::array<world::CellPos, 32>, 64> via_lava{};  // first lava cell on the way
    };
    static Search search(bool through_lava) {
        Search s;
        for (auto& col : s.dist) col.fill(-1);
        const auto start = hero();
        std::queue<world::CellPos> open;
        s.dist[start.x][start.y] = 0;
        s.first[start.x][start.y] = -1;
        s.via_lava[start.x][start.y] = {-1, -1};
        open.push(start);
        // Cells leave the queue in order of distance, so the first visit to a cell is by a
        // shortest route and it is never rewritten.
        while (!open.empty()) {
            const auto c = open.front();
            open.pop();
            for (int d = 0; d < 4; ++d) {
                const auto off = actors::DirectionOffsets[d];
                const int nx = c.x + off.dx, ny = c.y + off.dy;
                if (nx < 0 || ny < 0 || nx > 63 || ny > 31) continue;
                const bool is_lava = through_lava && lava(nx, ny);
                if (blocked(nx, ny) && !is_lava) continue;
                // A lava cell is entered as it stands, while a walkable one is passed through
                // after_step so that crossings between areas land where the hero really would.
                const auto n = is_lava ? world::CellPos{nx, ny} : after_step(nx, ny);
                if (n.x < 0 || n.y < 0 || n.x > 63 || n.y > 31 || s.dist[n.x][n.y] >= 0) continue;
                s.dist[n.x][n.y] = s.dist[c.x][c.y] + 1;
                // The start holds -1, so its neighbours take their own direction; every later cell
                // inherits the one its route began with.
                s.first[n.x][n.y] = s.first[c.x][c.y] < 0 ? d : s.first[c.x][c.y];
                auto lv = s.via_lava[c.x][c.y];
                // Only the first lava cell of a route is kept, because it is the one that has to
                // be frozen before the hero can go on.
                if (lv.x < 0 && is_lava) lv = {nx, ny};
                s.via_lava[n.x][n.y] = lv;
                open.push(n);
            }
        }
        return s;
    }

    // A live invader of the hero's area shown in the view, as its view cell.
    static std::optional<world::CellPos> visible_enemy() {
        const auto& h = actors::Hero;
        const auto o = world::area_origin(game::CurrentArea);
        for (const auto& e : actors::EnemyRoster) {
            if (e.alive != 1 || e.area != game::CurrentArea) continue;
            // Turns map coordinates into view cells: with an area origin of 32 and a view offset
            // of 3, an invader at x = 40 is in column 5. The view shows 20 by 11 cells, and the
            // first match in roster order is returned, not the nearest.
            const int c = e.x - o.x - h.view_x, r = e.y - o.y - h.view_y;
            if (c >= 0 && c < 20 && r >= 0 && r < 11) return world::CellPos{c, r};
        }
        return std::nullopt;
    }

    // The defaults mean nothing to do. play looks at the lava first, then the console, then the
    // step.
    struct Plan {
        int first_step = -1;             // direction to press
        world::CellPos freeze{-1, -1};   // lava to freeze first (absolute)
        world::CellPos console{-1, -1};  // a console to use from the cell below it
        bool at_goal = false;
    };

    static bool goal_object(int code) {
        return code == world::Civilian || code == world::IceWeaponUpgrade || code == world::MovementUpgrade;
    }

    // Picks a target in three stages, each tried only if the one before found nothing: civilians
    // and upgrades, then consoles, then invaders.
    Plan plan() {
        Plan p;
        const bool ice = actors::Hero.has_ice_weapon == 1;
        const Search s = search(ice);
        const auto here = hero();
        int best = -1;
        world::CellPos target{-1, -1};
        auto consider = [&](int x, int y) {
            // Needs a distance above 0, which leaves out both unreached cells (-1) and the hero's
            // own (0). On a tie the first cell found stays.
            if (s.dist[x][y] > 0 && (best < 0 || s.dist[x][y] < best)) {
                best = s.dist[x][y];
                target = {x, y};
            }
        };
        for (int x = 0; x < 64; ++x)
            for (int y = 0; y < 32; ++y)
                if (goal_object(world::MapGrid[x][y].object)) consider(x, y);
        if (best < 0) {
            // Consoles with barriers left in their area, used from the cell below.
            for (int x = 0; x < 64; ++x)
                for (int y = 1; y < 31; ++y) {
                    if (world::MapGrid[x][y].terrain != world::Console || !has_barriers(area_of(x, y))) continue;
                    // A console on its area's bottom row is skipped, since the cell below belongs
                    // to another area.
                    if (area_of(x, y + 1) != area_of(x, y)) continue;
                    // Standing below the console has to be caught here, because consider ignores
                    // the hero's own cell.
                    if (x == here.x && y + 1 == here.y) {
                        p.console = {x, y};
                        p.at_goal = true;
                        return p;
                    }
                    consider(x, y + 1);
                }
        }
        if (best < 0) {
            // Walk toward the nearest live invader.
            long nearest = -1;
            for (const auto& e : actors::EnemyRoster) {
                if (e.alive != 1) continue;
                for (int x = 0; x < 64; ++x)
                    for (int y = 0; y < 32; ++y) {
                        if (s.dist[x][y] < 0 || area_of(x, y) != e.area) continue;
                        // Closeness to the invader outweighs the walk, and a row counts twice a
                        // column: 3 columns and 1 row away after 10 steps scores 12 + 8 + 10 = 30.
                        // The invader's own cell need not be reachable.
                        const long d = std::abs(x - e.x) * 4 + std::abs(y - e.y) * 8 + s.dist[x][y];
                        if (nearest < 0 || d < nearest) {
                            nearest = d;
                            target = {x, y};
                        }
                    }
            }
            // Here best only marks that a target exists. If the hero already stands on the best
            // cell there is no step to take, and the plan stays empty.
            if (nearest >= 0 && (target.x != here.x || target.y != here.y)) best = 1;
        }
        if (best < 0) return p;
        p.first_step = s.first[target.x][target.y];
        p.freeze = s.via_lava[target.x][target.y];
        return p;
    }

    // Once an area's last barrier is gone this turns false, and its consoles stop being targets.
    static bool has_barriers(int area) {
        const auto o = world::area_origin(area);
        for (int x = 0; x < 32; ++x)
            for (int y = 0; y < 16; ++y)
                if (world::MapGrid[o.x + x][o.y + y].terrain == world::Barrier) return true;
        return false;
    }

    // view_cell is meaningful only when the result is true: it is left alone for another area, and
    // may hold a cell outside the view otherwise.
    static bool lava_in_view(world::CellPos lava_cell, world::CellPos& view_cell) {
        const auto& h = actors::Hero;
        const auto o = world::area_origin(game::CurrentArea);
        if (area_of(lava_cell.x, lava_cell.y) != game::CurrentArea) return false;
        view_cell = {lava_cell.x - o.x - h.view_x, lava_cell.y - o.y - h.view_y};
        return view_cell.x >= 0 && view_cell.x < 20 && view_cell.y >= 0 && view_cell.y < 11;
    }

    // Actions count from 0 but their keys from 1, so action 2 types "3".
    void act(int action) {
        type_key(std::string(1, char('1' + action)));
        idle(1);
    }
    // Clicks the middle of a 32-pixel cell: view cell (5, 2) becomes (176, 80).
    void click_cell(world::CellPos view_cell) {
        click(32 * view_cell.x + 16, 32 * view_cell.y + 16);
        idle(1);
    }

    // Does one thing per visit and returns, so the order of the tests is the order of priority:
    // roll, fight, freeze, use a console, walk, end the turn.
    void play() {
        using namespace game;
        if (GamePhase == phase::EnemyTurn || ActionPoints <= 0) {
            if (GamePhase == phase::EnemyTurn) return;
            if (button_enabled(action::Roll)) return act(action::Roll);
            if (button_enabled(action::Done)) return act(action::Done);
            return;
        }
        if (button_enabled(action::Roll)) return act(action::Roll);
        const auto enemy = visible_enemy();
        const Plan p = plan();
        world::CellPos freeze_cell{};
        const bool freeze = p.freeze.x >= 0 && lava_in_view(p.freeze, freeze_cell);
        if (policy.fight && enemy) {
            // An attack takes two visits: the first switches to the attack phase, the second
            // clicks the target.
            if (GamePhase != phase::Attack) return act(action::Attack);
            return click_cell(*enemy);
        }
        // Lava that is not yet in view is not waited for; the bot walks on towards it through
        // first_step below.
        if (freeze) {
            if (GamePhase != phase::Attack) return act(action::Attack);
            return click_cell(freeze_cell);
        }
        if (p.console.x >= 0) {
            const auto& h = actors::Hero;
            // The scan must show the same part of the map as the hero's view, or the cell clicked
            // would be a different one. The console is one row above the hero.
            if (GamePhase != phase::Scan || world::ScanView.x != h.view_x || world::ScanView.y != h.view_y)
                return act(action::Scan);
            return click_cell({h.view_col, h.view_row - 1});
        }
        if (p.first_step >= 0) {
            if (GamePhase != phase::Move) return act(action::Move);
            // Indexed by the direction search stored, so this order must match
            // actors::DirectionOffsets.
            static constexpr int keys[4] = {platform::scan::Up, platform::scan::Right, platform::scan::Down,
                                            platform::scan::Left};
            tap(keys[p.first_step]);
            return;
        }
        if (button_enabled(action::Done)) return act(action::Done);
    }
};

// Called at the end of every frame, before the player decides; it may change the player's
// policy for the rest of the run.
using Watch = std::function<void(Bot&, int frame)>;

// Starts the game under the headless host with the seed, from the program folder given ("" keeps
// the build's), and plays it with the policy until the title cycle returns (or the frame budget
// runs out), showing every frame to the watch first.
inline Report play_watched(unsigned seed, Policy policy, const Watch& watch, int budget, const std::string& folder) {
    headless::reset(seed);
    if (!folder.empty()) headless::set_program_folder(folder);
    headless::set_frame_budget(budget);
    Bot b;
    b.policy = std::move(policy);
    // The script holds references to the bot and the watch, so it is removed before this function
    // returns. The watch goes first, so a policy it changes already applies to the same frame.
    headless::set_script([&b, &watch](int frame) {
        if (watch) watch(b, frame);
        b.on_frame(frame);
    });
    // If the start fails nothing is played, and the caller gets the report as it stands.
    if (game::start_up()) {
        try {
            // Running out of frames leaves the title cycle by an exception. Catching it here turns
            // it into a flag, so the caller still gets what was seen up to then.
            game::title_cycle();
        } catch (const headless::FrameBudgetExceeded&) {
            b.report.budget_exceeded = true;
        }
    }
    headless::set_script(nullptr);
    return b.report;
}

// The same from the build's folder, with no watch.
inline Report play(unsigned seed, Policy policy, int budget = 400000) {
    return play_watched(seed, std::move(policy), nullptr, budget, "");
}

}  // namespace bot
