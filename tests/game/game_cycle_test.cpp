// The title cycle around the games: quitting, the close box, the intro, the music switch and the
// screenshot.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "formats/bmp.hpp"
#include "game_fixture.hpp"

namespace {

using fixture::Game;
using namespace game;

// A policy that plays nothing: after `after` frames of each game it runs `act` once.
bot::Policy injecting(std::vector<int> games, int after, std::function<void()> act) {
    bot::Policy p;
    p.games = std::move(games);
    p.override_frame = [after, act](int frame) {
        if (frame == after) act();
        return true;
    };
    return p;
}

TEST(Cycle, EscapeAnsweredYesReturnsToTheTitleMenu) {
    auto policy = injecting({1, 0}, 20, [] { headless::press(platform::scan::Escape); });
    // The escape key goes up again on the next frame through the script's own queue.
    auto inner = policy.override_frame;
    policy.override_frame = [inner](int frame) {
        if (platform::key_down(platform::scan::Escape)) headless::release(platform::scan::Escape);
        return inner(frame);
    };
    const bot::Report r = bot::play(3, policy, 20000);
    EXPECT_FALSE(r.budget_exceeded);
    EXPECT_EQ(r.confirms, (std::vector<std::string>{"Quit this game?", "Quit this game?"}));
    EXPECT_TRUE(r.endings.empty());
    EXPECT_EQ(r.title_menus, 3);
    // The intro before the first game of the run only.
    EXPECT_EQ(r.intro_after_title, (std::vector<bool>{true, false, false}));
    // The title menu's own effect reaches the samples through the hook start-up fills in.
    const auto played = Game::samples_played();
    ASSERT_FALSE(played.empty());
    EXPECT_EQ(played.front(), "snd/0.mp3");
}

TEST(Cycle, EscapeAnsweredNoChangesNothing) {
    Game g;
    g.to_scan();
    ActionPoints = 5;
    g.type("3");
    g.tap(platform::scan::Right);
    const auto hero = actors::Hero;
    const auto roster = actors::EnemyRoster;
    const int points = ActionPoints, phase_before = GamePhase;
    g.b.policy.yes = [](const std::string&) { return false; };
    g.tap(platform::scan::Escape);
    g.frames(3);
    EXPECT_EQ(g.b.report.confirms, std::vector<std::string>{"Quit this game?"});
    EXPECT_EQ(GameOutcome, outcome::Playing);
    EXPECT_EQ(GamePhase, phase_before);
    EXPECT_EQ(ActionPoints, points);
    EXPECT_EQ(std::memcmp(&actors::Hero, &hero, sizeof hero), 0);
    EXPECT_EQ(std::memcmp(actors::EnemyRoster.data(), roster.data(), sizeof roster), 0);
}

TEST(Cycle, CloseBoxAnsweredYesEndsTheProgramAfterTheGame) {
    struct Case {
        bool yes;
        int title_menus;
    } cases[] = {{true, 1}, {false, 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.yes);
        auto policy = injecting({1}, 15, [] { headless::close_window(); });
        policy.yes = [c](const std::string& m) { return m == "Exit the game?" ? c.yes : true; };
        if (!c.yes) {
            // Answered No, the game goes on; the script then leaves it with Escape.
            auto inner = policy.override_frame;
            policy.override_frame = [inner](int frame) {
                if (frame == 40) headless::press(platform::scan::Escape);
                if (frame == 41) headless::release(platform::scan::Escape);
                return inner(frame);
            };
        }
        const bot::Report r = bot::play(5, policy, 20000);
        EXPECT_FALSE(r.budget_exceeded);
        EXPECT_EQ(r.confirms.front(), "Exit the game?");
        EXPECT_TRUE(r.endings.empty());
        EXPECT_EQ(r.title_menus, c.title_menus);
        EXPECT_EQ(ExitRequested, c.yes ? 1 : 0);
    }
}

TEST(Cycle, MusicSwitchAndTheTitleKeepsItStopped) {
    // M in the first game stops the song; the title pass before the second game stops it again;
    // M in the second game starts it.
    auto policy = injecting({1, 1}, 10, [] { headless::press(platform::scan::M); });
    auto inner = policy.override_frame;
    policy.override_frame = [inner](int frame) {
        if (platform::key_down(platform::scan::M)) headless::release(platform::scan::M);
        if (frame == 30) headless::press(platform::scan::Escape);
        if (frame == 31) headless::release(platform::scan::Escape);
        return inner(frame);
    };
    headless::reset(9);
    const bot::Report r = bot::play(9, policy, 20000);
    EXPECT_FALSE(r.budget_exceeded);
    std::vector<std::string> music;
    for (const auto& call : headless::sound_calls())
        if (call.call == "play_song" || call.call == "stop_songs") music.push_back(call.call);
    EXPECT_EQ(music, (std::vector<std::string>{"play_song", "stop_songs", "stop_songs", "play_song"}));
    EXPECT_EQ(MusicOn, 1);
}

std::vector<std::uint8_t> read_file(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(Screenshot, LowerCaseSWritesTheFrameUpperCaseNothing) {
    const std::filesystem::path folder = std::filesystem::path(KELVORA_BINARY_DIR) / "screenshot_test";
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    Game g;
    g.to_scan();
    headless::set_program_folder(folder.string() + "/");
    g.type("S");
    EXPECT_FALSE(std::filesystem::exists(folder / "screen.bmp"));
    g.type("s");
    ASSERT_TRUE(std::filesystem::exists(folder / "screen.bmp"));
    const auto bytes = read_file(folder / "screen.bmp");
    platform::Image shot;
    ASSERT_TRUE(formats::decode_bmp(bytes.data(), bytes.size(), shot));
    ASSERT_EQ(shot.width, 640);
    ASSERT_EQ(shot.height, 480);
    const auto& frame = headless::shown_frame();
    int differing = 0;
    for (std::size_t i = 0; i < frame.size(); ++i) differing += (shot.pixels[i] & 0xFFFFFF) != (frame[i] & 0xFFFFFF);
    EXPECT_EQ(differing, 0);
    // A second "s" replaces the file.
    ActionPoints = 3;
    g.frames(2);
    g.type("s");
    EXPECT_NE(read_file(folder / "screen.bmp"), bytes);
}

TEST(Screenshot, AFolderThatCannotBeWrittenLosesOnlyTheShot) {
    Game g;
    g.to_scan();
    headless::set_program_folder((std::filesystem::path(KELVORA_BINARY_DIR) / "no" / "such" / "folder/").string());
    const int frames_before = headless::frames_shown();
    g.type("s");
    g.frames(3);
    EXPECT_EQ(GameOutcome, outcome::Playing);
    EXPECT_EQ(headless::frames_shown(), frames_before + 4);
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(KELVORA_BINARY_DIR) / "no"));
}

}  // namespace
