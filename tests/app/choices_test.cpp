// The player's choices: made at start (option over settings over default), changed by the
// title's G and the Practice page and kept in the settings, lent to a mission's game alone; and
// the other things the game asks the shell to keep (the music, the mission and the player).
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "app/launch.hpp"
#include "app/options.hpp"
#include "app/settings.hpp"
#include "game/choices.hpp"
#include "game/game_cycle.hpp"
#include "game/game_state.hpp"
#include "game/player_bot.hpp"
#include "game/practice_play.hpp"
#include "game/startup.hpp"
#include "platform/host.hpp"
#include "platform/speech.hpp"
#include "platform/window_mode.hpp"
#include "support/headless.hpp"
#include "support/scratch_folder.hpp"
#include "ui/language.hpp"

namespace {

using support::write_text;

// A run's start in a scratch home: its settings file, and the shell's keepers installed.
class ShellStart : public ::testing::Test {
  protected:
    void SetUp() override {
        scratch.become_home();
        path = app::settings_path();
        game::reset_practice();
    }
    void TearDown() override {
        app::use_settings_file("");
        game::start_with_choices({});
        game::set_choices_keeper(nullptr);
        game::set_music_keeper(nullptr);
        game::set_practice_keeper(nullptr);
        platform::set_fullscreen_listener(nullptr);
        platform::set_window_mode({});
        game::reset_practice();
        headless::set_script(nullptr);
    }
    void start(const app::Options& options = {}) {
        game::StartChoices choices;
        ASSERT_EQ(app::prepare_start(options, choices), "");
    }
    app::Settings kept() const { return app::load_settings(path).settings; }
    support::ScratchFolder scratch;
    std::string path;
};

TEST_F(ShellStart, GuidedPlayComesFromTheCommandLineOverTheSettingsFile) {
    struct Case {
        const char* file;  // settings.toml, nullptr for none
        bool command_line, guided;
    };
    const Case cases[] = {
        {nullptr, false, false},
        {nullptr, true, true},
        {"guided = true\n", false, true},
        {"guided = false\n", true, true},
        {"guided = \"yes\"\n", false, false},  // the wrong kind keeps the default
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file ? c.file : "no file");
        std::filesystem::remove(path);
        if (c.file) write_text(path, c.file);
        app::Options options;
        options.guided = c.command_line;
        start(options);
        EXPECT_EQ(game::choices().guided, c.guided);
        EXPECT_EQ(game::own_choices().guided, c.guided);
        // What the file keeps for the next run is the file's choice, never the command line's.
        app::save_current_settings();
        const bool file_says = c.file && std::string_view(c.file) == "guided = true\n";
        EXPECT_EQ(kept().guided, file_says);
    }
    const std::string_view guided[] = {"--guided"}, scale[] = {"--scale", "2"};
    EXPECT_TRUE(app::parse_options(guided).options.guided);
    EXPECT_FALSE(app::parse_options(scale).options.guided);
    EXPECT_NE(app::help_text("kelvora").find("--guided"), std::string::npos);
    EXPECT_NE(app::settings_text(app::Settings{.guided = true}).find("guided = true"), std::string::npos);
}

