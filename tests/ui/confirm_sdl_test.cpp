// The Yes/No dialog in a real window: instant taps, pressed and let go between two of the
// dialog's polls, are never lost, wherever in the dialog's frame they fall.
#include <SDL.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <random>
#include <thread>

#include "hosts/sdl.hpp"
#include "platform/input.hpp"
#include "ui/widgets.hpp"

using namespace platform;
using namespace hosts;

namespace {

void push_key(SDL_Scancode code, bool down) {
    SDL_Event event{};
    event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    event.key.windowID = sdl_window_id();
    event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    event.key.keysym.scancode = code;
    event.key.keysym.sym = SDL_GetKeyFromScancode(code);
    SDL_PushEvent(&event);
}

}  // namespace

TEST(ConfirmInAWindow, InstantTapsAreNeverLost) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display (DISPLAY is unset)";
    install_sdl_host();
    set_window_title("Kelvora confirm test");
    ASSERT_TRUE(open_screen());
    for (int t = 0; t < 30; ++t) sleep_ms(10, SleepKind::Hard);

    constexpr int Taps = 40;
    std::mt19937 random(13);
    int lost = 0;
    for (int tap = 0; tap < Taps; ++tap) {
        const bool yes = tap % 2 == 0;
        const SDL_Scancode code = yes ? SDL_SCANCODE_Y : SDL_SCANCODE_N;
        const int delay_us = int(random() % 30000) + 20000;  // anywhere in the dialog's frames
        std::atomic<bool> answered{false};
        std::atomic<bool> fallback{false};
        std::thread tapper([&] {
            std::this_thread::sleep_for(std::chrono::microseconds(delay_us));
            push_key(code, true);  // down and up at once: no poll can fall between them
            push_key(code, false);
            // A lost tap leaves the dialog open: a held key then closes it, and the tap counts lost.
            for (int t = 0; t < 100 && !answered; ++t) std::this_thread::sleep_for(std::chrono::milliseconds(10));
            if (answered) return;
            fallback = true;
            push_key(code, true);
            std::this_thread::sleep_for(std::chrono::milliseconds(150));
            push_key(code, false);
        });
        const int answer = ui::confirm("Exit the game?");
        answered = true;
        tapper.join();
        EXPECT_EQ(answer, yes ? 1 : 0) << "tap " << tap;
        if (fallback) ++lost;
        for (int t = 0; t < 3; ++t) sleep_ms(10, SleepKind::Hard);
        while (!read_key().empty()) {}
    }
    EXPECT_EQ(lost, 0) << lost << " of " << Taps << " instant taps were lost";
}

// A panel waiting for a click sleeps until input comes: a tap alone (no event after it) must still
// close it, on the release the frame after the press.
TEST(ConfirmInAWindow, APanelSleepingUntilInputClosesOnATapAlone) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display (DISPLAY is unset)";
    install_sdl_host();
    set_window_title("Kelvora wait test");
    ASSERT_TRUE(open_screen());
    for (int t = 0; t < 30; ++t) sleep_ms(10, SleepKind::Hard);

    constexpr int Taps = 12;
    std::mt19937 random(17);
    int lost = 0;
    for (int tap = 0; tap < Taps; ++tap) {
        const SDL_Scancode code = tap % 2 == 0 ? SDL_SCANCODE_SPACE : SDL_SCANCODE_RETURN;
        const int delay_us = int(random() % 30000) + 20000;
        std::atomic<bool> answered{false};
        std::atomic<bool> woken{false};
        std::thread tapper([&] {
            std::this_thread::sleep_for(std::chrono::microseconds(delay_us));
            push_key(code, true);
            push_key(code, false);
            // A panel still asleep after a second waits for more input: a key it ignores wakes it.
            for (int t = 0; t < 100 && !answered; ++t) std::this_thread::sleep_for(std::chrono::milliseconds(10));
            if (answered) return;
            woken = true;
            push_key(SDL_SCANCODE_Q, true);
            push_key(SDL_SCANCODE_Q, false);
        });
        ui::wait_for_click();
        answered = true;
        tapper.join();
        if (woken) ++lost;
        for (int t = 0; t < 3; ++t) sleep_ms(10, SleepKind::Hard);
        while (!read_key().empty()) {}
    }
    EXPECT_EQ(lost, 0) << lost << " of " << Taps << " taps closed the panel only with more input";
}
