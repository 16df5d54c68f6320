// Long play: many whole games back to back in one run with nothing carried from one game into
// the next, and a long headless run whose resident memory stays flat.
//
// KELVORA_SOAK_GAMES sets the number of games (20 by default), KELVORA_SOAK_FRAMES the frames of
// the long run (100,000 in an optimised build, 20,000 in a debug or sanitizer build, where a
// frame costs five to ten times as much; scripts/soak runs a million).
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>
#include <cstdio>
#include <cstdlib>

#include "run_support.hpp"
#include "ui/hud.hpp"
#include "world/tiles.hpp"

namespace {

int from_environment(const char* name, int fallback) {
    const char* text = std::getenv(name);
    const int value = text ? std::atoi(text) : 0;
    return value > 0 ? value : fallback;
}

// How a game of the soak is played: its difficulty and whether the player plays to win.
struct Planned {
    int difficulty;
    bool win;
};
constexpr Planned Cycle[] = {
    {1, true}, {0, true}, {2, true}, {1, false}, {0, true}, {2, false}, {1, true}, {0, false}, {2, true}, {1, true},
};

// What a game looks like after its first frame.
struct Start {
    int phase, health, rescued, civilians, invaders_left, invaders_total, area;
    int upgrades, action_points, outcome;
    std::uint64_t terrain;  // the grid's terrain and blocked flags, hashed
    bool operator==(const Start&) const = default;
};

std::uint64_t terrain_hash() {
    std::uint64_t h = 1469598103934665603ull;
    for (const auto& column : world::MapGrid)
        for (const auto& cell : column) h = (h ^ std::uint64_t(cell.terrain * 2 + cell.blocked)) * 1099511628211ull;
    return h;
}

Start start_now() {
    const auto& hero = actors::Hero;
    return {game::GamePhase,    hero.health,         hero.rescued,      world::CiviliansTotal,
            game::InvadersLeft, game::InvadersTotal, game::CurrentArea, hero.has_ice_weapon + hero.has_move_upgrade,
            game::ActionPoints, game::GameOutcome,   terrain_hash()};
}

TEST(Soak, ManyGamesBackToBackEachStartingAfresh) {
    const int games = from_environment("KELVORA_SOAK_GAMES", 20);
    std::vector<Planned> plan;
    for (int i = 0; i < games; ++i) plan.push_back(Cycle[i % std::size(Cycle)]);
    bot::Policy policy;
    for (const auto& p : plan) policy.games.push_back(p.difficulty);

    // A game's start is read in its first frame, while the opening roll's explanation waits
    // for a click over the freshly set-up game; a game that never shows it records its first
    // play frame's state instead, which fails the phase check below.
    std::vector<Start> starts;
    std::uint64_t last_play = ~0ull;
    bool between_games = true;
    runs::Watch watch = [&](bot::Bot& b, int) {
        const bool play = game::PlayFrames != last_play;
        last_play = game::PlayFrames;
        if (b.next_game == 0) return;
        b.policy.right_blocks = b.policy.fight = plan[b.next_game - 1].win;
        if (!play && bot::text_at(2, 464, bot::Amber, 18) == "v0.5b (15/08/2014)") {
            between_games = true;
            return;
        }
        if (between_games && (play || game::GamePhase == game::phase::RollResult)) {
            starts.push_back(start_now());
            between_games = false;
        }
    };
    const bot::Report report = runs::play(31, policy, watch, 400000 * games);
    EXPECT_FALSE(report.budget_exceeded) << "after " << report.frames << " frames";
    ASSERT_EQ(int(starts.size()), games);
    ASSERT_EQ(int(report.endings.size()), games);
    EXPECT_EQ(report.title_menus, games + 1);
    int wins = 0;
    for (int i = 0; i < games; ++i) {
        SCOPED_TRACE("game " + std::to_string(i + 1));
        EXPECT_EQ(report.endings[i], plan[i].win ? "won" : "lost");
        wins += report.endings[i] == "won";
        const Start& s = starts[i];
        EXPECT_EQ(s.phase, game::phase::RollResult);
        EXPECT_EQ(s.outcome, game::outcome::Playing);
        EXPECT_EQ(s.health, 3);
        EXPECT_EQ(s.rescued, 0);
        EXPECT_EQ(s.area, world::Ship);
        EXPECT_EQ(s.upgrades, 0);
        EXPECT_EQ(s.invaders_left, s.invaders_total);
        EXPECT_GE(s.action_points, 1);
        EXPECT_LE(s.action_points, 12);
        // Every game on the same difficulty starts with the same grid and the same counts.
        for (int j = 0; j < i; ++j)
            if (plan[j].difficulty == plan[i].difficulty) {
                EXPECT_EQ(s.terrain, starts[j].terrain) << "barriers or lava left from game " << j + 1;
                EXPECT_EQ(s.civilians, starts[j].civilians);
                EXPECT_EQ(s.invaders_total, starts[j].invaders_total);
                break;
            }
    }
    std::printf("soaked %d games (%d won, %d lost) in %d frames, %llu ms of game time\n", games, wins, games - wins,
                report.frames, (unsigned long long)headless::elapsed_ms());
}

// Resident memory in KB, all of it and the part not backed by files (heap, stack): the second
// and third fields of /proc/self/statm. Read with plain system calls: stdio's first use (its
// buffers, the locale) would itself show as growth between two samples.
struct Resident {
    long all = 0, anonymous = 0;
};
Resident resident_kb() {
    char text[128] = {};
    const int fd = ::open("/proc/self/statm", O_RDONLY);
    if (fd < 0) return {};
    const ssize_t got = ::read(fd, text, sizeof text - 1);
    ::close(fd);
    if (got <= 0) return {};
    long fields[3] = {};
    const char* p = text;
    for (long& field : fields) {
        while (*p == ' ') ++p;
        for (; *p >= '0' && *p <= '9'; ++p) field = field * 10 + (*p - '0');
    }
    const long kb = sysconf(_SC_PAGESIZE) / 1024;
    return {fields[1] * kb, (fields[1] - fields[2]) * kb};
}

// A game left to idle: Scan with the pointer roaming the view and its edges, Move, Attack with
// the cursor keys, the music switched off and on, round and round. No points are spent.
void idle_input(int frame) {
    const int step = frame % 300;
    if (step % 100 == 0) headless::type(step == 0 ? "2" : step == 100 ? "3" : "4");
    if (step == 99) headless::press(platform::scan::M);
    if (step == 101) headless::release(platform::scan::M);
    const int t = frame % 997;
    if (t < 900) headless::move_mouse((t * 7) % 640, (t * 3) % 352);
    else headless::mouse_out();
    if (step > 200 && step % 20 == 0) headless::press(step % 40 ? platform::scan::Right : platform::scan::Down);
    if (step > 200 && step % 20 == 10) {
        headless::release(platform::scan::Right);
        headless::release(platform::scan::Down);
    }
}

// Resident memory from frame 1,000 to the end of the run.
TEST(Soak, ResidentMemoryStaysFlatOverALongRun) {
#ifdef NDEBUG
    const int frames = from_environment("KELVORA_SOAK_FRAMES", 100000);
#else
    const int frames = from_environment("KELVORA_SOAK_FRAMES", 20000);
#endif
    headless::reset(41);
    headless::set_frame_budget(frames + 1000);
    ASSERT_TRUE(game::start_up());
    game::Difficulty = 1;
    // A dialog's frames (the opening roll's explanation) are answered with Space.
    std::uint64_t last_play = 0;
    bool space_down = false;
    headless::set_script([&](int) {
        const bool dialog = game::PlayFrames == last_play;
        last_play = game::PlayFrames;
        if (space_down) headless::release(platform::scan::Space);
        else if (dialog) headless::press(platform::scan::Space);
        space_down = !space_down && dialog;
    });
    game::new_game();
    Resident at_thousand;
    std::vector<int> phases_seen(14, 0);
    for (int frame = 0; frame < frames; ++frame) {
        idle_input(frame);
        try {
            game::run_frame();
        } catch (const headless::FrameBudgetExceeded&) {
            FAIL() << "frame budget passed at frame " << frame << ", host frame " << headless::frame();
        }
        phases_seen[game::GamePhase] = 1;
        // The test host keeps every sound call; that record is ours, not the game's.
        headless::clear_sound_calls();
        if (frame == 1000) at_thousand = resident_kb();
        ASSERT_EQ(game::GameOutcome, game::outcome::Playing) << "at frame " << frame;
    }
    headless::set_script(nullptr);
    const Resident at_end = resident_kb();
    std::printf(
        "resident memory: %ld KB at frame 1,000, %ld KB at frame %d (%+ld KB); not file-backed: "
        "%ld KB, %ld KB (%+ld KB)\n",
        at_thousand.all, at_end.all, frames, at_end.all - at_thousand.all, at_thousand.anonymous, at_end.anonymous,
        at_end.anonymous - at_thousand.anonymous);
    EXPECT_GT(at_thousand.all, 0);
    EXPECT_LT(at_end.all - at_thousand.all, 256);
    EXPECT_LT(at_end.anonymous - at_thousand.anonymous, 256);
    EXPECT_TRUE(phases_seen[game::phase::Scan] && phases_seen[game::phase::Move] && phases_seen[game::phase::Attack]);
}

}  // namespace
