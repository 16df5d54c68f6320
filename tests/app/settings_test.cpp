// settings.toml: where it lives, what it keeps, a broken file kept aside, and the start it gives.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <string>

#include <toml++/toml.h>

#include "app/launch.hpp"
#include "app/settings.hpp"
#include "platform/host.hpp"
#include "platform/window_mode.hpp"
#include "support/scratch_folder.hpp"

using namespace app;
using support::read_text;
using support::write_text;

namespace {

class SettingsFile : public ::testing::Test {
  protected:
    void SetUp() override {
        scratch.become_home();
        path = settings_path();
    }
    void TearDown() override {
        use_settings_file("");
        platform::set_data_folder("");
        platform::set_window_mode({});
        platform::set_fullscreen_listener(nullptr);
    }
    support::ScratchFolder scratch;
    std::string path;
};

}  // namespace

TEST_F(SettingsFile, LivesInTheConfigHomeOrUnderHome) {
    EXPECT_EQ(path, scratch / "home/.config/kelvora/settings.toml");
    unsetenv("XDG_CONFIG_HOME");
    EXPECT_EQ(settings_path(), scratch / "home/.config/kelvora/settings.toml");
    setenv("XDG_CONFIG_HOME", "relative/is/ignored", 1);
    EXPECT_EQ(settings_path(), scratch / "home/.config/kelvora/settings.toml");
    unsetenv("HOME");
    unsetenv("XDG_CONFIG_HOME");
    EXPECT_EQ(settings_path(), "");
}

TEST_F(SettingsFile, MissingGivesTheDefaultsQuietlyAndWritesNothing) {
    const SettingsLoad load = load_settings(path);
    EXPECT_EQ(load.settings, Settings{});
    EXPECT_TRUE(load.settings.music);
    EXPECT_FALSE(load.settings.fullscreen);
    EXPECT_TRUE(load.problems.empty());
    EXPECT_FALSE(std::filesystem::exists(scratch / "home/.config/kelvora"));
}

TEST_F(SettingsFile, WhatIsSavedIsReadBackAndTheFileIsTomlTheyCanEdit) {
    for (const Settings& settings :
         {// The last player in their own letters.
          Settings{true, true, false, {}, "Оля"}, Settings{true, true, false, {}, "Zoë"},
          Settings{true, true, false, {}, "李明"}, Settings{false, true, {}, {}}, Settings{true, false, {}, {}},
          Settings{false, false, {}, {}}}) {
        ASSERT_EQ(save_settings(path, settings), "");
        const SettingsLoad load = load_settings(path);
        EXPECT_EQ(load.settings, settings);
        EXPECT_TRUE(load.problems.empty());
    }
    const std::string text = read_text(path);
    EXPECT_NE(text.find("music = false"), std::string::npos) << text;
    EXPECT_NE(text.find("fullscreen = false"), std::string::npos) << text;
    // Hand-written, with comments and keys of a later version.
    write_text(path, "# mine\nfullscreen = true # big\nmusic = false\nsomething_new = 3\n");
    const SettingsLoad load = load_settings(path);
    EXPECT_EQ(load.settings, (Settings{false, true, {}, {}}));
    EXPECT_TRUE(load.problems.empty());
    // No temporary file is left behind.
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(scratch / "home/.config/kelvora")) {
        ++files;
        EXPECT_EQ(entry.path().filename(), "settings.toml");
    }
    EXPECT_EQ(files, 1);
}

