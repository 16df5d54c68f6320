// Every screen played through with the keyboard alone, and again with the pointer alone: the
// menus, the Practice page, How to play, the panels and questions, the story, the terminal and the
// teleporter's grid, and a new player's name (on the letters pad by pointer). A duel's answer by
// pointer, on the number pad, is number_pad_duel_test's.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "actors/enemies.hpp"
#include "challenges/duels.hpp"
#include "challenges/teleport_puzzle.hpp"
#include "challenges/terminal_puzzle.hpp"
#include "game/player_bot.hpp"
#include "platform/colours.hpp"
#include "platform/input.hpp"
#include "support/headless.hpp"
#include "ui/choice_page.hpp"
#include "ui/how_to_play.hpp"
#include "ui/story_screens.hpp"
#include "ui/title.hpp"
#include "ui/widgets.hpp"

namespace {

using namespace platform::scan;

// One input a frame: a key tapped (down one frame, up the next), or a click at a frame pixel
// (pointer there, button down, button up).
struct Step {
    int key = 0;      // a scan code, or 0 for a click
    int x = 0, y = 0;  // the click's pixel
};
Step tap(int key) { return {key}; }
Step click(int x, int y) { return {0, x, y}; }
Step point(int x, int y) { return {-1, x, y}; }  // the pointer moved there, no click

// Plays the steps, three frames each, and afterwards keeps the pointer out and the keys up.
std::function<void(int)> play(std::vector<Step> steps, bool keyboard_only) {
    return [steps, keyboard_only](int frame) {
        const std::size_t at = std::size_t(frame / 3);
        if (at >= steps.size()) return;
        const Step& s = steps[at];
        if (s.key < 0) {
            ASSERT_FALSE(keyboard_only) << "the pointer in a keyboard path";
            headless::move_mouse(s.x, s.y);
        } else if (s.key != 0) {
            if (frame % 3 == 0) headless::press(s.key);
            if (frame % 3 == 1) headless::release(s.key);
        } else {
            ASSERT_FALSE(keyboard_only) << "a click in a keyboard path";
            if (frame % 3 == 0) headless::move_mouse(s.x, s.y);
            if (frame % 3 == 1) headless::set_buttons(1);
            if (frame % 3 == 2) headless::set_buttons(0);
        }
    };
}

// The terminal's four sums, each answered with its right symbol: by Left and Right and Enter on
// the keyboard, or by a click on the symbol's button.
std::function<void(int)> answer_terminal(bool keyboard) {
    auto selection = std::make_shared<int>(0);
    auto wanted = std::make_shared<int>(-1);
    return [=](int frame) {
        if (bot::text_at(160, 232, bot::Green, 24) == "Terminal access GRANTED!") {
            if (keyboard) {
                if (frame % 2 == 0) headless::press(Enter);
                else headless::release(Enter);
            } else {
                headless::move_mouse(320, 270);
                headless::set_buttons(frame % 2 == 0 ? 1 : 0);
            }
            return;
        }
        if (frame % 2 == 1) {
            headless::release(Right);
            headless::release(Enter);
            headless::set_buttons(0);
            return;
        }
        if (*wanted < 0) {
            if (const auto ask = bot::terminal_ask()) *wanted = ask->symbol;
            return;
        }
        if (!keyboard) {
            headless::move_mouse(160 + 48 * *wanted + 16, 256 + 16);
            if (frame % 4 == 0) return;  // over the button for a frame first
            headless::set_buttons(1);
            *wanted = -1;
        } else if (*selection != *wanted) {
            headless::press(Right);
            *selection = (*selection + 1) % 4;
        } else {
            headless::press(Enter);
            *wanted = -1;
        }
    };
}

struct Path {
    const char* screen;
    bool keyboard;  // the keyboard alone, else the pointer alone
    std::function<void(int)> script;
    std::function<int()> run;  // the screen, and what it ends with
    int expected;
};

int title() {
    bool guided = false;
    return ui::title_menu(guided);
}
int practice_page() {
    ui::ChoicePage page{"Practice", "", {{"Player", ""}, {"Guided play", ""}, {"Standard game", ""}}};
    return ui::run_choice_page(page);
}
int how_to_play() {
    ui::show_how_to_play();
    return 1;
}
int confirmation() { return ui::confirm("Attempt connection?"); }
int attention() {
    ui::show_attention("Not enough points");
    return 1;
}
int intro() {
    ui::play_intro_story({});
    return 1;
}
// 1 for the name "An" (the pad's capital) or "an" (the keys'), 0 for another, -1 for none.
int name_page() {
    std::string name;
    if (!ui::ask_for_name("Type your name and press Enter:", name, 24, true)) return -1;
    return name == "An" || name == "an" ? 1 : 0;
}
int terminal() { return challenges::terminal_access_puzzle({}); }
int teleporter() {
    challenges::teleport_activation_puzzle({});
    return 1;
}

const std::vector<Path>& paths() {
    static const std::vector<Path> all = {
        {"title menu", true, play({tap(Down), tap(Down), tap(Enter)}, true), title, 2},
        {"title menu", false, play({click(320, 368)}, false), title, 2},
        {"Practice page", true, play({tap(Down), tap(Enter)}, true), practice_page, 1},
        {"Practice page", false, play({click(300, 64 + 34 * 2 + 15)}, false), practice_page, 2},
        {"Practice page, back", true, play({tap(Escape)}, true), practice_page, ui::ChoiceBack},
        {"How to play", true, play({tap(Right), tap(Right)}, true), how_to_play, 1},
        {"How to play", false, play({click(160, 440), click(460, 440)}, false), how_to_play, 1},
        {"Yes or No", true, play({tap(Left), tap(Enter)}, true), confirmation, 1},
        // The selection follows the pointer into a button it was not over: No, then Yes.
        {"Yes or No", false, play({point(392, 200), click(248, 200)}, false), confirmation, 1},
        {"a panel", true, play({tap(Space)}, true), attention, 1},
        {"a panel", false, play({click(320, 240)}, false), attention, 1},
        {"the story", true, play({tap(Space), tap(Enter)}, true), intro, 1},
        {"the story", false, play({click(320, 240), click(320, 240)}, false), intro, 1},
        {"a new player's name", true, play({tap(A), tap(N), tap(Enter)}, true), name_page, 1},
        // A and N on the letters pad, then its done key; or its back key.
        {"a new player's name", false, play({click(140, 307), click(320, 352), click(567, 442)}, false), name_page, 1},
        {"a new player's name, back", false, play({click(50, 442)}, false), name_page, -1},
        {"the terminal", true, answer_terminal(true), terminal, 1},
        {"the terminal", false, answer_terminal(false), terminal, 1},
        // Light every square, then connect: Enter and Yes, or the Connect button.
        {"the teleporter's grid", true, play({tap(A), tap(Space), tap(Right), tap(Space), tap(Enter), tap(Y), tap(Space)}, true),
         teleporter, 1},
        {"the teleporter's grid", false,
         play({click(256 + 16, 120 + 16), click(256 + 48, 120 + 16), click(320, 312), click(320, 312)}, false),
         teleporter, 1},
    };
    return all;
}

TEST(InputPaths, EveryScreenPlaysWithTheKeyboardAloneAndWithThePointerAlone) {
    for (const Path& p : paths()) {
        SCOPED_TRACE(std::string(p.screen) + (p.keyboard ? ", keyboard alone" : ", pointer alone"));
        headless::reset(4);
        headless::set_frame_budget(3000);
        headless::set_script(p.script);
        int ended = -100;
        try {
            ended = p.run();
        } catch (const headless::FrameBudgetExceeded&) {
            ADD_FAILURE() << "the screen could not be left this way";
        }
        headless::set_script(nullptr);
        EXPECT_EQ(ended, p.expected);
    }
}

}  // namespace
