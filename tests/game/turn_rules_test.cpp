// The rules of a turn, played on the shipped level: the die, the buttons, attacks, beacons, the
// passage between areas, scrolling and the sound of each event.
#include <gtest/gtest.h>

#include <map>
#include <memory>

#include "challenges/destinations.hpp"
#include "game_fixture.hpp"
#include "world/tiles.hpp"

namespace {

using fixture::Game;
using namespace game;

// With a fixed reset, 22000 rolls are spread over the difficulty's range. For 2 to 12 that is
// eleven values at 2000 each, so 1800 to 2200 passes; for 6 to 12 it is seven values at about
// 3143. A sum of two dice would give 7 about 3667 times and fail.
TEST(Dice, RangePerDifficulty) {
    struct Case {
        int difficulty, low, high;
    } cases[] = {{0, 6, 12}, {1, 2, 12}, {2, 2, 12}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.difficulty);
        headless::reset(7);
        Difficulty = c.difficulty;
        std::map<int, int> counts;
        const int rolls = 22000;
        for (int i = 0; i < rolls; ++i) counts[roll_die()] += 1;
        // The map is ordered by value, so its first and last keys are the lowest and highest faces
        // rolled.
        EXPECT_EQ(counts.begin()->first, c.low);
        EXPECT_EQ(counts.rbegin()->first, c.high);
        const double expected = double(rolls) / (c.high - c.low + 1);
        // Uniform, not a sum of two dice: every value within 10% of its share.
        for (const auto& [value, count] : counts) EXPECT_NEAR(count, expected, expected * 0.1) << value;
    }
}

TEST(Buttons, NewGameAndRollEnableAllButRoll) {
    Game g;
    EXPECT_EQ(GamePhase, phase::RollResult);
    EXPECT_FALSE(button_enabled(action::Roll));
    g.to_scan();
    // The opening roll may fall short of eight, so a disabled Teleport is accepted then; from
    // eight up it has to be enabled like the others.
    for (int i = 1; i < 5; ++i) EXPECT_TRUE(button_enabled(i) || (i == action::Teleport && ActionPoints < 8)) << i;
    g.type("1");  // Roll is disabled: nothing happens
    EXPECT_EQ(GamePhase, phase::Scan);
}

// Rolls until Teleport is on offer, then loses it with one step and checks that points alone do
// not bring it back.
TEST(Buttons, TeleportOnlyFromEightAndNotAgainBelowIt) {
    Game g;
    g.to_scan();
    set_button_enabled(action::Roll, true);
    do_action(action::Roll);
    // A roll disables its own button, so the button is enabled by hand before each try. The limit
    // of 200 lets a die that never reaches eight end in the assertion below instead of an endless
    // loop.
    for (int i = 0; i < 200 && ActionPoints < 8; ++i) {
        set_button_enabled(action::Roll, true);
        do_action(action::Roll);
    }
    ASSERT_GE(ActionPoints, 8);
    g.to_scan();
    EXPECT_TRUE(button_enabled(action::Teleport));
    // A step brings the points to 7: Teleport goes grey and stays grey at 8 again.
    ActionPoints = 8;
    g.type("3");
    // The hero is put at a known cell so that the step to the left is the one move made, taking 8
    // points to 7.
    fixture::Game::place_hero(0, 0, 8, 4);
    g.tap(platform::scan::Left);
    EXPECT_EQ(ActionPoints, 7);
    EXPECT_FALSE(button_enabled(action::Teleport));
    // The points are raised by hand and two frames run, which gives the game loop its chance to
    // enable the button again. Key 5 must then be ignored.
    ActionPoints = 9;
    g.frames(2);
    EXPECT_FALSE(button_enabled(action::Teleport));
    g.type("5");
    EXPECT_NE(GamePhase, phase::Teleport);
}

