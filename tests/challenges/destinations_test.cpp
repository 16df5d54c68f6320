// The destination table, the picker played through the screen, the block effects and the jump.
#include "challenges/destinations.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "actors/enemies.hpp"
#include "actors/player.hpp"
#include "challenges/questions.hpp"
#include "platform/colours.hpp"
#include "platform/input.hpp"
#include "platform/sound_effects.hpp"
#include "support/headless.hpp"
#include "ui/widgets.hpp"
#include "world/map_grid.hpp"
#include "world/map_view.hpp"
#include "world/tiles.hpp"

namespace {

using challenges::TeleportDestinations;

// Plays the teleport picker on a headless screen: a script called once per frame reads labels and
// colours off the pixels and sends the keys or clicks whose effect shows in the next frame. The
// fixture fills slot 0 of the shared TeleportDestinations table, tests add further slots, and
// pick() returns the chosen slot or -1. Later tests leave the picker, comparing the block effects
// pixel by pixel with a saved map and checking where a jump puts the hero. The table, the hero and
// the map area are globals, so tests set the parts they check before acting.
int slot_y(int i) { return 72 + 48 * i; }

// The label of slot i's button and the colour it is drawn in (0 when unreadable).
struct Label {
    std::string text;
    platform::Colour colour = 0;
};
// The text is looked for in one colour at a time, and the first colour that yields any also tells
// the slot's state: amber highlighted, sky blue filled, dark grey empty. The text starts 9 pixels
// below the button's top, so slot 2 is read at 72 + 96 + 9 = 177.
Label slot_label(int i) {
    for (platform::Colour c : {platform::Amber, platform::SkyBlue, platform::DarkGrey}) {
        const std::string t = headless::read_text(176, slot_y(i) + 9, c);
        if (!t.empty()) return {t, c};
    }
    return {};
}

class Destinations : public ::testing::Test {
  protected:
    void SetUp() override {
        headless::reset(5);
        headless::set_frame_budget(3000);
        platform::load_sound_effects();
        challenges::clear_destinations();
        // The arguments run area, view_col, view_row, view_x, view_y: this is cell (8, 4) of view
        // (0, 0) in area 0.
        challenges::add_destination(0, 8, 4, 0, 0);  // the landing spot
    }

    // Runs the picker with a step per frame; gives up (cancels with Escape) after 60 frames.
    int pick(std::function<void(int)> step) {
        // The step stops being called at frame 60, so it cannot disturb the Escape. A picker still
        // open by then returns -1 instead of waiting on.
        headless::set_script([step](int frame) {
            if (frame == 60) headless::press(platform::scan::Escape);
            if (frame == 61) headless::release(platform::scan::Escape);
            if (frame < 60) step(frame);
        });
        return challenges::pick_destination();
    }
};

TEST_F(Destinations, TheTableKeepsSwitchOnOrderAndDropsAFifth) {
    challenges::add_destination(3, 5, 6, 2, 1);
    challenges::add_destination(1, 7, 3, 4, 5);
    challenges::add_destination(2, 1, 2, 3, 4);
    // It names area 1 again, as slot 2 does, so the check of slot 2 below also shows that a repeat
    // does not overwrite the earlier entry.
    challenges::add_destination(1, 9, 9, 9, 5);          // a fifth: dropped
    // The struct holds the view before the cell, the reverse of the arguments: add_destination(3,
    // 5, 6, 2, 1) is stored as {3, 2, 1, 5, 6}.
    const challenges::TeleportDestination expected[4] = {// area, view_x, view_y, view_col, view_row
                                                         {0, 0, 0, 8, 4},
                                                         {3, 2, 1, 5, 6},
                                                         {1, 4, 5, 7, 3},
                                                         {2, 3, 4, 1, 2}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(TeleportDestinations[i].area, expected[i].area) << i;
        EXPECT_EQ(TeleportDestinations[i].view_x, expected[i].view_x) << i;
        EXPECT_EQ(TeleportDestinations[i].view_y, expected[i].view_y) << i;
        EXPECT_EQ(TeleportDestinations[i].view_col, expected[i].view_col) << i;
        EXPECT_EQ(TeleportDestinations[i].view_row, expected[i].view_row) << i;
    }
    challenges::clear_destinations();
    // Area -1 marks a free slot, so that field alone is checked.
    for (const auto& d : TeleportDestinations) EXPECT_EQ(d.area, -1);
}

TEST_F(Destinations, WithOnlyTheShipThreeGreyEmptiesAndTheArrowsStayOnShip) {
    using namespace platform::scan;
    Label seen[4][4];
    std::string cancel, title;
    const int chosen = pick([&](int frame) {
        // Each key takes two frames, down on the even one and up on the odd one: Up at 0 and 1,
        // Enter at 6 and 7. The labels read at frames 2, 4 and 6 show the key before, hence seen[k
        // - 1].
        const int k = frame / 2;
        if (frame == 0) {
            cancel = headless::read_text(176, 273, platform::SkyBlue);
            title = headless::read_text(146, 41, platform::Amber);
        }
        // A key acts after the frame's drawing: its effect shows in the frame after.
        if (frame % 2 == 0 && k >= 1 && k <= 3)
            for (int i = 0; i < 4; ++i) seen[k - 1][i] = slot_label(i);
        const int keys[4] = {Up, Down, Down, Enter};
        if (k < 4) {
            if (frame % 2 == 0) headless::press(keys[k]);
            else headless::release(keys[k]);
        }
    });
    EXPECT_EQ(chosen, 0);
    EXPECT_EQ(title, "Select Destination");
    EXPECT_EQ(cancel, "Cancel Teleport..");
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(seen[k][0].text, "Ship");
        // Amber on slot 0 after every arrow shows that the highlight, with no other filled slot to
        // go to, stays where it is.
        EXPECT_EQ(seen[k][0].colour, platform::Amber) << "after key " << k;
        for (int i = 1; i < 4; ++i) {
            EXPECT_EQ(seen[k][i].text, "empty");
            EXPECT_EQ(seen[k][i].colour, platform::DarkGrey);
        }
    }
}