// The language: the command line over the settings over the desktop's; an unknown code is one
// line on stderr and English; the Practice page's choice is kept, the desktop's never written.
TEST_F(ShellStart, TheLanguageComesFromTheCommandLineOverTheSettingsOverTheDesktop) {
    struct Case {
        const char* file;  // settings.toml, nullptr for none
        const char* option;
        const char* desktop;
        std::string_view in_force;
        bool complaint;  // a line on stderr
    };
    const Case cases[] = {
        {nullptr, "", "en", "en", false},
        {nullptr, "", "de", "de", false},
        {"language = \"uk\"\n", "", "de", "uk", false},
        {"language = \"uk\"\n", "fr", "de", "fr", false},
        {nullptr, "pt_BR", "de", "pt-BR", false},
        {nullptr, "xx", "de", "en", true},
        {"language = \"klingon\"\n", "", "pl", "en", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.file ? c.file : "no file") + " --lang " + c.option + " desktop " + c.desktop);
        std::filesystem::remove(path);
        if (c.file) write_text(path, c.file);
        app::Options options;
        options.language = c.option;
        options.data_folder = KELVORA_PROGRAM_DIR;  // where the catalogues are
        testing::internal::CaptureStderr();
        game::StartChoices choices;
        ASSERT_EQ(app::prepare_start(options, choices, c.desktop), "");
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_EQ(game::choices().language, c.in_force);
        EXPECT_EQ(ui::language_in_force(), c.in_force);
        EXPECT_EQ(!said.empty(), c.complaint) << said;
        if (c.complaint) EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
        app::save_current_settings();
        // The file keeps what it had: the desktop's language or the option's is never written.
        const std::string file = c.file ? c.file : "";
        const std::size_t open = file.find('"');
        EXPECT_EQ(kept().language, open == std::string::npos ? "" : file.substr(open + 1, file.rfind('"') - open - 1));
    }
    // Chosen on the Practice page: kept, and the next run follows it over the desktop.
    std::filesystem::remove(path);
    game::StartChoices choices;
    app::Options options;
    options.data_folder = KELVORA_PROGRAM_DIR;
    ASSERT_EQ(app::prepare_start(options, choices, "de"), "");
    std::string why;
    ASSERT_TRUE(game::choose_language("pl", why)) << why;
    EXPECT_EQ(kept().language, "pl");
    ASSERT_EQ(app::prepare_start(options, choices, "de"), "");
    EXPECT_EQ(ui::language_in_force(), "pl");
    ui::use_language("en", why);
    platform::set_data_folder("");
}

// Reading aloud: option over settings over off, switched on the Practice page and kept; the voice
// follows the choice in force.
TEST_F(ShellStart, ReadAloudComesFromTheCommandLineOverTheSettingsAndThePracticePageSwitchesIt) {
    struct Case {
        const char* file;  // settings.toml, nullptr for none
        bool command_line, read_aloud;
    };
    const Case cases[] = {
        {nullptr, false, false},
        {nullptr, true, true},
        {"read_aloud = true\n", false, true},
        {"read_aloud = false\n", true, true},
        {"read_aloud = 1\n", false, false},  // the wrong kind keeps the default
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file ? c.file : "no file");
        std::filesystem::remove(path);
        if (c.file) write_text(path, c.file);
        app::Options options;
        options.read_aloud = c.command_line;
        start(options);
        EXPECT_EQ(game::choices().read_aloud, c.read_aloud);
        EXPECT_EQ(platform::speech_on(), c.read_aloud);
        EXPECT_FALSE(game::choices().guided) << "reading aloud does not bring guided play";
    }
    const std::string_view read_aloud[] = {"--read-aloud"};
    EXPECT_TRUE(app::parse_options(read_aloud).options.read_aloud);
    EXPECT_NE(app::help_text("kelvora").find("--read-aloud"), std::string::npos);

    std::filesystem::remove(path);
    start();
    auto row = [] {
        for (game::PracticeRow& r : game::practice_rows())
            if (bot::starts_with(r.label, "Read aloud: ")) return r;
        return game::PracticeRow{};
    };
    EXPECT_EQ(row().label, "Read aloud: off");
    EXPECT_FALSE(row().choose()) << "the page stays open";
    EXPECT_TRUE(game::choices().read_aloud);
    EXPECT_TRUE(platform::speech_on());
    EXPECT_TRUE(kept().read_aloud);
    EXPECT_EQ(row().label, "Read aloud: on");
    row().choose();
    EXPECT_FALSE(platform::speech_on());
    EXPECT_FALSE(kept().read_aloud);
    // Guided play, switched on, leaves reading aloud as the player chose it.
    game::choose_guided_play(true);
    EXPECT_FALSE(game::choices().read_aloud);
}