// The elite starts with 3 health: the first hit leaves 3 - 2 = 1, the second kills it. Each hit is
// checked against the exact list of samples, so the sound calls are cleared before both clicks.
TEST(Attack, IceWeaponHitsTakeTwoAndAKillPlaysSevenThenSix) {
    Game g;
    g.to_scan();
    actors::Hero.has_ice_weapon = 1;
    Game::only_enemy(actors::EliteAlien, 11, 4, 3);  // three cells right of the hero
    ActionPoints = 6;
    g.type("4");
    headless::clear_sound_calls();
    // The answer has to be in place before the click, because the question comes up while the
    // attack is handled. Declining still leaves the game in the Attack phase, so the second click
    // needs no key.
    g.b.policy.yes = [](const std::string&) { return false; };
    g.click_cell(11, 4);
    g.frames(2);
    EXPECT_EQ(actors::EnemyRoster[0].health, 1);
    EXPECT_EQ(actors::EnemyRoster[0].alive, 1);
    EXPECT_EQ(g.b.report.confirms, std::vector<std::string>{"Attack again?"});
    EXPECT_EQ(GamePhase, phase::Attack);
    EXPECT_EQ(ActionPoints, 5);
    EXPECT_EQ(Game::samples_played(), std::vector<std::string>{"snd/7.mp3"});
    headless::clear_sound_calls();
    g.click_cell(11, 4);
    g.frames(2);
    EXPECT_EQ(actors::EnemyRoster[0].alive, 0);
    EXPECT_EQ(InvadersLeft, 0);
    EXPECT_EQ(Game::samples_played(), (std::vector<std::string>{"snd/7.mp3", "snd/6.mp3"}));
    // Not asked again: the enemy died.
    EXPECT_EQ(g.b.report.confirms.size(), 1u);
}

