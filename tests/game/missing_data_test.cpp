// Each data file taken away in turn: the game still starts, plays into a game and through a duel,
// and the player sees the light-green square, the map message or silence in its place.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <map>
#include <optional>
#include <set>

#include "platform/sound_effects.hpp"
#include "run_support.hpp"
#include "world/tiles.hpp"

namespace {

constexpr platform::Colour LightGreen = 0xFF64FF64;

bool playing_map(int phase) {
    using namespace game::phase;
    return phase == ScanInfo || phase == RollResult || phase == Scan || phase == Move || phase == Attack ||
           phase == EnemyTurn;
}
bool through_scan_view(int phase) { return phase == game::phase::Scan || phase == game::phase::ScanInfo; }

// Three quarters or more of the box's on-screen pixels are light green.
bool mostly_green(int x, int y, int w, int h) {
    const int x1 = std::max(x, 0), y1 = std::max(y, 0);
    const int x2 = std::min(x + w - 1, 639), y2 = std::min(y + h - 1, 479);
    if (x2 - x1 < 3 || y2 - y1 < 3) return false;
    const int area = (x2 - x1 + 1) * (y2 - y1 + 1);
    return headless::count_pixels(x1, y1, x2, y2, LightGreen) * 4 >= area * 3;
}
bool cell_green(int col, int row) {
    return col >= 0 && col < 20 && row >= 0 && row < 11 && mostly_green(col * 32, row * 32, 32, 32);
}

std::string slashed(std::string path) {
    std::replace(path.begin(), path.end(), '\\', '/');
    return path;
}

// What the frame just finished shows, as the watch sees it.
struct Frame {
    bool play = false;   // a pass of the play loop
    bool title = false;  // the title menu
    bool intro = false;  // before the game's first frame: the intro story
};

std::string slot_file(int slot) {
    for (const auto& t : world::TileFiles)
        if (t.slot == slot) return slashed(t.path);
    return "";
}

// The file drawn last on each view cell: map, hero, arrows, enemies, cursor, in drawing order.
using CellTops = std::array<std::array<std::string, 11>, 20>;

struct ViewTops {
    CellTops top;
    int vx = 0, vy = 0;
    void put(int c, int r, std::string file) {
        if (c >= 0 && c < 20 && r >= 0 && r < 11) top[c][r] = std::move(file);
    }
    void map() {
        const auto o = world::area_origin(game::CurrentArea);
        for (int r = 0; r < 11; ++r)
            for (int c = 0; c < 20; ++c) {
                const auto& cell = world::MapGrid[o.x + vx + c][o.y + vy + r];
                if (cell.object != 0) put(c, r, slot_file(world::object_slot(cell.object)));
                else if (cell.terrain == world::Console) put(c, r, "console");
                else put(c, r, slot_file(world::tile_slot(game::CurrentArea, cell.terrain)));
            }
    }
    void arrows() {
        static constexpr const char* files[8] = {"gfx/arrows/up.bmp",    "gfx/arrows/right.bmp", "gfx/arrows/down.bmp",
                                                 "gfx/arrows/left.bmp",  "gfx/arrows/diag2.bmp", "gfx/arrows/diag.bmp",
                                                 "gfx/arrows/diag2.bmp", "gfx/arrows/diag.bmp"};
        const auto& h = actors::Hero;
        const auto at = actors::hero_cell();
        for (int d = 0; d < (h.has_move_upgrade == 1 ? 8 : 4); ++d) {
            const auto off = actors::DirectionOffsets[d];
            for (int i = 1; i <= game::ActionPoints; ++i) {
                if (off.dy > 0 && h.view_row + i > 10) break;
                if (world::cell_blocked(at.x + i * off.dx, at.y + i * off.dy) == 1) break;
                put(h.view_col + i * off.dx, h.view_row + i * off.dy, files[d]);
            }
        }
    }
    void actors_and_cursor(int phase) {
        const auto& h = actors::Hero;
        const auto o = world::area_origin(game::CurrentArea);
        put(h.view_x + h.view_col - vx, h.view_y + h.view_row - vy,
            actors::WalkFrame == 1 ? "gfx/player/player2.bmp" : "gfx/player/player.bmp");
        if (phase == game::phase::Move && game::ActionPoints > 0) arrows();
        for (const auto& e : actors::EnemyRoster)
            if (e.alive == 1 && e.area == game::CurrentArea)
                put(e.x - o.x - vx, e.y - o.y - vy, "enemy " + std::to_string(e.kind));
        if (phase == game::phase::Scan || phase == game::phase::Move || phase == game::phase::Attack)
            put(game::CursorCell.x, game::CursorCell.y,
                game::CursorKind == game::CursorTarget ? "gfx/cursors/target.bmp" : "gfx/cursors/outline.bmp");
    }
};

// The files of the view cells that show green; a blinking console or a walking enemy names
// both of its pictures.
void green_view_cells(const CellTops& top, std::set<std::string>& seen) {
    for (int r = 0; r < 11; ++r)
        for (int c = 0; c < 20; ++c) {
            if (top[c][r].empty() || !cell_green(c, r)) continue;
            const std::string& file = top[c][r];
            if (file == "console") {
                seen.insert(slot_file(world::tile_slot(game::CurrentArea, world::Console)));
                seen.insert(slot_file(world::ConsoleBlinkSlot));
            } else if (file.rfind("enemy ", 0) == 0) {
                const auto& kind = actors::EnemyKinds[file[6] - '0'];
                seen.insert(slashed(kind.frame0));
                seen.insert(slashed(kind.frame1));
            } else {
                seen.insert(file);
            }
        }
}

void green_hud_and_snow(int phase, std::set<std::string>& seen) {
    const auto& h = actors::Hero;
    if (h.has_move_upgrade == 1 && mostly_green(604, 400, 32, 32)) seen.insert("gfx/items/move.bmp");
    if (h.has_ice_weapon == 1 && mostly_green(604, 432, 32, 32)) seen.insert("gfx/items/ice.bmp");
    if (game::CurrentArea != world::Arctic || phase == game::phase::RollResult || phase == game::phase::ScanInfo)
        return;
    for (const auto& flake : world::Snowflakes)  // drawn one step back, up and to the right
        if (flake.x > 8 && mostly_green(flake.x + flake.speed, flake.y - flake.speed, 8, 8))
            seen.insert("gfx/items/flake.bmp");
}

// The files whose light-green square this frame shows where the game draws them.
std::set<std::string> green_files(const Frame& f) {
    std::set<std::string> seen;
    if (f.title) {
        if (mostly_green(170, 10, 300, 100)) seen.insert("gfx/logo.bmp");
    } else if (f.intro) {
        // The intro's first frames: the ship at the left, trees over grass along the bottom.
        if (mostly_green(0, 160, 136, 64)) seen.insert("gfx/intro/ship.bmp");
        if (mostly_green(0, 416, 640, 32)) seen.insert("gfx/intro/tree.bmp");
        if (mostly_green(0, 448, 640, 32)) seen.insert("gfx/intro/grass.bmp");
    } else if (f.play && playing_map(game::GamePhase)) {
        const int phase = game::GamePhase;
        const bool scan = through_scan_view(phase);
        ViewTops view;
        view.vx = scan ? world::ScanView.x : actors::Hero.view_x;
        view.vy = scan ? world::ScanView.y : actors::Hero.view_y;
        view.map();
        view.actors_and_cursor(phase);
        green_view_cells(view.top, seen);
        green_hud_and_snow(phase, seen);
    }
    seen.erase("");
    return seen;
}

// What the next frame's drawing depends on; a frame is judged only when this did not change
// while it ran, so that what was drawn and what the watch reads agree.
std::vector<int> drawn_state() {
    const auto& h = actors::Hero;
    std::vector<int> key = {game::GamePhase,    game::CurrentArea,  game::ActionPoints, h.view_x,
                            h.view_y,           h.view_col,         h.view_row,         actors::WalkFrame,
                            h.has_move_upgrade, h.has_ice_weapon,   world::ScanView.x,  world::ScanView.y,
                            game::CursorCell.x, game::CursorCell.y, game::CursorKind};
    for (const auto& e : actors::EnemyRoster) {
        key.push_back(e.alive);
        key.push_back(e.x * 64 + e.y);
    }
    return key;
}

// The hero's outline picture is loaded but never drawn, and the shipped level has no barrier in
// the forest: those squares cannot be looked for.
const std::string NotOnScreen[] = {"gfx/outline.bmp", "gfx/forest/barrier.bmp"};

// Two pictures drawn by turns on the same cell (walk frames, the console's blink) are judged
// together: a green cell cannot tell which of the two was drawn.
std::string family(std::string file) {
    if (file == "gfx/ship/console2.bmp") return "gfx/ship/console.bmp";
    const auto two = file.find("2.bmp");
    if (file.rfind("gfx/enemy/", 0) == 0 && two != std::string::npos) file.erase(two, 1);
    return file;
}

bool is_picture(const std::string& file) { return file.rfind("gfx/", 0) == 0; }

// What one run saw, frame by frame.
struct Seen {
    std::set<std::string> green;  // files whose green square showed where they are drawn
    int duels = 0;                // duels played to their end
    bool in_duel = false;
    bool map_message = false;
    bool font_error = false;
    long title_summary_pixels = 0;  // the title's summary lines, drawn in the bitmap font
    bool quitting = false;
};

// A beacon next to the hero, as a cell of the view; nullopt when there is none.
std::optional<world::CellPos> beacon_beside_hero() {
    const auto hero = bot::Bot::hero();
    const auto o = world::area_origin(game::CurrentArea);
    for (int dx = -1; dx <= 1; ++dx)
        for (int dy = -1; dy <= 1; ++dy) {
            const int x = hero.x + dx, y = hero.y + dy;
            if (x < o.x || y < o.y || x >= o.x + 32 || y >= o.y + 16) continue;
            if (world::MapGrid[x][y].terrain != world::BeaconOff) continue;
            const int c = x - o.x - actors::Hero.view_x, r = y - o.y - actors::Hero.view_y;
            if (c >= 0 && c < 20 && r >= 0 && r < 11) return world::CellPos{c, r};
        }
    return std::nullopt;
}

// A step toward the nearest cell beside a beacon of the hero's area; false when none is in reach.
bool walk_to_beacon(bot::Bot& player) {
    const auto s = bot::Bot::search(false);
    const auto o = world::area_origin(game::CurrentArea);
    int best = -1, step = -1;
    for (int x = o.x; x < o.x + 32; ++x)
        for (int y = o.y; y < o.y + 16; ++y) {
            if (world::MapGrid[x][y].terrain != world::BeaconOff) continue;
            for (int dx = -1; dx <= 1; ++dx)
                for (int dy = -1; dy <= 1; ++dy) {
                    if (x + dx < 0 || x + dx > 63 || y + dy < 0 || y + dy > 31) continue;
                    const int d = s.dist[x + dx][y + dy];
                    if (d > 0 && (best < 0 || d < best)) best = d, step = s.first[x + dx][y + dy];
                }
        }
    if (step < 0) return false;
    static constexpr int keys[4] = {platform::scan::Up, platform::scan::Right, platform::scan::Down,
                                    platform::scan::Left};
    if (game::GamePhase != game::phase::Move) player.act(game::action::Move);
    else player.tap(keys[step]);
    return true;
}

// Walks to a beacon of the hero's area and scans it, which switches it on; false when there is
// nothing to switch on or no point to spend.
bool switch_beacon_on(bot::Bot& player) {
    if (game::ActionPoints <= 0 || bot::Bot::visible_enemy()) return false;
    const auto cell = beacon_beside_hero();
    if (!cell) return walk_to_beacon(player);
    const auto& h = actors::Hero;
    if (game::GamePhase != game::phase::Scan || world::ScanView.x != h.view_x || world::ScanView.y != h.view_y)
        player.act(game::action::Scan);
    else player.click_cell(*cell);
    return true;
}

// Plays Normal from the title menu until the file's square has shown (for a picture) and a
// duel is over, then quits through Escape and Yes.
bot::Report run(const std::string& folder, const std::string& wanted, Seen& seen, int play_frame_cap) {
    std::uint64_t last_play = ~0ull;
    bool play = false;
    std::vector<int> last_state;
    bool played = false;
    bot::Bot* player = nullptr;
    runs::Watch watch = [&](bot::Bot& b, int) {
        player = &b;
        play = game::PlayFrames != last_play && b.next_game > 0;
        last_play = game::PlayFrames;
        played = played || play;
        const bool title = !play && bot::text_at(2, 464, bot::Amber, 18) == "v0.5b (15/08/2014)";
        const Frame f{play, title, !play && !title && !played && b.next_game > 0};
        std::vector<int> state = drawn_state();
        if (!play || state == last_state)
            for (const auto& file : green_files(f)) seen.green.insert(file);
        last_state = std::move(state);
        if (f.title) {
            seen.title_summary_pixels += headless::count_pixels(0, 128, 639, 254, 0x00C0C0C0) +
                                         headless::count_pixels(0, 128, 639, 254, 0xFFC0C0C0);
        }
        for (platform::Colour c : {bot::White, bot::Amber, bot::Green})
            if (bot::text_at(8, 128, c, 20) == "Could not load map 0") seen.map_message = true;
        if (headless::read_text(0, 0, bot::White, 11) == "Font error!") seen.font_error = true;
        if (!play) {
            const std::string panel = bot::text_at(146, 57, bot::Amber, 16);
            if (panel == "Player Attacks!" || panel == "Enemy Attacks!") seen.in_duel = true;
        } else if (seen.in_duel) {
            seen.in_duel = false;
            seen.duels += 1;
        }
    };
    bot::Policy policy;
    policy.games = {1};
    const bool beacons = wanted.find("beacon_on") != std::string::npos;
    policy.override_frame = [&](int n) {
        if (beacons && !seen.quitting && player && switch_beacon_on(*player)) return true;
        const bool shown = wanted.empty() || seen.green.count(wanted) > 0;
        if (!seen.quitting && ((seen.duels > 0 && shown) || n >= play_frame_cap)) {
            seen.quitting = true;
            headless::press(platform::scan::Escape);
            return true;
        }
        if (seen.quitting) headless::release(platform::scan::Escape);
        return seen.quitting;
    };
    return runs::play(21, policy, watch, 400000, folder);
}

struct MissingDataTest : testing::Test {
    static void SetUpTestSuite() {
        Seen seen;
        Control = run("", "", seen, 1500);
        ControlSeen = seen;
        for (const auto& call : headless::sound_calls())
            if (call.call == "play_sample") ControlSounds.insert(call.file);
    }
    static inline bot::Report Control;
    static inline Seen ControlSeen;
    static inline std::set<std::string> ControlSounds;  // the effects a run to its first duel plays
};

TEST_F(MissingDataTest, WithEveryFileTheGamePlaysAndShowsNoGreenSquare) {
    EXPECT_FALSE(Control.budget_exceeded);
    EXPECT_GE(ControlSeen.duels, 1);
    EXPECT_GE(ControlSounds.size(), 2u);
    EXPECT_EQ(Control.title_menus, 2);
    EXPECT_TRUE(ControlSeen.green.empty()) << *ControlSeen.green.begin();
    EXPECT_GT(ControlSeen.title_summary_pixels, 0);
    ASSERT_EQ(Control.intro_after_title.size(), 2u);
    EXPECT_TRUE(Control.intro_after_title[0]) << "the intro's captions";
    EXPECT_FALSE(ControlSeen.map_message);
}

// The pictures, each left out in turn: still a game and a duel, and its green square on screen
// wherever the game draws it.
TEST_F(MissingDataTest, AMissingPictureShowsItsLightGreenSquareAndTheGameGoesOn) {
    int checked = 0;
    for (const auto& file : runs::data_files()) {
        if (!is_picture(file)) continue;
        SCOPED_TRACE(file);
        const bool drawn = std::find(std::begin(NotOnScreen), std::end(NotOnScreen), file) == std::end(NotOnScreen);
        runs::FolderWithout folder(file);
        Seen seen;
        const bot::Report report = run(folder.root.string(), drawn ? file : "", seen, 60000);
        EXPECT_FALSE(report.budget_exceeded) << "after " << report.frames << " frames";
        EXPECT_EQ(report.title_menus, 2);
        EXPECT_GE(seen.duels, 1);
        if (drawn) {
            EXPECT_EQ(seen.green.count(file), 1u);  // the square where this very picture was drawn
        }
        // Arrow lines and flakes lie over map cells; elsewhere a green square names its file.
        const bool overlaid = file.rfind("gfx/arrows/", 0) == 0 || file == "gfx/items/flake.bmp";
        for (const auto& other : seen.green)
            if (!overlaid && other != "gfx/items/flake.bmp" && other.rfind("gfx/arrows/", 0) != 0) {
                EXPECT_EQ(family(other), family(file)) << "a green square for a file that is there";
            }
        std::printf("without %-28s green square %s, %d duel(s), %d frames\n", file.c_str(),
                    seen.green.count(file) ? "seen" : "not drawn", seen.duels, report.frames);
        ++checked;
    }
    EXPECT_GE(checked, 40);  // the folder really holds the pictures
}

TEST_F(MissingDataTest, AMissingMapShowsItsMessageAndTheGameRunsToAQuit) {
    runs::FolderWithout folder("map/0.bmp");
    Seen seen;
    const bot::Report report = run(folder.root.string(), "", seen, 600);
    EXPECT_TRUE(seen.map_message);
    // An empty grid: no civilians, the invaders still placed and fought.
    EXPECT_EQ(world::CiviliansTotal, 0);
    EXPECT_GE(seen.duels, 1);
    EXPECT_FALSE(report.budget_exceeded) << "after " << report.frames << " frames";
    EXPECT_EQ(report.title_menus, 2);
}

TEST_F(MissingDataTest, AMissingFontLeavesItsTextsBlankWithoutAnErrorAndTheGameGoesOn) {
    runs::FolderWithout folder("fonts/arial_16_white.bmp");
    Seen seen;
    const bot::Report report = run(folder.root.string(), "", seen, 60000);
    EXPECT_FALSE(report.budget_exceeded);
    EXPECT_EQ(report.title_menus, 2);
    EXPECT_GE(seen.duels, 1);
    EXPECT_EQ(seen.title_summary_pixels, 0);
    // The picture is there to query, only empty: nothing to report.
    EXPECT_FALSE(seen.font_error);
    ASSERT_EQ(report.intro_after_title.size(), 2u);
    EXPECT_FALSE(report.intro_after_title[0]) << "no caption can be drawn";
}

// A missing effect or song is silence: no call plays the file, the others still sound.
TEST_F(MissingDataTest, AMissingSoundIsSilenceAndTheGameGoesOn) {
    for (const auto& file : runs::data_files()) {
        if (file.rfind("snd/", 0) != 0 && file.rfind("music/", 0) != 0) continue;
        SCOPED_TRACE(file);
        runs::FolderWithout folder(file);
        Seen seen;
        const bot::Report report = run(folder.root.string(), "", seen, 60000);
        EXPECT_FALSE(report.budget_exceeded);
        EXPECT_EQ(report.title_menus, 2);
        EXPECT_GE(seen.duels, 1);
        std::map<std::string, int> calls;
        for (const auto& call : headless::sound_calls()) {
            std::string name = call.file;
            const std::string prefix = folder.root.generic_string() + "/";
            if (name.rfind(prefix, 0) == 0) name = name.substr(prefix.size());
            EXPECT_NE(name, file) << call.call;
            calls[call.call + " " + (name.empty() ? "-" : name)] += 1;
        }
        // The SoundFont beside the song is the synthesiser's, not the game's: without it the game
        // still loads and plays everything (the window's host then takes a system SoundFont).
        const bool song = file == slashed(game::SongPath);
        const bool effect = file.rfind("snd/", 0) == 0;
        int samples = 0;
        for (int n = 0; n < platform::SoundEffectCount; ++n)
            samples += calls["load_sample " + slashed(platform::SoundEffectPaths[n])];
        EXPECT_EQ(samples, effect ? 7 : 8);
        EXPECT_EQ(calls["load_song " + slashed(game::SongPath)], song ? 0 : 1);
        // An event that sounds with the file there is silent without it.
        if (ControlSounds.count(file)) {
            EXPECT_GE(calls["play_sample -"], 1);
        }
        if (song) {
            EXPECT_GE(calls["play_song -"], 1) << "the music is started on a null handle";
        }
        std::printf("without %-20s %d silent play call(s), %d duel(s), %d frames\n", file.c_str(),
                    calls["play_sample -"] + calls["play_song -"], seen.duels, report.frames);
    }
}

}  // namespace