TEST_F(Destinations, BeaconsAreLabelledInSwitchOnOrderAndTheArrowsWrap) {
    using namespace platform::scan;
    challenges::add_destination(3, 8, 4, 0, 0);
    challenges::add_destination(1, 8, 4, 0, 0);
    Label labels[4];
    int highlighted[3] = {-1, -1, -1};
    const int chosen = pick([&](int frame) {
        // Gives the first highlighted slot, or -1 when none is amber. It is called before the next
        // key goes down, so it reports the effect of the previous one.
        auto amber = [] {
            for (int i = 0; i < 4; ++i)
                if (slot_label(i).colour == platform::Amber) return i;
            return -1;
        };
        switch (frame) {
            case 0:
                for (int i = 0; i < 4; ++i) labels[i] = slot_label(i);
                headless::press(Up);
                break;  // 0 -> 2
            case 1: headless::release(Up); break;
            case 2:
                highlighted[0] = amber();
                headless::press(Down);
                break;  // 2 -> 0
            case 3: headless::release(Down); break;
            case 4:
                highlighted[1] = amber();
                headless::press(Down);
                break;  // 0 -> 1
            case 5: headless::release(Down); break;
            case 6:
                highlighted[2] = amber();
                headless::press(Space);
                break;
            case 7: headless::release(Space); break;
        }
    });
    EXPECT_EQ(labels[0].text, "Ship");
    EXPECT_EQ(labels[1].text, "Arctic");
    EXPECT_EQ(labels[1].colour, platform::SkyBlue);
    EXPECT_EQ(labels[2].text, "Forest");
    EXPECT_EQ(labels[3].text, "empty");
    // With slots 0 to 2 filled, Up from 0 lands on 2: the wrap passes over the empty slot 3.
    EXPECT_EQ(highlighted[0], 2);
    EXPECT_EQ(highlighted[1], 0);
    EXPECT_EQ(highlighted[2], 1);
    EXPECT_EQ(chosen, 1);
}

TEST_F(Destinations, EscapeAndCancelReturnMinusOne) {
    EXPECT_EQ(pick([](int frame) {
                  if (frame == 0) headless::press(platform::scan::Escape);
                  if (frame == 1) headless::release(platform::scan::Escape);
              }),
              -1);
    EXPECT_EQ(headless::frame(), 3);  // the frame after the release ends it
    // Starts the frame count again, so the last check counts the second pick alone.
    headless::reset(5);
    headless::set_frame_budget(3000);
    EXPECT_EQ(pick([](int frame) {
                  // Placing the pointer takes a frame of its own before the press, so the click
                  // ends the picker one frame later than Escape did, at 4 instead of 3.
                  if (frame == 0) headless::move_mouse(300, 280);
                  if (frame == 1) headless::set_buttons(1);
                  if (frame == 2) headless::set_buttons(0);
              }),
              -1);
    EXPECT_EQ(headless::frame(), 4);
}