// The question depends on what is left after the attack: with 1 point the attack leaves 0 and
// nothing is asked, although the enemy lives. A miss costs a point just as a hit does.
TEST(Attack, AgainAskedOnlyWhileTheEnemyLivesAndPointsRemain) {
    struct Case {
        const char* name;
        int health, points;
        bool right;
        bool asked;
    } cases[] = {
        {"hit that kills", 1, 4, true, false},
        {"hit that leaves it alive", 2, 4, true, true},
        {"miss with points left", 2, 4, false, true},
        {"last point spent on the attack", 2, 1, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Game g;
        g.to_scan();
        // The policy decides whether the attack hits, so each case is fixed in advance and does
        // not hang on chance.
        g.b.policy.right_attacks = c.right;
        g.b.policy.yes = [](const std::string&) { return false; };
        Game::only_enemy(actors::SpaceAlien, 10, 5, c.health);
        ActionPoints = c.points;
        g.type("4");
        headless::clear_sound_calls();
        g.click_cell(10, 5);
        g.frames(2);
        EXPECT_EQ(!g.b.report.confirms.empty(), c.asked);
        EXPECT_EQ(ActionPoints, c.points - 1);
        // A miss is silent.
        EXPECT_EQ(Game::samples_played().empty(), !c.right);
    }
}

// The only enemy is parked far from the hero, so both the click and the space bar find an empty
// cell. Neither spends a point or leaves the Attack phase.
TEST(Attack, NothingUnderTheCursorKeepsThePoints) {
    Game g;
    g.to_scan();
    Game::only_enemy(actors::SpaceJelly, 60, 30, 1);
    ActionPoints = 5;
    g.type("4");
    g.click_cell(12, 6);
    g.tap(platform::scan::Space);
    EXPECT_EQ(ActionPoints, 5);
    EXPECT_EQ(GamePhase, phase::Attack);
}

// The hero stands at (8, 4). The cell (9, 3) is one column and one row away and counts as a
// neighbour; (10, 2) is two away in both and does not.
TEST(Beacon, SwitchedOnFromANeighbourOnly) {
    struct Case {
        const char* name;
        int col, row;
        bool on;
    } cases[] = {{"diagonal neighbour", 9, 3, true}, {"two cells away", 10, 2, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Game g;
        g.to_scan();
        // A reference, so the check after the click reads the live map cell and not a copy of its
        // old state.
        auto& cell = world::MapGrid[c.col][c.row];
        cell = {world::BeaconOff, 1, 0};
        g.type("2");
        headless::clear_sound_calls();
        g.click_cell(c.col, c.row);
        EXPECT_EQ(cell.terrain, c.on ? world::BeaconOn : world::BeaconOff);
        // Slot 0 holds the landing spot, so the first beacon switched on fills slot 1. An area of
        // -1 marks a slot still empty.
        EXPECT_EQ(challenges::TeleportDestinations[1].area, c.on ? 0 : -1);
        if (c.on) {
            // The destination is where the hero stands.
            EXPECT_EQ(challenges::TeleportDestinations[1].view_col, 8);
            EXPECT_EQ(challenges::TeleportDestinations[1].view_row, 4);
        }
        // Either way the information panel opens, with its click.
        EXPECT_EQ(GamePhase, phase::ScanInfo);
        EXPECT_EQ(Game::samples_played(), std::vector<std::string>{"snd/0.mp3"});
        g.frames(3);
        EXPECT_EQ(GamePhase, phase::Scan);
    }
}

// With no points the click leaves the phase at Scan; with points, three clicks go through Move and
// Attack and come back to Scan.
TEST(Mouse, RightButtonCyclesModesOnlyWithPoints) {
    Game g;
    g.to_scan();
    ActionPoints = 0;
    g.click(320, 200, 2);
    EXPECT_EQ(GamePhase, phase::Scan);
    ActionPoints = 3;
    const int expected[] = {phase::Move, phase::Attack, phase::Scan};
    for (int want : expected) {
        g.click(320, 200, 2);
        EXPECT_EQ(GamePhase, want);
    }
}

// Each pointer position is held for more frames than the view needs to reach its limit, so the
// checks prove that it stops there: 3 rows up in 10 frames, for example.
TEST(Mouse, PointerScrollsTheScanViewUpToRowZeroAndNeverDown) {
    Game g;
    g.to_scan();
    world::ScanView = {4, 3};
    headless::move_mouse(320, 8);
    g.frames(10);
    EXPECT_EQ(world::ScanView.y, 0);
    EXPECT_EQ(world::ScanView.x, 4);
    headless::move_mouse(320, 350);
    g.frames(10);
    EXPECT_EQ(world::ScanView.y, 0);
    headless::move_mouse(8, 200);
    g.frames(10);
    EXPECT_EQ(world::ScanView.x, 0);
    headless::move_mouse(630, 200);
    g.frames(20);
    // The right limit is 12: with 20 columns in view, the last one shown is the end of the area's
    // 32.
    EXPECT_EQ(world::ScanView.x, 12);
}

// View (4, 5) plus cell (10, 9) puts the hero at area cell (14, 14), so one step down reaches row
// 15. The hero arrives in row 1 with the column kept at 14, and the current, map and enemy areas
// must all change together.
TEST(Passage, ShipRowFifteenLeadsToForestRowOne) {
    Game g;
    g.to_scan();
    Game::only_enemy(actors::SpaceJelly, 60, 30, 1);
    // The cargo ramp: Ship column 14, rows 14 and 15 are open.
    Game::place_hero(4, 5, 10, 9);
    ASSERT_EQ(world::MapGrid[14][15].blocked, 0);
    ActionPoints = 5;
    g.type("3");
    g.tap(platform::scan::Down);
    EXPECT_EQ(CurrentArea, world::Forest);
    EXPECT_EQ(world::MapArea, world::Forest);
    EXPECT_EQ(actors::EnemyArea, world::Forest);
    EXPECT_EQ(actors::Hero.view_y, 0);
    EXPECT_EQ(actors::Hero.view_row, 1);
    EXPECT_EQ(actors::Hero.view_x + actors::Hero.view_col, 14);
}

// Steps onto the Ship's top and left edges, which have no area beyond them. The hero must stay on
// the edge cell itself.
TEST(Passage, AnOpenOuterEdgeChangesNoArea) {
    struct Case {
        const char* name;
        int x, y, key;
        int view_x, view_y, col, row;
    } cases[] = {
        {"top of the ship", 8, 0, platform::scan::Up, 0, 0, 8, 1},
        {"left of the ship", 0, 4, platform::scan::Left, 0, 0, 1, 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Game g;
        g.to_scan();
        Game::only_enemy(actors::SpaceJelly, 60, 30, 1);
        world::MapGrid[c.x][c.y] = {world::Floor, 0, 0};
        // Opens the cell the hero starts from, one step inside the edge: for (8, 0) the sum gives
        // (8, 1), for (0, 4) it gives (1, 4).
        world::MapGrid[c.x + (c.x == 0)][c.y + (c.y == 0)] = {world::Floor, 0, 0};
        Game::place_hero(c.view_x, c.view_y, c.col, c.row);
        ActionPoints = 5;
        g.type("3");
        g.tap(c.key);
        EXPECT_EQ(CurrentArea, world::Ship);
        EXPECT_EQ(actors::Hero.view_x + actors::Hero.view_col, c.x);
        EXPECT_EQ(actors::Hero.view_y + actors::Hero.view_row, c.y);
        // A few more frames show that standing on the edge does not start a passage later either.
        g.frames(3);
        EXPECT_EQ(CurrentArea, world::Ship);
    }
}

TEST(Pickup, IceWeaponBringsTheEliteWave) {
    Game g;
    g.to_scan();
    // Five invaders already destroyed: the wave brings their slots back as elites.
    for (int slot = 0; slot < 5; ++slot) actors::EnemyRoster[slot].alive = 0;
    // The slots were emptied behind the game's back, so the counter is taken from the roster again
    // before it serves as the base for the comparison.
    InvadersLeft = actors::count_enemies();
    const int before = InvadersLeft;
    // The upgrade lies on the cell right of the hero's (8, 4), so a single step picks it up.
    world::MapGrid[9][4].object = world::IceWeaponUpgrade;
    ActionPoints = 5;
    g.type("3");
    headless::clear_sound_calls();
    g.tap(platform::scan::Right);
    g.frames(3);
    EXPECT_EQ(g.b.report.attentions, std::vector<std::string>{"Enemy teleport detected!"});
    EXPECT_EQ(actors::Hero.has_ice_weapon, 1);
    EXPECT_GT(InvadersLeft, before);
    EXPECT_EQ(InvadersTotal, InvadersLeft);
    EXPECT_EQ(InvadersTotal, actors::count_enemies());
    EXPECT_EQ(GamePhase, phase::Move);
    EXPECT_EQ(Game::samples_played(), std::vector<std::string>{"snd/4.mp3"});
    // The INVADERS row shows one pip per invader of the new total.
    g.frames(1);
    // Pips are 16 pixels apart from x = 88 and are sampled 7 pixels in. With 10 invaders the last
    // starts at 88 + 16 * 9 = 232, so x = 239 is lit and x = 255 is still black.
    const int last = 88 + 16 * (InvadersTotal - 1);
    EXPECT_NE(platform::get_pixel(last + 7, 455), 0xFF000000u);
    EXPECT_EQ(platform::get_pixel(last + 16 + 7, 455), 0xFF000000u);
}

TEST(Sounds, EachCueOnItsEventOnly) {
    // A failed block after the hero's own step is silent; in the enemy turn it plays 7.
    {
        Game g;
        g.to_scan();
        g.b.policy.right_blocks = false;
        // The enemy stands on the very cell the hero is about to step to, which forces the block.
        Game::only_enemy(actors::SpaceJelly, 9, 4, 1);
        ActionPoints = 5;
        g.type("3");
        headless::clear_sound_calls();
        const int health = actors::Hero.health;
        g.tap(platform::scan::Right);
        g.frames(2);
        EXPECT_EQ(actors::Hero.health, health - 1);
        EXPECT_TRUE(Game::samples_played().empty());
        // Key 6 ends the turn. The 40 frames carry the game through the enemy's turn into the next
        // one, where Roll is enabled and Move has to wait for it.
        g.type("6");
        g.frames(40);
        EXPECT_EQ(actors::Hero.health, health - 2);
        EXPECT_EQ(Game::samples_played(), std::vector<std::string>{"snd/7.mp3"});
        EXPECT_EQ(GamePhase, phase::Scan);
        EXPECT_TRUE(button_enabled(action::Roll));
        EXPECT_FALSE(button_enabled(action::Move));
    }
    // Freezing lava plays 7 and spends a point.
    {
        Game g;
        g.to_scan();
        Game::only_enemy(actors::SpaceJelly, 60, 30, 1);
        // The current area, the map's area and the enemies' area are separate state, so a jump
        // made by hand has to set all three.
        CurrentArea = world::Volcanic;
        world::set_map_area(world::Volcanic);
        actors::set_enemy_area(world::Volcanic);
        Game::only_enemy(actors::SpaceJelly, 60, 30, 1);
        actors::Hero.has_ice_weapon = 1;
        Game::place_hero(4, 0, 8, 4);
        int lava_col = -1;
        // Looks along row 2 of the view for lava. The map column is 32 for the area, plus 4 for
        // the view, plus the view column: view column 3 is map column 39. The click below takes
        // the view column alone.
        for (int c = 0; c < 20 && lava_col < 0; ++c)
            if (world::MapGrid[32 + 4 + c][2].terrain == world::Obstacle) lava_col = c;
        ASSERT_GE(lava_col, 0);
        ActionPoints = 5;
        g.type("4");
        headless::clear_sound_calls();
        g.click_cell(lava_col, 2);
        EXPECT_EQ(world::MapGrid[32 + 4 + lava_col][2].terrain, world::Floor);
        EXPECT_EQ(world::MapGrid[32 + 4 + lava_col][2].blocked, 0);
        EXPECT_EQ(ActionPoints, 4);
        EXPECT_EQ(Game::samples_played(), std::vector<std::string>{"snd/7.mp3"});
    }
}

}  // namespace

namespace {

// A jump costs all the points, here 9, however far it goes, and leaves only Scan and Done enabled.
TEST(Teleport, JumpSpendsEveryPointAndLandsOnTheDestination) {
    struct Case {
        const char* name;
        int area, view_x, view_y, col, row;
    } cases[] = {{"back to the landing spot", 0, 0, 0, 8, 4}, {"to an arctic beacon", 3, 6, 2, 9, 5}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Game g;
        g.to_scan();
        Game::only_enemy(actors::SpaceJelly, 60, 30, 1);
        const int slot = c.area == 0 ? 0 : 1;
        // The landing spot is already in slot 0; the arctic beacon has to be added first and then
        // takes slot 1. The cell comes before the view in this call, the reverse of place_hero.
        if (slot == 1) challenges::add_destination(c.area, c.col, c.row, c.view_x, c.view_y);
        Game::place_hero(0, 0, 10, 3);
        ActionPoints = 9;
        // Setting the points does not enable the button, so it is switched on separately.
        set_button_enabled(action::Teleport, true);
        g.b.policy.teleport_slot = slot;
        headless::clear_sound_calls();
        g.type("5");
        g.frames(3);
        EXPECT_EQ(CurrentArea, c.area);
        EXPECT_EQ(world::MapArea, c.area);
        EXPECT_EQ(actors::EnemyArea, c.area);
        const auto& h = actors::Hero;
        EXPECT_EQ(h.view_x, c.view_x);
        EXPECT_EQ(h.view_y, c.view_y);
        EXPECT_EQ(h.view_col, c.col);
        EXPECT_EQ(h.view_row, c.row);
        EXPECT_EQ(ActionPoints, 0);
        EXPECT_EQ(GamePhase, phase::Scan);
        for (int i = 0; i < 6; ++i) EXPECT_EQ(button_enabled(i), i == action::Scan || i == action::Done) << i;
        const auto played = Game::samples_played();
        // Only the last two sounds are fixed, so earlier ones may come before them. The assertion
        // also keeps size() - 2 from wrapping round on a shorter list.
        ASSERT_GE(played.size(), 2u);
        EXPECT_EQ(played[played.size() - 2], "snd/2.mp3");
        EXPECT_EQ(played.back(), "snd/3.mp3");
    }
}

// No teleport slot is set in the policy, so the picker closes without a choice, and the points and
// the button stay as they were.
TEST(Teleport, CancelledPickerCostsNothing) {
    Game g;
    g.to_scan();
    ActionPoints = 9;
    set_button_enabled(action::Teleport, true);
    g.type("5");
    g.frames(3);
    EXPECT_EQ(GamePhase, phase::Scan);
    EXPECT_EQ(ActionPoints, 9);
    EXPECT_TRUE(button_enabled(action::Teleport));
}

}  // namespace

namespace {

// The console is at area cell (17, 1), and the view starts at column 4, so the click goes to view
// column 13. Standing beside it only brings up the scan page; the barriers fall when the hero
// stands below.
TEST(Terminal, UsedFromBelowLowersTheAreasBarriersOnly) {
    struct Case {
        const char* name;
        int hero_col, hero_row;  // area cell, view at (4, 0)
        bool opens;
    } cases[] = {{"straight below the console", 17, 2, true}, {"beside the console", 16, 1, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Game g;
        g.to_scan();
        Game::only_enemy(actors::SpaceJelly, 60, 30, 1);
        ASSERT_EQ(world::MapGrid[17][1].terrain, world::Console);
        Game::place_hero(4, 0, c.hero_col - 4, c.hero_row);
        // Counts the barrier cells in one area's 32 by 16 block of the shared map, so that the
        // Ship's count can be seen to drop while the Arctic's stays the same.
        auto barriers = [](int area) {
            int n = 0;
            const auto o = world::area_origin(area);
            for (int x = 0; x < 32; ++x)
                for (int y = 0; y < 16; ++y) n += world::MapGrid[o.x + x][o.y + y].terrain == world::Barrier;
            return n;
        };
        const int ship = barriers(world::Ship), arctic = barriers(world::Arctic);
        // Without a barrier to begin with, the case that opens them would pass with nothing done.
        ASSERT_GT(ship, 0);
        g.type("2");
        headless::clear_sound_calls();
        g.click_cell(13, 1);
        g.frames(3);
        EXPECT_EQ(barriers(world::Ship), c.opens ? 0 : ship);
        EXPECT_EQ(barriers(world::Arctic), arctic);
        EXPECT_EQ(GamePhase, phase::Scan);
        const auto played = Game::samples_played();
        ASSERT_FALSE(played.empty());
        EXPECT_EQ(played.front(), "snd/0.mp3");
        // Four answers entered (1 each), then access granted (5); beside it only the scan page.
        EXPECT_EQ(played.size(), c.opens ? 6u : 1u);
        if (c.opens) {
            EXPECT_EQ(played.back(), "snd/5.mp3");
        }
    }
}

}  // namespace

namespace {

// Keys held in the same frame are each worth a step, up before right: one point buys only the step
// up, two end at (9, 3). The diagonal keys do nothing and cost nothing without the move upgrade.
TEST(Move, KeysStepOncePerPressWhilePointsLast) {
    struct Case {
        const char* name;
        std::vector<int> keys;  // held together in one frame
        int points, upgrade;
        int steps;   // points spent
        int dx, dy;  // where the hero ends, from (8, 4)
    } cases[] = {
        {"up and right with one point", {platform::scan::Up, platform::scan::Right}, 1, 0, 1, 0, -1},
        {"up and right with two points", {platform::scan::Up, platform::scan::Right}, 2, 0, 2, 1, -1},
        {"home without the upgrade", {platform::scan::Pad7}, 3, 0, 0, 0, 0},
        {"home with the upgrade", {platform::scan::Pad7}, 3, 1, 1, -1, -1},
        {"page down with the upgrade", {platform::scan::Pad3}, 3, 1, 1, 1, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Game g;
        g.to_scan();
        Game::only_enemy(actors::SpaceJelly, 60, 30, 1);
        actors::Hero.has_move_upgrade = c.upgrade;
        ActionPoints = c.points;
        g.type("3");
        for (int key : c.keys) headless::press(key);
        g.frames(1);
        // The keys are released before the second frame, which must add no further step.
        for (int key : c.keys) headless::release(key);
        g.frames(1);
        EXPECT_EQ(ActionPoints, c.points - c.steps);
        EXPECT_EQ(actors::Hero.view_col, 8 + c.dx);
        EXPECT_EQ(actors::Hero.view_row, 4 + c.dy);
    }
}

}  // namespace

namespace {

TEST(RollResult, OpeningRollExplainedAndTheTeleportHintOnceFromEight) {
    struct Case {
        const char* name;
        bool eight_or_more;
        std::vector<std::string> panels;
    } cases[] = {
        {"below eight", false, {"Dice Roll"}},
        {"eight or more", true, {"Dice Roll", "Information Scan #200"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The first seed whose opening roll is on the case's side of eight.
        std::unique_ptr<Game> g;
        for (unsigned seed = 1; seed < 100; ++seed) {
            // The old game is destroyed before the next is built. Assignment alone would construct
            // the new one first, and both would be alive over the same global state.
            g.reset();
            g = std::make_unique<Game>(seed);
            if ((ActionPoints >= 8) == c.eight_or_more) break;
        }
        ASSERT_EQ(ActionPoints >= 8, c.eight_or_more);
        g->to_scan();
        EXPECT_EQ(g->b.report.panels, c.panels);
        EXPECT_EQ(GamePhase, phase::Scan);
        // The hint's counter starts at 1 and drops to 0 once the hint has been shown; an opening
        // roll below eight leaves it for later.
        EXPECT_EQ(TeleportHintShows, c.eight_or_more ? 0 : 1);
    }
}

}  // namespace
