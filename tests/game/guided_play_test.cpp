// Guided play keeps every rule: the same seed and the same player give the same turns with and
// without it, the scripted player wins on every difficulty with it, and what it adds shows up
// where the game's events happen.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "frame_trace.hpp"
#include "game/choices.hpp"
#include "game/guided_play.hpp"
#include "game/practice_play.hpp"
#include "game_fixture.hpp"
#include "player_bot.hpp"
#include "support/allocation_count.hpp"
#include "ui/guided.hpp"

namespace {

// Guided play as the player's choice for one test, and off again after it.
struct GuidedOn {
    explicit GuidedOn(bool on = true) { game::start_with_choices({.guided = on}); }
    ~GuidedOn() { game::start_with_choices({}); }
};

// What a turn leaves: everything the rules decide, and how many frames it took.
struct TurnEnd {
    int points = 0, health = 0, rescued = 0, invaders_left = 0, invaders_total = 0, area = 0;
    std::vector<std::array<int, 6>> roster;  // alive, area, kind, x, y, health
    std::uint64_t grid = 0;                  // terrain, blocked and object of every cell
    std::size_t questions = 0;               // asked so far
    std::uint64_t play_frames = 0;
    int frames = 0;
    bool operator==(const TurnEnd&) const = default;
};

std::uint64_t grid_hash() {
    std::uint64_t h = 0xCBF29CE484222325ull;
    for (const auto& column : world::MapGrid)
        for (const auto& cell : column)
            for (const int v : {int(cell.terrain), int(cell.blocked), int(cell.object)})
                h = (h ^ std::uint64_t(v + 1)) * 0x100000001B3ull;
    return h;
}

// The play loop's frames and all frames, counted from the new game.
std::uint64_t FirstPlayFrame = 0;
int FirstFrame = 0;

TurnEnd turn_end(std::size_t questions) {
    TurnEnd t;
    t.points = game::ActionPoints;
    t.health = actors::Hero.health;
    t.rescued = actors::Hero.rescued;
    t.invaders_left = game::InvadersLeft;
    t.invaders_total = game::InvadersTotal;
    t.area = game::CurrentArea;
    for (const auto& e : actors::EnemyRoster) t.roster.push_back({e.alive, e.area, e.kind, e.x, e.y, e.health});
    t.grid = grid_hash();
    t.questions = questions;
    t.play_frames = game::PlayFrames - FirstPlayFrame;
    t.frames = headless::frame() - FirstFrame;
    return t;
}

// Every question as the player first sees it: a duel's sum, a terminal's equation, the
// teleporter's fraction.
void note_question(std::vector<std::string>& asked) {
    auto note = [&asked](const std::string& q) {
        if (!q.empty() && (asked.empty() || asked.back() != q)) asked.push_back(q);
    };
    const std::string panel = bot::text_at(146, 57, bot::Amber, 24);
    if (panel == "Player Attacks!" || panel == "Enemy Attacks!") {
        const auto sum = support::parse_sum(bot::text_at(160, panel[0] == 'P' ? 184 : 200, bot::Amber, 30));
        if (sum && sum->rest.empty()) note(bot::text_at(160, panel[0] == 'P' ? 184 : 200, bot::Amber, 30));
    }
    for (int i = 0; i < 4 && panel == "Connecting..."; ++i) {
        const std::string line = bot::text_at(176, 152 + 16 * i, bot::White, 24);
        if (bot::starts_with(line, ">> ")) note(line);
    }
    if (bot::text_at(138, 17, bot::Amber, 32) == "Connecting to ship teleporter...")
        note(bot::text_below_overlap(152, 84, bot::White, 30));
}

struct TurnsPlayed {
    std::vector<TurnEnd> turns;
    std::vector<std::string> questions;
    int outcome = 0;
};

struct TurnCase {
    const char* name;
    unsigned seed;
    int difficulty;
    bool right_attacks, right_blocks, fight;
    int teleport_slot;
    int frames;  // of the play loop, at most
};

// A new game on the seed played by the scripted player; a record at the start of each turn
// (when Roll comes back) and at the end.
TurnsPlayed play_turns(const TurnCase& c, bool guided) {
    GuidedOn on(guided);
    trace::as_at_program_start();
    headless::reset(c.seed);
    headless::set_frame_budget(400000);
    TurnsPlayed played;
    bot::Bot b;
    b.policy.right_attacks = c.right_attacks;
    b.policy.right_blocks = c.right_blocks;
    b.policy.fight = c.fight;
    b.policy.teleport_slot = c.teleport_slot;
    headless::set_script([&](int frame) {
        note_question(played.questions);
        b.on_frame(frame);
    });
    EXPECT_TRUE(game::start_up());
    game::Difficulty = c.difficulty;
    game::new_game();
    headless::mouse_out();
    FirstPlayFrame = game::PlayFrames;
    FirstFrame = headless::frame();
    bool roll_was_on = false;
    for (int i = 0; i < c.frames && game::GameOutcome == game::outcome::Playing; ++i) {
        game::run_frame();
        const bool roll_on = game::button_enabled(game::action::Roll);
        if (roll_on && !roll_was_on) played.turns.push_back(turn_end(played.questions.size()));
        roll_was_on = roll_on;
    }
    played.turns.push_back(turn_end(played.questions.size()));
    played.outcome = game::GameOutcome;
    headless::set_script(nullptr);
    return played;
}

// Inside the ship, the forest and the volcanic fields no random number depends on how many
// frames pass; the arctic's snow does, and guided play adds no frame to the play loop anyway.
const TurnCase TurnCases[] = {
    {"easy, every answer right", 3, 0, true, true, true, -1, 1500},
    {"normal, every answer right", 12, 1, true, true, true, -1, 1500},
    {"hard, attacks missed on purpose", 13, 2, false, true, true, -1, 1500},
    {"normal, walking into invaders, every block failed", 14, 1, true, false, false, -1, 1500},
    {"easy, teleporting home when the die allows", 21, 0, true, true, true, 0, 1500},
    {"easy, a whole game", 11, 0, true, true, true, -1, 20000},
};

TEST(GuidedPlay, KeepsEveryTurnAsTheRulesPlayIt) {
    for (const TurnCase& c : TurnCases) {
        SCOPED_TRACE(c.name);
        const TurnsPlayed standard = play_turns(c, false);
        const TurnsPlayed guided = play_turns(c, true);
        ASSERT_GE(standard.turns.size(), 3u) << "the case plays a few turns at least";
        EXPECT_FALSE(standard.questions.empty());
        EXPECT_EQ(guided.questions, standard.questions);
        ASSERT_EQ(guided.turns.size(), standard.turns.size());
        for (std::size_t t = 0; t < standard.turns.size(); ++t) {
            SCOPED_TRACE("turn " + std::to_string(t));
            const TurnEnd &a = standard.turns[t], &b = guided.turns[t];
            EXPECT_EQ(b.points, a.points);
            EXPECT_EQ(b.health, a.health);
            EXPECT_EQ(b.rescued, a.rescued);
            EXPECT_EQ(b.invaders_left, a.invaders_left);
            EXPECT_EQ(b.roster, a.roster);
            EXPECT_EQ(b.grid, a.grid);
            EXPECT_EQ(b.questions, a.questions);
            EXPECT_EQ(b.play_frames, a.play_frames) << "guided play adds no frame to the play loop";
            EXPECT_EQ(b.frames, a.frames);
        }
        EXPECT_EQ(guided.outcome, standard.outcome);
    }
    // The whole game is won, so the comparison covered a game to its end.
    EXPECT_EQ(play_turns(TurnCases[5], true).outcome, game::outcome::Won);
}

TEST(GuidedPlay, TheScriptedPlayerWinsOnEveryDifficulty) {
    struct Win {
        unsigned seed;
        int difficulty;
    };
    for (const Win w : {Win{11, 0}, Win{12, 1}, Win{13, 2}}) {
        SCOPED_TRACE(w.difficulty);
        GuidedOn on;
        bot::Policy policy;
        policy.games = {w.difficulty};
        const bot::Report report = bot::play(w.seed, policy);
        EXPECT_FALSE(report.budget_exceeded) << "after " << report.frames << " frames";
        EXPECT_EQ(report.endings, std::vector<std::string>{"won"});
        EXPECT_EQ(report.intro_after_title, (std::vector<bool>{true, false}));
    }
}

// ---- what guided play shows for the game's events ----

// The message box is centred at the top of the map.
bool notice_reads(std::string_view text) {
    const int x = (640 - (8 * int(text.size()) + 24)) / 2 + 12;
    return bot::text_at(x, 11, bot::White, int(text.size()) + 2) == text;
}

TEST(GuidedMessages, SayWhichWayTheLoweredBarriersLie) {
    struct Case {
        int count;
        long column_sum, row_sum;
        int hero_col, hero_row;
        const char* says;
    };
    const Case cases[] = {
        // count, sums of the barriers' columns and rows, the hero's cell: the message
        {0, 0, 0, 8, 4, "Access granted: no barriers are left here"},
        {6, 6 * 20, 6 * 4, 8, 4, "6 barriers lowered, to the right"},
        {1, 8, 1, 8, 9, "1 barrier lowered, up"},
        {4, 4 * 2, 4 * 1, 12, 11, "4 barriers lowered, up and to the left"},
        {2, 2 * 20, 2 * 14, 4, 2, "2 barriers lowered, down and to the right"},
        {3, 3 * 8, 3 * 4, 8, 4, "3 barriers lowered right here!"},
        {5, 5 * 9, 5 * 15, 8, 4, "5 barriers lowered, down"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(game::barrier_message(c.count, c.column_sum, c.row_sum, c.hero_col, c.hero_row), c.says);
}

class GuidedGame : public ::testing::Test {
  protected:
    GuidedOn on;
    fixture::Game g{5, 1};
};

TEST_F(GuidedGame, ShowsEveryRollAsADieForAMoment) {
    EXPECT_EQ(ui::roll_frames_left(), ui::RollShowFrames) << "the game's first roll";
    g.to_scan();
    g.frames(ui::RollShowFrames);
    EXPECT_EQ(ui::roll_frames_left(), 0);
    EXPECT_NE(bot::text_at(506, 263, bot::Amber, 9), "Dice roll");
    game::set_button_enabled(game::action::Roll, true);
    game::RollInfoShows = 0;
    game::TeleportHintShows = 0;
    g.type("1");
    g.frames(1);
    EXPECT_EQ(bot::text_at(506, 263, bot::Amber, 9), "Dice roll") << "no click needed";
    EXPECT_EQ(ui::roll_frames_left(), ui::RollShowFrames - 1);
    // The die's number is the roll: drawn twice as large, so every other pixel row of a digit.
    const std::string points = std::to_string(game::ActionPoints);
    EXPECT_GT(headless::count_pixels(514, 286, 561, 333, 0xFF222034), 40 * int(points.size()));
    EXPECT_EQ(bot::text_at(88 + 16 * 12 + 6, 401, bot::Amber, 3), points) << "and the ACTION row says it";
}

TEST_F(GuidedGame, SaysWhenAnInvaderFallsWithABurstWhereItStood) {
    g.to_scan();
    const auto& hero = actors::Hero;
    g.only_enemy(actors::SpaceJelly, hero.view_x + hero.view_col + 2, hero.view_y + hero.view_row, 1);
    g.b.policy.override_frame = [](int) { return true; };
    g.type("4");
    g.click_cell(hero.view_col + 2, hero.view_row);
    for (int i = 0; i < 200 && game::GamePhase != game::phase::Attack; ++i) g.frames(1);
    ASSERT_EQ(game::InvadersLeft, 0);
    g.frames(1);
    EXPECT_TRUE(notice_reads("Invader destroyed! No invaders left"));
    EXPECT_GT(ui::burst_frames_left(), 0);
    const int cx = 32 * (hero.view_col + 2), cy = 32 * hero.view_row;
    EXPECT_GT(headless::count_pixels(cx, cy, cx + 31, cy + 31, bot::Amber), 6) << "sparks over the cell";
    g.frames(ui::BurstFrames);
    EXPECT_EQ(headless::count_pixels(cx, cy, cx + 31, cy + 31, bot::Amber), 0) << "and gone again";
}

TEST_F(GuidedGame, SaysHealthIsRestored) {
    g.to_scan();
    const auto& hero = actors::Hero;
    const auto o = world::area_origin(game::CurrentArea);
    const int x = o.x + hero.view_x + hero.view_col + 1, y = o.y + hero.view_y + hero.view_row;
    ASSERT_EQ(world::MapGrid[x][y].blocked, 0);
    world::MapGrid[x][y].object = world::Health;
    g.type("3");
    g.tap(platform::scan::Right);
    g.frames(1);
    EXPECT_EQ(actors::Hero.health, 4);
    EXPECT_TRUE(notice_reads("Health restored! You have 4 health"));
}

TEST_F(GuidedGame, TellsWhoseTurnItIs) {
    g.to_scan();
    g.b.policy.override_frame = [](int) { return true; };
    g.type("6");
    g.frames(1);
    EXPECT_EQ(game::GamePhase, game::phase::EnemyTurn);
    EXPECT_TRUE(notice_reads("Invaders moving..."));
    int frames = 1;
    for (; frames < 400 && game::GamePhase != game::phase::Scan; ++frames) g.frames(1);
    ASSERT_LT(frames, ui::MessageReadFrames) << "the invaders move faster than a message is read";
    g.frames(1);
    EXPECT_TRUE(notice_reads("Invaders moving...")) << "still up: it has not been read yet";
    g.frames(ui::MessageReadFrames - frames);
    EXPECT_TRUE(notice_reads("Your turn: roll the die"));
    g.frames(ui::MessageFrames);
    EXPECT_FALSE(notice_reads("Your turn: roll the die"));
}

TEST_F(GuidedGame, NamesTheWayToTheBarriersATerminalLowers) {
    g.to_scan();
    // The ship's first console with a free cell below it, the hero on that cell.
    int col = -1, row = -1;
    for (int c = 0; c < 32 && col < 0; ++c)
        for (int r = 1; r < 15 && col < 0; ++r)
            if (world::MapGrid[c][r].terrain == world::Console && world::MapGrid[c][r + 1].blocked == 0)
                col = c, row = r;
    ASSERT_GE(col, 0);
    const int view_x = std::min(std::max(col - 8, 0), 12), view_y = std::min(std::max(row + 1 - 4, 0), 5);
    fixture::Game::place_hero(view_x, view_y, col - view_x, row + 1 - view_y);
    world::ScanView = {view_x, view_y};
    int barriers = 0;
    for (int c = 0; c < 32; ++c)
        for (int r = 0; r < 16; ++r) barriers += world::MapGrid[c][r].terrain == world::Barrier;
    ASSERT_GT(barriers, 0);
    g.click_cell(col - view_x, row - view_y);  // the bot answers the four symbols right
    for (int i = 0; i < 400 && game::GamePhase != game::phase::Scan; ++i) g.frames(1);
    g.frames(1);
    const std::string said(ui::message_text());
    EXPECT_TRUE(bot::starts_with(said, std::to_string(barriers) + " barriers lowered")) << said;
    EXPECT_TRUE(notice_reads(said));
    EXPECT_GT(ui::lowered_frames_left(), 0) << "and the lowered cells are outlined where they show";
}

// F1 in a game, in guided play or not, opens How to play; Escape closes it, and the game goes on
// without asking to quit.
TEST(HowToPlay, OpensWithF1InAGame) {
    for (const bool guided : {false, true}) {
        GuidedOn on(guided);
        fixture::Game g{5, 1};
        g.to_scan();
        std::vector<std::string> titles;
        int confirms = 0;
        headless::set_script([&](int) {
            titles.push_back(bot::text_at(18, 9, bot::Amber, 30));
            if (titles.size() == 2) headless::release(platform::scan::F1);
            if (titles.size() == 3) headless::press(platform::scan::Escape);
            if (titles.size() == 4) headless::release(platform::scan::Escape);
            if (bot::text_at(202, 129, bot::Amber, 12) == "Confirmation") {
                ++confirms;
                headless::press(platform::scan::N);
            }
        });
        const int points = game::ActionPoints;
        headless::press(platform::scan::F1);
        g.frames(1);
        ASSERT_GE(titles.size(), 4u);
        EXPECT_EQ(titles[0], "How to play (page 1 of 2)");
        EXPECT_EQ(titles[3], "How to play (page 1 of 2)");
        // Closed in the frame that saw Escape up; the sixth frame is the play loop's own.
        EXPECT_EQ(titles.size(), 6u);
        g.frames(3);
        EXPECT_EQ(game::GameOutcome, game::outcome::Playing);
        EXPECT_EQ(game::ActionPoints, points);
        EXPECT_EQ(confirms, 0) << "the game did not take the Escape for itself";
        EXPECT_EQ(bot::text_at(18, 9, bot::Amber, 30), "") << "back on the map";
    }
}

// A guided play-loop frame, with the die, a message and a burst showing, allocates no more than
// a standard one: nothing.
TEST(GuidedDrawing, APlayFrameAllocatesNothingMore) {
    long counted[2] = {};
    for (const bool guided : {false, true}) {
        GuidedOn on(guided);
        fixture::Game g{5, 1};
        g.to_scan();
        g.frames(5);
        ui::show_roll(7);
        ui::show_message("Invader destroyed! 23 invaders left");
        ui::show_burst(game::CurrentArea, 9, 4);
        const long before = Allocations.load();
        for (const int phase : {game::phase::Scan, game::phase::Move, game::phase::Attack, game::phase::EnemyTurn}) {
            game::GamePhase = phase;
            for (int i = 0; i < 10; ++i) game::draw_frame();
        }
        counted[guided] = Allocations.load() - before;
    }
    EXPECT_EQ(counted[1], counted[0]);
    EXPECT_EQ(counted[1], 0);
}

TEST(GuidedDrawing, PutsTheHeroOverAnInvaderOnHisCell) {
    fixture::Game g{5, 1};
    g.to_scan();
    const auto& hero = actors::Hero;
    const int cx = 32 * hero.view_col + 16, cy = 32 * hero.view_row + 16;
    auto hero_pixel = [&](bool guided, bool invader) {
        GuidedOn on(guided);
        for (auto& e : actors::EnemyRoster) e.alive = 0;
        if (invader) g.only_enemy(actors::EliteAlien, hero.view_x + hero.view_col, hero.view_y + hero.view_row, 3);
        game::GamePhase = game::phase::Move;
        game::draw_frame();
        return platform::get_pixel(cx, cy);
    };
    const platform::Colour alone = hero_pixel(false, false);
    EXPECT_NE(hero_pixel(false, true), alone) << "the rules draw the invader over the hero";
    EXPECT_EQ(hero_pixel(true, false), alone);
    EXPECT_EQ(hero_pixel(true, true), alone) << "guided play draws the hero on top";
}

}  // namespace