// The game writes the file itself. It comes out as toml++ writes the same table, byte for byte,
// whatever the texts hold, but for a line break: toml++ writes a multi-line string, the game an
// escape on the one line. Every text of UTF-8 is read back as it was.
TEST_F(SettingsFile, WrittenAsTheTomlLibraryWritesItAndReadBackWhateverTheTextsHold) {
    const auto as_toml_library_writes = [](const Settings& settings) {
        toml::table table;
        for (const SettingRow& row : setting_table())
            std::visit([&](auto field) { table.insert_or_assign(row.key, settings.*field); }, row.field);
        std::ostringstream text;
        text << "# Crisis on Kelvora: the choices made in the game, kept for the next one.\n"
             << "# The game writes this file; a broken one is kept aside and the defaults are used.\n"
             << table << "\n";
        return text.str();
    };
    struct Case {
        std::string text;
        bool utf8 = true;
    };
    const Case cases[] = {
        {""}, {"Zoë"}, {"O'Neil"}, {"say \"hi\""}, {"back\\slash"}, {"a\tb"}, {"bell\a"}, {"\b\f\r"},
        {"\x1f\x7f"}, {"line\u2028sep\u2029para\u0085"}, {"ArrowUp=KeyW Enter=KeyJ"}, {"Łukasz Ángel 李明 😀"},
        {"it's \"both\""}, {"\xff\xfe stray", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const Settings settings{.music = false, .keys = c.text, .last_mission = "x.toml", .last_player = c.text};
        EXPECT_EQ(settings_text(settings), as_toml_library_writes(settings));
        if (!c.utf8) continue;
        ASSERT_EQ(save_settings(path, settings), "");
        const SettingsLoad load = load_settings(path);
        EXPECT_TRUE(load.problems.empty());
        EXPECT_EQ(load.settings, settings);
    }
    // A sequence cut short at the end: toml++ leaves it out, the game writes its byte as any other.
    EXPECT_NE(settings_text({.last_player = "cut \xc3"}).find("last_player = \"cut \\u00C3\"\n"), std::string::npos);
    // toml++ would write the second of these as '''''' + "\n" + '''''', which ends the string early.
    for (const std::string text : {"two\nlines", "'''\n'''", "end\n", "\"\"\"\n"}) {
        SCOPED_TRACE(text);
        const Settings settings{.last_player = text};
        const std::string written = settings_text(settings);
        EXPECT_EQ(std::count(written.begin(), written.end(), '\n'), 12) << written;
        ASSERT_EQ(save_settings(path, settings), "");
        const SettingsLoad load = load_settings(path);
        EXPECT_TRUE(load.problems.empty());
        EXPECT_EQ(load.settings, settings);
    }
}

TEST_F(SettingsFile, ABrokenFileIsKeptAsideReportedAndReplacedByTheDefaults) {
    const char* broken[] = {"music = tru\n", "[[[\n", "music = true\nmusic = false\n", "\xff\xfe binary",
                            "fullscreen = \"yes"};
    for (const char* text : broken) {
        write_text(path, text);
        const SettingsLoad load = load_settings(path);
        EXPECT_EQ(load.settings, Settings{}) << text;
        ASSERT_EQ(load.problems.size(), 1u) << text;
        EXPECT_NE(load.problems[0].find("is broken (line"), std::string::npos) << load.problems[0];
        EXPECT_NE(load.problems[0].find("settings.toml.broken"), std::string::npos) << load.problems[0];
        // The defaults are in place and read back without complaint.
        EXPECT_EQ(load_settings(path).problems.size(), 0u);
        EXPECT_EQ(load_settings(path).settings, Settings{});
    }
    // Each broken file is still there, none replaced by the next.
    EXPECT_EQ(read_text(path + ".broken"), broken[0]);
    EXPECT_EQ(read_text(path + ".broken-2"), broken[1]);
    EXPECT_EQ(read_text(path + ".broken-5"), broken[4]);
}

// With every name beside it taken, a broken file cannot be kept aside: it stays where it is, and
// nothing the player changes in this run is written over it. The same for a file too big to read.
TEST_F(SettingsFile, ABrokenFileThatCannotBeKeptAsideIsNeverWrittenOver) {
    for (const std::string& text : {std::string("music = tru\n"), "# " + std::string(70 * 1024, 'x') + "\n"}) {
        std::filesystem::remove_all(scratch / "home/.config/kelvora");
        write_text(path, text);
        for (int n = 1; n < 1000; ++n) write_text(path + ".broken" + (n > 1 ? "-" + std::to_string(n) : ""), "kept");
        const SettingsLoad load = load_settings(path);
        EXPECT_TRUE(load.keep_off);
        ASSERT_EQ(load.problems.size(), 1u);
        EXPECT_NE(load.problems[0].find("keeping no change over it"), std::string::npos) << load.problems[0];
        use_settings_file(path);
        current_settings().music = false;
        save_current_settings();
        EXPECT_EQ(read_text(path), text);
        EXPECT_EQ(read_text(path + ".broken-999"), "kept");
    }
}

TEST_F(SettingsFile, WrittenForTheUserAlone) {
    ::umask(022);
    ASSERT_EQ(save_settings(path, Settings{}), "");
    struct stat info {};
    ASSERT_EQ(::stat(path.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    ASSERT_EQ(::stat((scratch / "home/.config/kelvora").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
}

TEST_F(SettingsFile, AKeyOfTheWrongKindKeepsItsDefaultAndTheOthersCount) {
    write_text(path, "music = 0\nfullscreen = true\n");
    const SettingsLoad load = load_settings(path);
    EXPECT_TRUE(load.settings.music);
    EXPECT_TRUE(load.settings.fullscreen);
    ASSERT_EQ(load.problems.size(), 1u);
    EXPECT_NE(load.problems[0].find("music should be true or false"), std::string::npos) << load.problems[0];
}

TEST_F(SettingsFile, NothingButAPlainFileIsReadAndAPipeDoesNotHang) {
    std::filesystem::create_directories(scratch / "home/.config/kelvora");
    ASSERT_EQ(mkfifo(path.c_str(), 0644), 0);
    const SettingsLoad load = load_settings(path);
    EXPECT_EQ(load.settings, Settings{});
    ASSERT_EQ(load.problems.size(), 1u);
    EXPECT_NE(load.problems[0].find("a pipe"), std::string::npos) << load.problems[0];
    // Saving does not write into the pipe either.
    EXPECT_NE(save_settings(path, Settings{}), "");
    struct stat info {};
    ASSERT_EQ(lstat(path.c_str(), &info), 0);
    EXPECT_TRUE(S_ISFIFO(info.st_mode));
}

TEST_F(SettingsFile, ALinkedSettingsFileIsReplacedWhereItLives) {
    write_text(scratch / "dotfiles/kelvora.toml", "music = true\n");
    std::filesystem::create_directories(scratch / "home/.config/kelvora");
    std::filesystem::create_symlink(scratch / "dotfiles/kelvora.toml", path);
    ASSERT_EQ(save_settings(path, Settings{false, false, {}, {}}), "");
    EXPECT_TRUE(std::filesystem::is_symlink(path));
    EXPECT_NE(read_text(scratch / "dotfiles/kelvora.toml").find("music = false"), std::string::npos);
}

TEST_F(SettingsFile, TheRunningGameSavesAChangeAtOnceAndNothingWithoutAFile) {
    use_settings_file("");
    current_settings().music = false;
    save_current_settings();
    EXPECT_FALSE(std::filesystem::exists(path));

    use_settings_file(path);
    EXPECT_FALSE(std::filesystem::exists(path));  // reading a missing file writes nothing
    save_current_settings();
    EXPECT_FALSE(std::filesystem::exists(path));  // nor does saving what did not change
    current_settings().fullscreen = true;
    save_current_settings();
    EXPECT_EQ(load_settings(path).settings, (Settings{true, true, {}, {}}));
}

TEST_F(SettingsFile, OptionsOverrideTheFileForThisRunOnly) {
    ASSERT_EQ(save_settings(path, Settings{true, true, {}, {}}), "");
    const std::string before = read_text(path);
    struct Case {
        Options options;
        bool music, sound, fullscreen;
        int scale;
    };
    Options window_no_music;
    window_no_music.fullscreen = false;
    window_no_music.no_music = true;
    Options no_sound_scaled;
    no_sound_scaled.no_sound = true;
    no_sound_scaled.scale = 3;
    const Case cases[] = {
        {Options{}, true, true, true, 0},
        {window_no_music, false, true, false, 0},
        {no_sound_scaled, true, false, true, 3},
    };
    for (const Case& c : cases) {
        game::StartChoices choices;
        ASSERT_EQ(prepare_start(c.options, choices), "");
        EXPECT_EQ(choices.music, c.music);
        EXPECT_EQ(choices.sound, c.sound);
        EXPECT_EQ(platform::window_mode().fullscreen, c.fullscreen);
        EXPECT_EQ(platform::window_mode().scale, c.scale);
    }
    EXPECT_EQ(read_text(path), before);
    // The player switching fullscreen is remembered.
    platform::host_fullscreen_switched(false);
    EXPECT_FALSE(load_settings(path).settings.fullscreen);
}

TEST_F(SettingsFile, TheDataOptionMovesWhereTheDataIsRead) {
    std::filesystem::create_directories(scratch / "data");
    Options options;
    options.data_folder = scratch / "data";
    game::StartChoices choices;
    ASSERT_EQ(prepare_start(options, choices), "");
    EXPECT_EQ(platform::program_path("map\\0.bmp"), scratch / "data/map/0.bmp");
    options.data_folder = scratch / "nothing";
    EXPECT_NE(prepare_start(options, choices).find("there is no folder"), std::string::npos);
}
