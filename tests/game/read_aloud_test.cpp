// What the voice says on each screen, as the headless host records it: the duels' sums and the
// answer after a miss, the messages, the intro's captions, How to play, the Practice page's rows
// as the highlight moves and the summary after a mission game; nothing at all while reading
// aloud is off; the repeat key says the last text again.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "actors/enemies.hpp"
#include "challenges/duels.hpp"
#include "game/choices.hpp"
#include "hosts/headless.hpp"
#include "platform/colours.hpp"
#include "platform/input.hpp"
#include "platform/speech.hpp"
#include "support/headless.hpp"
#include "ui/choice_page.hpp"
#include "ui/guided.hpp"
#include "ui/how_to_play.hpp"
#include "ui/notice.hpp"
#include "ui/number_words.hpp"
#include "ui/story_screens.hpp"
#include "ui/title.hpp"
#include "ui/widgets.hpp"

namespace {

std::vector<std::string> said() {
    std::vector<std::string> texts;
    for (const hosts::headless::SpeechRecord& r : hosts::headless::state().speech) {
        if (r.call == "speak") {
            EXPECT_EQ(r.language, "en");
            texts.push_back(r.text);
        }
    }
    return texts;
}

// A left click every other frame: what ends every "Click to continue!".
void click_through(int frame) {
    headless::move_mouse(300, 300);
    headless::set_buttons(frame % 2 == 0 ? 1 : 0);
}

// A key tapped at the given frames, the pointer clicking through otherwise.
std::function<void(int)> taps(std::vector<std::pair<int, int>> frame_keys) {
    return [frame_keys](int frame) {
        for (const auto& [at, key] : frame_keys) {
            if (frame == at) headless::press(key);
            if (frame == at + 1) headless::release(key);
        }
    };
}

// The duel's sum read off the screen ("7 x 8 = "), as the voice should say it.
struct ShownSum {
    std::string words;
    int answer = 0;
};
ShownSum read_sum(int row) {
    const std::string line = headless::read_text(160, row, platform::Amber);
    int left = 0, right = 0;
    char sign = 0;
    EXPECT_EQ(std::sscanf(line.c_str(), "%d %c %d", &left, &sign, &right), 3) << line;
    const char* word = sign == '+' ? "plus" : sign == '-' ? "minus" : sign == 'x' ? "times" : "divided by";
    const int answer = sign == '+' ? left + right : sign == '-' ? left - right : sign == 'x' ? left * right : left / right;
    return {ui::number_words(left, "en") + " " + word + " " + ui::number_words(right, "en"), answer};
}

// Plays a duel: reads the sum, types the right answer or one off it, Enter, then clicks through.
std::vector<std::string> play_duel(bool player_attacks, bool right, std::vector<std::string>& expected) {
    const int row = player_attacks ? 184 : 200;
    ShownSum sum;
    int step = 0;
    headless::set_script([&](int frame) {
        if (step == 0) {
            sum = read_sum(row);
            headless::type(std::to_string(right ? sum.answer : sum.answer + 1));
            headless::press(platform::scan::Enter);
            step = 1;
        } else if (step == 1) {
            headless::release(platform::scan::Enter);
            step = 2;
        } else {
            click_through(frame);
        }
    });
    actors::Enemy enemy;
    if (player_attacks) challenges::player_attack_duel(enemy, 1, {});
    else challenges::enemy_attack_duel(enemy, 1, {});
    const std::string title = player_attacks ? "Player Attacks!" : "Enemy Attacks!";
    const std::string miss = player_attacks ? "Attack missed!" : "Block failed!";
    const std::string hit = player_attacks ? "Attack hit!" : "Sucessfully blocked!";
    expected = {title + " " + sum.words + ".",
                right ? hit : miss + " " + sum.words + " equals " + ui::number_words(sum.answer, "en") + "."};
    return said();
}

struct Screen {
    const char* name;
    std::function<void()> run;
    std::vector<std::string> expected;  // what is said, in order
};

const std::vector<Screen>& screens() {
    static const std::vector<Screen> all = {
        {"a guided message",
         [] { ui::show_message("Health restored! You have 3 health"); },
         {"Health restored! You have three health"}},
        {"the title menu as the highlight moves",
         [] {
             headless::set_script(taps({{3, platform::scan::Down}, {6, platform::scan::G}, {9, platform::scan::Escape}}));
             bool guided = false;
             ui::title_menu(guided);
         },
         {"Crisis on Kelvora. Start Game - Easy. Up and Down to choose, Enter to pick, P for Practice, F1 for How to "
          "play.",
          "Start Game - Normal", "Guided play on"}},
        {"a notice", [] { ui::show_notice("Screenshot saved", "~/Pictures/Kelvora/screen1.bmp"); }, {"Screenshot saved"}},
        {"the attention panel",
         [] {
             headless::set_script(click_through);
             ui::show_attention("You need 8 points to teleport");
         },
         {"Attention! You need eight points to teleport."}},
        {"the intro's captions",
         [] { ui::play_intro_story({}); },
         {"Heading home from a successful mission...",
          "...you suddenly pick up a distress call from the planet Kelvora!",
          "It seems a small invasion force has descended upon them!", "Time to take a detour...", "Welcome to Kelvora!",
          "A green and peaceful planet...", "...now, with some unwanted visitors!",
          "Rescue the people! Defeat the invaders!"}},
        {"the Practice page as the highlight moves",
         [] {
             headless::set_script(taps({{3, platform::scan::Down}, {6, platform::scan::Down}, {9, platform::scan::Escape}}));
             ui::ChoicePage page{"Practice", "Choose a mission", {{"Standard game", "The sums of the standard game."},
                                                                  {"Mission: Tables", "Times tables to 12"},
                                                                  {"Back to the title", ""}}};
             ui::run_choice_page(page);
         },
         {"Practice. Choose a mission. Standard game. The sums of the standard game.",
          "Mission: Tables. Times tables to twelve.", "Back to the title."}},
        {"the summary after a mission game",
         [] {
             headless::set_script(click_through);
             ui::show_report_page("Mission report", {"Tables", "======", "Good practice, Ann!", "", "Sums asked: 12",
                                                     "Missed: 1", "", "The missed sums, with their answers:",
                                                     "   7 x 8 = 56", "!the history could not be kept"});
         },
         {"Tables. Good practice, Ann! Sums asked: twelve. Missed: one. The missed sums, with their answers: seven "
          "times eight equals fifty-six. the history could not be kept."}},
    };
    return all;
}

class ReadAloud : public ::testing::Test {
  protected:
    void SetUp() override { headless::reset(7); }
    void TearDown() override {
        headless::set_script(nullptr);
        game::start_with_choices({});
    }
    static void read_aloud(bool on) { game::start_with_choices({.read_aloud = on}); }
};

TEST_F(ReadAloud, EachScreenSaysItsTexts) {
    for (const Screen& s : screens()) {
        SCOPED_TRACE(s.name);
        headless::reset(7);
        read_aloud(true);
        s.run();
        headless::set_script(nullptr);
        EXPECT_EQ(said(), s.expected);
    }
}

TEST_F(ReadAloud, HowToPlaySaysEachPageAsItComes) {
    read_aloud(true);
    headless::set_script(taps({{3, platform::scan::Right}, {8, platform::scan::Escape}}));
    ui::show_how_to_play();
    const std::vector<std::string> texts = said();
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0].rfind("How to play, page one of two. The goal. ", 0), 0u) << texts[0];
    EXPECT_EQ(texts[1].rfind("How to play, page two of two. Duels: every blow is a sum. When you attack", 0), 0u) << texts[1];
    EXPECT_NE(texts[1].find("There are sixteen squares, so 1/2 of them is eight"), std::string::npos) << texts[1];
}

