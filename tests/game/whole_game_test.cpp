// Whole games on the shipped data, from the title menu to the ending and back: a script, a
// seed, an expected outcome.
#include <gtest/gtest.h>

#include "player_bot.hpp"

namespace {

struct WholeGame {
    const char* name;
    unsigned seed;
    std::vector<int> games;  // difficulties, in order
    bool right_blocks;
    bool fight;
    std::vector<std::string> endings;
};

const WholeGame WholeGames[] = {
    {"easy win", 11, {0}, true, true, {"won"}},
    {"normal win", 12, {1}, true, true, {"won"}},
    {"hard win", 13, {2}, true, true, {"won"}},
    {"walking into invaders, failing every block, loses", 14, {1}, false, false, {"lost"}},
};

TEST(WholeGame, PlaysToTheExpectedEnding) {
    for (const auto& g : WholeGames) {
        SCOPED_TRACE(g.name);
        bot::Policy policy;
        policy.games = g.games;
        policy.right_blocks = g.right_blocks;
        policy.fight = g.fight;
        const bot::Report report = bot::play(g.seed, policy);
        EXPECT_FALSE(report.budget_exceeded) << "after " << report.frames << " frames";
        EXPECT_EQ(report.endings, g.endings);
        // Back on the title menu after the game, where the script chose "Quit Game!".
        EXPECT_EQ(report.title_menus, 2);
    }
}

}  // namespace