// A click on "empty" does nothing; a click on a filled slot selects and chooses it.
TEST_F(Destinations, AClickOnEmptyDoesNothingAndOnAFilledSlotChoosesIt) {
    challenges::add_destination(2, 8, 4, 0, 0);
    int frames_after_empty_click = 0;
    const int chosen = pick([&](int frame) {
        if (frame == 0) headless::move_mouse(300, slot_y(3) + 16);
        if (frame == 1) headless::set_buttons(1);
        if (frame == 2) headless::set_buttons(0);
        // Counts frames 3 to 7. They would not run if the click on the empty slot had closed the
        // picker.
        if (frame > 2 && frame < 8) ++frames_after_empty_click;
        if (frame == 8) headless::move_mouse(300, slot_y(1) + 16);
        if (frame == 9) headless::set_buttons(1);
        if (frame == 10) headless::set_buttons(0);
    });
    EXPECT_EQ(frames_after_empty_click, 5);
    EXPECT_EQ(chosen, 1);
    // The button goes up in frame 10 and frame 11 is the last, which makes twelve frames counted
    // from 0.
    EXPECT_EQ(headless::frame(), 12);
}

// Whatever the table holds, the picker stays inside its four slots and offers only real places.
TEST_F(Destinations, AGarbledTableIsNeverIndexedOutsideItsSlots) {
    using namespace platform::scan;
    // Written straight into the table, past add_destination: -1 is the mark of a free slot, 7 and
    // -40 get no place name, and slot 3 holds a real place that the arrows would have to cross a
    // gap to reach.
    TeleportDestinations[0].area = -1;
    TeleportDestinations[1].area = 7;
    TeleportDestinations[2].area = -40;
    TeleportDestinations[3].area = 1;  // past a gap
    Label labels[4];
    const int chosen = pick([&](int frame) {
        const int keys[] = {Up, Up, Down, Enter, Space};
        if (frame == 0)
            for (int i = 0; i < 4; ++i) labels[i] = slot_label(i);
        // Frames 0 to 9 cover the five keys, and the test keeps the index inside the array. After
        // that the script is idle until pick() sends its Escape.
        if (frame / 2 < 5) {
            if (frame % 2 == 0) headless::press(keys[frame / 2]);
            else headless::release(keys[frame / 2]);
        }
    });
    EXPECT_EQ(chosen, -1);  // nothing could be chosen from the keyboard; the Escape after it cancels
    EXPECT_EQ(labels[0].text, "empty");
    EXPECT_EQ(labels[1].text, "empty");
    EXPECT_EQ(labels[2].text, "empty");
    EXPECT_EQ(labels[3].text, "Forest");
    EXPECT_EQ(challenges::destination_label(-3), "empty");
    EXPECT_EQ(challenges::destination_label(4), "empty");
    // Slot 1 holds area 7, so the jump is refused with -1.
    EXPECT_EQ(challenges::teleport_jump(1), -1);
}

// A map tile whose every pixel differs, so each block's colour shows where it was sampled.
void patterned_ground() {
    world::set_map_area(0);
    actors::set_enemy_area(0);
    world::load_tile_pictures();
    // Default cells everywhere let the single patterned tile cover the whole view.
    for (auto& column : world::MapGrid)
        for (auto& cell : column) cell = {};
    const int slot = world::tile_slot(0, 0);
    platform::Image& tile = world::TilePictures[static_cast<std::size_t>(slot)];
    // Must follow load_tile_pictures, since it replaces one of the loaded pictures. Red holds x
    // and green holds y, so pixel (5, 3) is 0xFF050340; the pattern repeats every 32 pixels.
    tile = platform::create_image(32, 32);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x)
            tile.pixels[static_cast<std::size_t>(y * 32 + x)] = 0xFF000000u | (x << 16) | (y << 8) | 0x40;
}