// Ticks and crosses: the option or the settings switch them on, the Practice page's row switches
// them and keeps them.
TEST_F(ShellStart, TicksAndCrossesComeFromTheCommandLineOrTheSettingsAndThePracticePageSwitchesThem) {
    const std::string_view marks[] = {"--marks"};
    EXPECT_TRUE(app::parse_options(marks).options.marks);
    write_text(path, "marks = true\n");
    start();
    EXPECT_TRUE(game::choices().marks);
    std::filesystem::remove(path);
    start(app::parse_options(marks).options);
    EXPECT_TRUE(game::choices().marks);
    start();
    EXPECT_FALSE(game::choices().marks);
    auto row = [] {
        for (game::PracticeRow& r : game::practice_rows())
            if (bot::starts_with(r.label, "Ticks and crosses: ")) return r;
        return game::PracticeRow{};
    };
    EXPECT_EQ(row().label, "Ticks and crosses: off");
    EXPECT_FALSE(row().choose());
    EXPECT_TRUE(game::choices().marks);
    EXPECT_TRUE(kept().marks);
    EXPECT_EQ(row().label, "Ticks and crosses: on");
}

// The pads on the screen: a mouse alone needs them before any touch, so the Practice page's row
// shows them from the start, kept for the next run, and switches them off again.
TEST_F(ShellStart, ThePracticePageShowsThePadsForAMouseAloneAndKeepsTheChoice) {
    start();
    EXPECT_FALSE(game::choices().touch_pad);
    auto row = [] {
        for (game::PracticeRow& r : game::practice_rows())
            if (bot::starts_with(r.label, "Pads on the screen: ")) return r;
        return game::PracticeRow{};
    };
    EXPECT_EQ(row().label, "Pads on the screen: off");
    EXPECT_FALSE(row().choose()) << "the page stays open";
    EXPECT_TRUE(game::choices().touch_pad);
    EXPECT_TRUE(kept().touch_pad);
    EXPECT_EQ(row().label, "Pads on the screen: on");
    start();
    EXPECT_TRUE(game::choices().touch_pad) << "kept for the next run";
    row().choose();
    EXPECT_FALSE(game::choices().touch_pad);
    EXPECT_FALSE(kept().touch_pad);
}

// The Practice page has a row for guided play beside the player; a mission may ask for guided
// play, for its own game only, and never into the next one.
TEST_F(ShellStart, ThePracticePageSwitchesGuidedPlayAndAMissionLendsIt) {
    start();
    auto guided_row = [] {
        for (game::PracticeRow& row : game::practice_rows())
            if (bot::starts_with(row.label, "Guided play: ")) return row;
        return game::PracticeRow{};
    };
    EXPECT_EQ(game::practice_rows()[1].label, "Guided play: off") << "next to the player";
    EXPECT_FALSE(guided_row().choose()) << "the page stays open";
    EXPECT_TRUE(game::choices().guided);
    EXPECT_TRUE(kept().guided);
    EXPECT_EQ(guided_row().label, "Guided play: on");
    guided_row().choose();
    EXPECT_FALSE(game::choices().guided);
    EXPECT_FALSE(kept().guided);
    const std::vector<game::PracticeRow> rows = game::practice_rows();
    ASSERT_GE(rows.size(), 2u);
    EXPECT_EQ(rows[rows.size() - 2].label, "How to play") << "just above Back to the title";
    headless::reset(2);
    headless::set_frame_budget(200);
    std::string page_title;
    headless::set_script([&page_title](int frame) {
        if (frame == 1) page_title = bot::text_at(18, 9, bot::Amber, 30);
        if (frame == 2) headless::press(platform::scan::Escape);
        if (frame == 3) headless::release(platform::scan::Escape);
    });
    EXPECT_FALSE(rows[rows.size() - 2].choose()) << "back to the Practice page afterwards";
    headless::set_script(nullptr);
    EXPECT_EQ(page_title, "How to play (page 1 of 2)");

    const std::string file = scratch / "guided-mission.toml";
    write_text(file, "name = \"Guided sums\"\nguided = true\n");
    game::choose_practice(file, "");
    ASSERT_EQ(game::practice_title_line(), "Mission: Guided sums");
    game::begin_practice_game(0);
    EXPECT_TRUE(game::choices().guided) << "the mission's game is guided";
    EXPECT_FALSE(game::own_choices().guided) << "and the player's own choice is kept as it was";
    EXPECT_FALSE(kept().guided);
    EXPECT_EQ(game::practice_rows()[1].label, "Guided play: off") << "the page shows the player's own choice";
    game::end_practice_game(game::outcome::Quit, false);
    EXPECT_FALSE(game::choices().guided);

    // A game that never reached its end (the process stopped, a test bailed out) cannot hand its
    // mission's guided play to the next game: every game's start sets it anew.
    game::begin_practice_game(0);
    ASSERT_TRUE(game::choices().guided);
    for (game::PracticeRow& row : game::practice_rows())
        if (row.label == "Standard game") row.choose();
    EXPECT_EQ(game::practice_title_line(), "");
    game::begin_practice_game(0);
    EXPECT_FALSE(game::choices().guided) << "the standard game after a guided mission's unfinished one";
    game::end_practice_game(game::outcome::Quit, false);
}

