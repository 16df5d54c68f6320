// A duel in the real window: Alt+Enter while an answer is being typed switches fullscreen and
// does not submit the answer; Enter then does.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

#include "actors/enemies.hpp"
#include "challenges/duels.hpp"
#include "hosts/sdl.hpp"
#include "platform/graphics.hpp"
#include "platform/input.hpp"
#include "platform/window_mode.hpp"
#include "support/command_output.hpp"

using namespace platform;
using namespace hosts;

namespace {

void pause_ms(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

}  // namespace

TEST(DuelWindow, AltEnterSwitchesFullscreenAndDoesNotSubmitTheAnswer) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display (DISPLAY is unset)";
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    install_sdl_host();
    set_window_title("Kelvora duel test");
    set_window_mode({false, 1});
    ASSERT_TRUE(open_screen());
    // The window is mapped a moment after it opens.
    std::string id;
    for (int i = 0; i < 50 && id.empty(); ++i) {
        sleep_ms(100, SleepKind::Hard);
        id = support::command_output("xdotool search --onlyvisible --name 'Kelvora duel test' 2>/dev/null | head -n 1");
    }
    ASSERT_FALSE(id.empty()) << "the window was not found by its title";

    std::atomic<bool> returned{false};
    std::atomic<bool> ended_early{false};
    // The player, from the X server's side, while the duel runs on this thread.
    std::thread player([&] {
        pause_ms(400);
        support::command_output("xdotool windowfocus --sync " + id + " 2>/dev/null; xdotool type 12");
        pause_ms(200);
        support::command_output("xdotool keydown alt keydown Return");
        pause_ms(150);
        support::command_output("xdotool keyup Return keyup alt");
        pause_ms(400);
        // Enter now submits the answer and the duel waits on its result for a click or a key.
        // Had Alt+Enter submitted it, this Enter would end that wait and the duel.
        support::command_output("xdotool key Return");
        pause_ms(600);
        ended_early = returned.load();
        for (int i = 0; i < 40 && !returned; ++i) {
            support::command_output("xdotool key space");
            pause_ms(150);
        }
    });
    actors::Enemy jelly;
    jelly.kind = 0;
    challenges::player_attack_duel(jelly, 0, {});
    returned = true;
    player.join();
    EXPECT_FALSE(ended_early) << "Alt+Enter submitted the answer";
    EXPECT_TRUE(sdl_window_fullscreen()) << "Alt+Enter did not switch to fullscreen";
    EXPECT_TRUE(window_mode().fullscreen);
}
