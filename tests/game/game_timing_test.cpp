// The game's pace under the headless host: whole scripted games take the same frames, the same
// presents and the same timed waits, one by one, whatever the hosts do to save work while waiting.
#include <gtest/gtest.h>

#include "player_bot.hpp"

namespace {

struct TimedGame {
    const char* name;
    unsigned seed;
    std::vector<int> games;  // difficulties, in order
    bool right_blocks;
    bool fight;
    // Figures of the game as it was before the hosts learnt to sleep through still screens.
    int frames;
    int frames_shown;
    std::uint64_t slept_ms;
    std::uint64_t waits_digest;  // FNV-1a over every wait's length in ms, in order
};

// name, seed, games, right blocks, fight, frames, presents, virtual ms slept, digest of the waits
const TimedGame TimedGames[] = {
    {"easy win", 11, {0}, true, true, 4349, 4195, 43490, 0x90f3a8128d95020f},
    {"normal win", 12, {1}, true, true, 6047, 5811, 60470, 0xd73d14a0ab59e88f},
    {"hard win, then easy", 13, {2, 0}, true, true, 10440, 10053, 104400, 0xf8acedff169e8d25},
    {"walking into invaders loses", 14, {1}, false, false, 359, 335, 3590, 0x0bf1a849ee1c528f},
};

struct Pace {
    int frames = 0;
    int frames_shown = 0;
    std::uint64_t slept_ms = 0;
    std::uint64_t digest = 14695981039346656037ull;
};

Pace pace_of(const TimedGame& g) {
    bot::Policy policy;
    policy.games = g.games;
    policy.right_blocks = g.right_blocks;
    policy.fight = g.fight;
    Pace pace;
    std::uint64_t before = 0;
    // The watch runs once at the end of every wait: the clock's step is that wait's length.
    const bot::Watch watch = [&](bot::Bot&, int) {
        const std::uint64_t now = headless::elapsed_ms();
        for (std::uint64_t left = now - before, k = 0; k < 8; ++k, left >>= 8)
            pace.digest = (pace.digest ^ (left & 0xFF)) * 1099511628211ull;
        before = now;
    };
    const bot::Report report = bot::play_watched(g.seed, policy, watch, 400000, "");
    EXPECT_FALSE(report.budget_exceeded);
    pace.frames = headless::frame();
    pace.frames_shown = headless::frames_shown();
    pace.slept_ms = headless::elapsed_ms();
    return pace;
}

TEST(GameTiming, WholeGamesKeepTheirFramesAndEveryWait) {
    for (const auto& g : TimedGames) {
        SCOPED_TRACE(g.name);
        const Pace pace = pace_of(g);
        EXPECT_EQ(pace.frames, g.frames);
        EXPECT_EQ(pace.frames_shown, g.frames_shown);
        EXPECT_EQ(pace.slept_ms, g.slept_ms);
        EXPECT_EQ(pace.digest, g.waits_digest);
    }
}

}  // namespace