// G on the title menu switches guided play, and the game keeps the choice in its settings.
TEST_F(ShellStart, TheTitleSwitchIsKept) {
    start();
    headless::reset(3);
    headless::set_frame_budget(5000);
    ASSERT_TRUE(game::start_up());
    for (const bool expected : {true, false}) {
        headless::set_script([expected](int frame) {
            if (frame % 60 == 10) headless::press(platform::scan::G);
            if (frame % 60 == 12) headless::release(platform::scan::G);
            if (frame % 60 == 20) {
                EXPECT_EQ(bot::text_at(434, 448, bot::Amber, 17) == "G: guided play on", expected);
                headless::press(platform::scan::Escape);
            }
        });
        game::title_cycle();
        headless::release(platform::scan::Escape);
        EXPECT_EQ(game::choices().guided, expected);
        EXPECT_EQ(kept().guided, expected);
    }
}

// What else the player changes in the game is kept for the next run: the music (M) and the
// mission and player chosen on the Practice page, which the next run then starts with.
TEST_F(ShellStart, TheMusicAndThePracticeChoicesAreKept) {
    start();
    headless::reset(4);
    ASSERT_TRUE(game::start_up());
    game::switch_music();
    EXPECT_FALSE(kept().music);
    game::switch_music();
    EXPECT_TRUE(kept().music);

    write_text(scratch / "home/.local/share/kelvora/missions/tables.toml", "name = \"Tables of two\"\n");
    bool listed = false;
    for (game::PracticeRow& row : game::practice_rows())
        if (row.label == "Mission: Tables of two") listed = true, row.choose();
    ASSERT_TRUE(listed);
    EXPECT_NE(kept().last_mission.find("tables.toml"), std::string::npos) << kept().last_mission;
    for (game::PracticeRow& row : game::practice_rows())
        if (row.label == "Standard game") row.choose();
    EXPECT_EQ(kept().last_mission, "");
}

// With no shell (as in the game's own tests) a change is made and nothing is written.
TEST_F(ShellStart, WithoutTheShellNothingIsKept) {
    game::start_with_choices({});
    game::choose_guided_play(true);
    EXPECT_TRUE(game::choices().guided);
    EXPECT_FALSE(std::filesystem::exists(path));
}

}  // namespace

// The duels' number pad: from the command line or the settings file, or by itself from the first
// finger on the frame (a mouse or the keys never bring it); the touch is not kept for the next run.
TEST_F(ShellStart, TheNumberPadComesWithTheChoiceOrTheFirstTouch) {
    struct Case {
        const char* file;  // settings.toml, nullptr for none
        bool command_line, touch, pad;
    };
    const Case cases[] = {
        {nullptr, false, false, false},
        {nullptr, true, false, true},
        {"touch_pad = true\n", false, false, true},
        {nullptr, false, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.file ? c.file : "no file") + (c.command_line ? " --touch-pad" : "") +
                     (c.touch ? " touched" : ""));
        headless::reset();
        std::filesystem::remove(path);
        if (c.file) write_text(path, c.file);
        app::Options options;
        options.touch_pad = c.command_line;
        start(options);
        headless::move_mouse(100, 100);
        headless::set_buttons(1);
        headless::press(platform::scan::Enter);
        if (c.touch) headless::finger_down(1, 100, 100);
        EXPECT_EQ(game::choices().touch_pad, c.pad);
        app::save_current_settings();
        EXPECT_EQ(kept().touch_pad, c.file != nullptr);
    }
    const std::string_view pad[] = {"--touch-pad"};
    EXPECT_TRUE(app::parse_options(pad).options.touch_pad);
}