// After each effect frame: the block size whose b x b blocks all hold their top-left pixel of the
// map; the HUD rows below the view untouched.
struct BlockFrames {
    std::vector<std::uint32_t> map;  // the plain map, for sampling
    std::vector<int> sizes;
    bool hud_untouched = true;
    void operator()(int) {
        const auto& f = headless::shown_frame();
        int size = 0;
        // For size b each pixel must equal the map pixel at its block's corner: with b = 8, pixel
        // (13, 6) must hold map pixel (8, 0). The pattern differs inside a tile, so no two sizes
        // can both fit, and 0 means that none did.
        for (int b : {4, 8, 16, 32}) {
            bool all = true;
            for (int y = 0; y < 352 && all; ++y)
                for (int x = 0; x < 640 && all; ++x)
                    all = f[static_cast<std::size_t>(y * 640 + x)] ==
                          map[static_cast<std::size_t>((y - y % b) * 640 + (x - x % b))];
            if (all) size = b;
        }
        sizes.push_back(size);
        // One column, x = 7, stands for the HUD. The &= keeps a failure in one frame from being
        // hidden by later good frames.
        for (int y = 352; y < 480; ++y) hud_untouched &= f[static_cast<std::size_t>(y * 640 + 7)] == 0xFF123456;
    }
};

TEST_F(Destinations, TheDepartureCoarsensFromFourToThirtyTwoAndTheArrivalBack) {
    patterned_ground();
    // The hero's view must be the one drawn by draw_map(0, 0) below, so that the effects and the
    // saved map show the same place.
    actors::Hero.view_x = 0;
    actors::Hero.view_y = 0;
    platform::lock_screen();
    world::draw_map(0, 0);
    BlockFrames frames;
    frames.map.assign(platform::screen_pixels(), platform::screen_pixels() + 640 * 480);
    platform::draw_line(0, 352, 639, 479, 0xFF123456, platform::LineShape::FilledBox);
    platform::unlock_screen();
    // std::ref makes the script write into this object; a copy would leave frames.sizes empty
    // here.
    headless::set_script(std::ref(frames));
    headless::clear_sound_calls();

    challenges::teleport_out_effect();
    EXPECT_EQ(frames.sizes, (std::vector<int>{4, 8, 16, 32}));
    EXPECT_EQ(headless::effects_played(), std::vector<int>{2});
    frames.sizes.clear();
    challenges::teleport_in_effect();
    EXPECT_EQ(frames.sizes, (std::vector<int>{32, 16, 8, 4}));
    // The list of played effects is not cleared between the two, so it now holds the departure's 2
    // followed by the arrival's 3.
    EXPECT_EQ(headless::effects_played(), (std::vector<int>{2, 3}));
    EXPECT_TRUE(frames.hud_untouched);
    EXPECT_EQ(headless::elapsed_ms(), 800u);  // four frames of 100 ms each
}

TEST_F(Destinations, TheJumpPutsTheHeroAtTheSlotsSpot) {
    patterned_ground();
    challenges::add_destination(3, 11, 7, 12, 5);
    // All four start values differ from the slot's, so a field the jump left alone would show.
    actors::Hero.view_x = 4;
    actors::Hero.view_y = 2;
    actors::Hero.view_col = 3;
    actors::Hero.view_row = 9;
    // The jump returns the area, not the slot: slot 1 was filled with area 3.
    EXPECT_EQ(challenges::teleport_jump(1), 3);
    EXPECT_EQ(actors::Hero.view_x, 12);
    EXPECT_EQ(actors::Hero.view_y, 5);
    EXPECT_EQ(actors::Hero.view_col, 11);
    EXPECT_EQ(actors::Hero.view_row, 7);
    EXPECT_EQ(world::MapArea, 3);
    EXPECT_EQ(actors::EnemyArea, 3);
    EXPECT_EQ(headless::effects_played(), (std::vector<int>{2, 3}));
    // Back to the ship: the landing spot, cell (8, 4) of view (0, 0).
    EXPECT_EQ(challenges::teleport_jump(0), 0);
    EXPECT_EQ(actors::Hero.view_x, 0);
    EXPECT_EQ(actors::Hero.view_col, 8);
    EXPECT_EQ(actors::Hero.view_row, 4);
    EXPECT_EQ(world::MapArea, 0);
}

TEST_F(Destinations, ACancelledPickCostsNothing) {
    // The only slot has column 8, so a jump made in spite of the cancel would change this 5.
    actors::Hero.view_col = 5;
    headless::set_script([](int frame) {
        if (frame == 0) headless::press(platform::scan::Escape);
        if (frame == 1) headless::release(platform::scan::Escape);
    });
    const challenges::TeleportResult r = challenges::run_teleport({});
    EXPECT_EQ(r.outcome, challenges::TeleportOutcome::Cancelled);
    EXPECT_EQ(actors::Hero.view_col, 5);
    EXPECT_TRUE(headless::effects_played().empty());
}

}  // namespace