TEST_F(ReadAloud, DuelsSayTheSumAndAfterAMissTheRightAnswer) {
    struct Case {
        bool player_attacks, right;
    };
    for (const Case c : {Case{true, true}, Case{true, false}, Case{false, true}, Case{false, false}}) {
        SCOPED_TRACE(std::string(c.player_attacks ? "attack" : "block") + (c.right ? ", right" : ", wrong"));
        headless::reset(11);
        read_aloud(true);
        std::vector<std::string> expected;
        const std::vector<std::string> texts = play_duel(c.player_attacks, c.right, expected);
        EXPECT_EQ(texts, expected);
    }
}

// The standard game: with reading aloud off no screen hands the host a text, or a stop.
TEST_F(ReadAloud, OffNothingReachesTheHost) {
    read_aloud(false);
    for (const Screen& s : screens()) {
        SCOPED_TRACE(s.name);
        headless::reset(7);
        s.run();
        headless::set_script(nullptr);
    }
    std::vector<std::string> expected;
    play_duel(true, false, expected);
    headless::press(platform::RepeatSpeechKey);
    platform::get_mouse();
    EXPECT_TRUE(hosts::headless::state().speech.empty());
    EXPECT_TRUE(platform::last_spoken().empty());
}

TEST_F(ReadAloud, TheRepeatKeySaysTheLastTextAgainAndSwitchingOffStopsTheVoice) {
    read_aloud(true);
    ui::show_message("Invaders moving...");
    ui::show_message("Your turn: roll the die");
    headless::press(platform::RepeatSpeechKey);
    platform::get_mouse();  // the host reports the key as the game polls
    headless::release(platform::RepeatSpeechKey);
    platform::get_mouse();
    EXPECT_EQ(said(), (std::vector<std::string>{"Invaders moving...", "Your turn: roll the die", "Your turn: roll the die"}));
    game::choose_read_aloud(false);
    ASSERT_FALSE(hosts::headless::state().speech.empty());
    EXPECT_EQ(hosts::headless::state().speech.back().call, "stop");
    ui::show_message("Invaders moving...");
    EXPECT_EQ(said().size(), 3u) << "nothing said once switched off";
}

}  // namespace
