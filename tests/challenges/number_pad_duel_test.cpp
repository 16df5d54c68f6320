// The duels answered with fingers on the on-screen number pad: taps on its keys type the answer
// (delete takes a digit back), its Enter ends it, a tap goes on; the keys still type beside it,
// and without the choice no pad is drawn.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "actors/enemies.hpp"
#include "actors/player.hpp"
#include "challenge_screen.hpp"
#include "challenges/duels.hpp"
#include "platform/colours.hpp"
#include "support/headless.hpp"
#include "ui/number_pad.hpp"

namespace {

enum class Duel { Player, Enemy };

int question_row(Duel d) { return d == Duel::Player ? 184 : 200; }

std::int32_t run(Duel d, const ui::Choices& choices) {
    actors::Enemy enemy;
    return d == Duel::Player ? challenges::player_attack_duel(enemy, 1, choices)
                             : challenges::enemy_attack_duel(enemy, 1, choices);
}

// The middle of a pad key, found by its entry.
void key_centre(char entry, int& x, int& y) {
    for (int key = 0; key < 12; ++key) {
        if (ui::number_pad_entry(key) != entry) continue;
        for (y = 0; y < 480; ++y)
            for (x = 0; x < 640; ++x)
                if (ui::number_pad_key_at(x, y) == key) {
                    x += ui::PadKeySize / 2;
                    y += ui::PadKeySize / 2;
                    return;
                }
    }
    FAIL() << "no key for " << int(entry);
}

bool result_shown() { return headless::read_text(160, 264, platform::Amber) == "Click to continue!"; }
bool pad_shown() { return headless::read_text(ui::PadX + 2, ui::PadY + 1, platform::Amber) == "Number pad"; }

// Taps the entries one by one, one tap every fourth frame, then taps on to go on.
struct Tapper {
    Duel duel;
    std::string planned;  // filled from the question: the entries to tap, in order ('k': type the next)
    std::function<std::string(int answer)> plan;
    std::size_t next = 0;
    std::string result_line;
    bool pad_seen = false;
    void operator()(int frame) {
        if (frame % 4 != 0) return;
        if (result_shown()) {
            if (result_line.empty())
                for (const platform::Colour c : {platform::Green, platform::Red})
                    result_line += headless::read_text(160, question_row(duel), c);
            headless::finger_down(9, 400, 420);
            headless::finger_up(9);
            return;
        }
        pad_seen = pad_seen || pad_shown();
        if (planned.empty())
            planned = plan(challenge_screen::duel_answer(headless::read_text(160, question_row(duel), platform::Amber)));
        if (next >= planned.size()) return;
        const char entry = planned[next++];
        if (entry == 'k') {  // the next digit typed on the keys instead
            headless::type(planned.substr(next++, 1));
            return;
        }
        int x = 0, y = 0;
        key_centre(entry, x, y);
        headless::finger_down(1, x, y);
        headless::finger_up(1);
    }
};

class PadDuels : public ::testing::TestWithParam<Duel> {
  protected:
    void SetUp() override {
        headless::reset(11);
        headless::set_frame_budget(4000);
        actors::load_player_pictures();
        actors::load_enemy_pictures();
    }
};

}  // namespace

TEST_P(PadDuels, TapsOnThePadAnswerTheDuel) {
    struct Case {
        const char* name;
        std::function<std::string(int)> plan;
        int result;
        std::function<std::string(int)> shown;  // the answer the result line ends with
    };
    const auto digits = [](int n) { return std::to_string(n); };
    const std::vector<Case> cases = {
        {"the right answer", [&](int a) { return digits(a) + "\r"; }, 1, digits},
        {"a wrong one", [&](int a) { return digits(a + 1) + "\r"; }, 0, [&](int a) { return digits(a + 1); }},
        {"a slip taken back with delete", [&](int a) { return "9\b" + digits(a) + "\r"; }, 1, digits},
        {"delete with nothing typed", [&](int a) { return "\b\b" + digits(a) + "\r"; }, 1, digits},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        headless::reset(11);
        Tapper t{GetParam()};
        t.plan = c.plan;
        int answer = -1;
        t.plan = [&](int a) {
            answer = a;
            return c.plan(a);
        };
        headless::set_script([&t](int frame) { t(frame); });
        EXPECT_EQ(run(GetParam(), {.touch_pad = true}), c.result);
        EXPECT_TRUE(t.pad_seen);
        ASSERT_GE(answer, 0);
        const std::vector<std::string> words = challenge_screen::words(t.result_line);
        ASSERT_FALSE(words.empty()) << t.result_line;
        EXPECT_EQ(words.back(), c.shown(answer)) << t.result_line;
    }
}

TEST_P(PadDuels, TheKeysStillTypeBesideThePad) {
    Tapper t{GetParam()};
    t.plan = [](int a) {
        const std::string d = std::to_string(a);
        // The last digit on the keys, the others and Enter on the pad.
        return d.substr(0, d.size() - 1) + "k" + d.back() + "\r";
    };
    headless::set_script([&t](int frame) { t(frame); });
    EXPECT_EQ(run(GetParam(), {.touch_pad = true}), 1);
}

TEST_P(PadDuels, NoPadWithoutTheChoice) {
    bool pad_seen = false;
    headless::set_script([&](int frame) {
        pad_seen = pad_seen || pad_shown();
        if (frame == 3) headless::press(platform::scan::Enter);
        if (frame == 4) headless::release(platform::scan::Enter);
        if (frame > 6 && frame % 2 == 0) headless::press(platform::scan::Space);
        if (frame > 6 && frame % 2 == 1) headless::release(platform::scan::Space);
    });
    run(GetParam(), {});
    EXPECT_FALSE(pad_seen);
}

INSTANTIATE_TEST_SUITE_P(BothDuels, PadDuels, ::testing::Values(Duel::Player, Duel::Enemy));
