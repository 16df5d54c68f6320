// A waiting frame of every challenge screen allocates nothing: the player may sit on one for long.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <functional>
#include <new>

#include "actors/enemies.hpp"
#include "actors/player.hpp"
#include "challenges/destinations.hpp"
#include "challenges/duels.hpp"
#include "challenges/teleport_puzzle.hpp"
#include "challenges/terminal_puzzle.hpp"
#include "platform/input.hpp"
#include "support/allocation_count.hpp"
#include "support/headless.hpp"
#include "ui/guided.hpp"

namespace {

// Past the twentieth frame: the hero's duel has taken every typed digit by then.
constexpr int FirstCounted = 30;
constexpr int LastCounted = 70;

struct Waiting {
    int hover_x, hover_y;
    const std::function<void(int)>* finish;
    long at_first = 0, at_last = 0;
};

// Runs a challenge: frames FirstCounted..LastCounted wait with the pointer over `hover_x`,
// `hover_y`, after which `finish` is called every frame until the challenge returns. Gives the
// allocations made in the waiting frames. (The script captures one pointer, so the host's copy
// of it each frame allocates nothing itself.)
long allocations_while_waiting(const std::function<void()>& challenge, int hover_x, int hover_y,
                               const std::function<void(int)>& finish) {
    headless::reset(7);
    headless::set_frame_budget(2000);
    Waiting waiting{hover_x, hover_y, &finish};
    Waiting* w = &waiting;
    headless::set_script([w](int frame) {
        if (frame == 0) headless::move_mouse(w->hover_x, w->hover_y);
        if (frame == FirstCounted) w->at_first = Allocations.load();
        if (frame == LastCounted) w->at_last = Allocations.load();
        if (frame > LastCounted) (*w->finish)(frame);
    });
    challenge();
    headless::set_script(nullptr);
    return waiting.at_last - waiting.at_first;
}

// Alternating presses and releases of the left button, Space and Enter end every result screen.
void click_through(int frame) {
    headless::set_buttons(frame % 2);
    if (frame % 2 == 0) {
        headless::press(platform::scan::Space);
        headless::press(platform::scan::Enter);
    } else {
        headless::release(platform::scan::Space);
        headless::release(platform::scan::Enter);
    }
}

class ChallengeFrames : public ::testing::Test {
  protected:
    void SetUp() override {
        headless::reset(7);
        actors::load_player_pictures();
        actors::load_enemy_pictures();
        enemy.kind = actors::EliteAlien;
    }
    actors::Enemy enemy;
};

TEST_F(ChallengeFrames, DuelsWithALongAnswerTypedSoFar) {
    for (const bool hero_attacks : {true, false}) {
        auto duel = [&] {
            // twenty digits in the buffer: the question line outgrows any short string (the
            // enemy's duel keeps only the first digit, so its line stays short)
            headless::type("12345678901234567890");
            if (hero_attacks) challenges::player_attack_duel(enemy, 2, {});
            else challenges::enemy_attack_duel(enemy, 2, {});
        };
        EXPECT_EQ(allocations_while_waiting(duel, 300, 300, click_through), 0) << hero_attacks;
    }
}

TEST_F(ChallengeFrames, TerminalWithThePointerOnASymbol) {
    EXPECT_EQ(allocations_while_waiting([] { challenges::terminal_access_puzzle({}); }, 160 + 48 * 2 + 16, 272,
                                        click_through),
              0);
}

TEST_F(ChallengeFrames, TeleportPuzzleWithThePointerOnASquare) {
    auto finish = [](int frame) {
        headless::move_mouse(300, 310);  // Connect..., then the result screen's button
        headless::set_buttons(frame % 2);
    };
    EXPECT_EQ(allocations_while_waiting([] { challenges::teleport_activation_puzzle({}); }, 270, 130, finish), 0);
}

// Guided play's answer box, chosen symbols, fraction words and counts allocate nothing either.
TEST_F(ChallengeFrames, GuidedScreensToo) {
    constexpr ui::Choices Guided{.guided = true};
    auto duel = [&] {
        headless::type("12345678901234567890");
        challenges::player_attack_duel(enemy, 2, Guided);
    };
    EXPECT_EQ(allocations_while_waiting(duel, 300, 300, click_through), 0) << "duel";
    // Three questions answered with Space first, so the waiting frames draw chosen symbols.
    headless::reset(7);
    long at_first = 0, at_last = 0;
    headless::set_script([&](int frame) {
        if (frame < 6) {
            if (frame % 2 == 0) headless::press(platform::scan::Space);
            else headless::release(platform::scan::Space);
        }
        if (frame == FirstCounted) at_first = Allocations.load();
        if (frame == LastCounted) at_last = Allocations.load();
        if (frame > LastCounted) click_through(frame);
    });
    challenges::terminal_access_puzzle(Guided);
    headless::set_script(nullptr);
    EXPECT_EQ(at_last - at_first, 0) << "terminal";
    auto finish = [](int frame) {
        headless::move_mouse(300, 310);
        headless::set_buttons(frame % 2);
    };
    EXPECT_EQ(allocations_while_waiting([&] { challenges::teleport_activation_puzzle(Guided); }, 270, 130, finish), 0)
        << "teleporter";
}

TEST_F(ChallengeFrames, DestinationPickerWithThePointerOnASlot) {
    challenges::clear_destinations();
    challenges::add_destination(0, 8, 4, 0, 0);
    challenges::add_destination(3, 5, 5, 2, 1);
    auto finish = [](int frame) {
        if (frame % 2 == 0) headless::press(platform::scan::Escape);
        else headless::release(platform::scan::Escape);
    };
    EXPECT_EQ(allocations_while_waiting([] { challenges::pick_destination(); }, 300, 72 + 48 + 16, finish), 0);
}

}  // namespace
