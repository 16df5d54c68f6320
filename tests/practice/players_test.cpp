// Player names: cleaned for showing, made safe as folder names, never escaping the players folder.
#include "practice/player.hpp"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <map>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "formats/unicode.hpp"
#include "practice/history.hpp"
#include "support/scratch_folder.hpp"

namespace {

// What a player types, and the two forms made from it.
struct NameCase {
    const char* typed;
    const char* shown;
    const char* folder;  // "" means no player
};

TEST(Player, NamesAreCleanedAndTheirFoldersSafe) {
    const std::vector<NameCase> cases = {
        {"Sam", "Sam", "sam"},
        {"  Sam   Lee  ", "Sam Lee", "sam-lee"},
        {"Zoë", "Zoë", "zoe"},
        {"Оля", "Оля", "player-04eee01e"},  // a folder given out once is found by every later game
        {"李明", "李明", "player-ad55fab2"},
        {"../x", "../x", "x"},
        {"a/b", "a/b", "a-b"},
        {"../../etc/passwd", "../../etc/passwd", "etc-passwd"},
        {"..", "..", ""},
        {".", ".", ""},
        {"/", "/", ""},
        {"", "", ""},
        {"   ", "", ""},
        {"\t\n\x01", "", ""},
        {"a/b\\c", "a/b\\c", "a-b-c"},
        {"~root", "~root", "root"},
        {".hidden", ".hidden", "hidden"},
        {"CON", "CON", "con"},
        {"Player 2!", "Player 2!", "player-2"},
        {"abcdefghijklmnopqrstuvwxyz0123456789", "abcdefghijklmnopqrstuvwx", "abcdefghijklmnopqrstuvwx"},
    };
    for (const NameCase& c : cases) {
        EXPECT_EQ(practice::clean_player_name(c.typed), c.shown) << c.typed;
        const std::string folder = practice::player_folder_name(c.typed);
        EXPECT_EQ(folder, c.folder) << c.typed;
        EXPECT_EQ(folder.find('/'), std::string::npos);
        EXPECT_NE(folder, "..");
        EXPECT_EQ(practice::is_player_folder_name(folder), !folder.empty()) << c.typed;
    }
}

// A name is the letters of any script as typed, composed; the limit counts characters.
TEST(Player, NamesKeepTheirLettersComposed) {
    const std::string ae24 = [] {
        std::string s;
        for (int i = 0; i < 30; ++i) s += "e\xCC\x88";  // e + combining diaeresis
        return s;
    }();
    std::string li30;
    for (int i = 0; i < 30; ++i) li30 += "李";
    const struct {
        std::string typed;
        std::string shown;
    } cases[] = {
        {"Zoe\xCC\x88", "Zoë"},                       // decomposed: composed
        {"Оля", "Оля"},
        {"Ольга", "Ольга"},
        {"李明", "李明"},
        {"O’Brien", "O’Brien"},
        {"Anne\xC2\xA0Marie", "Anne Marie"},           // a no-break space is a space
        {"\xE3\x80\x80李\xE3\x80\x80明", "李 明"},  // ideographic spaces too
        {"Zo\x07\x1b[2J\xC3\xAB", "Zo[2Jë"},         // control characters dropped
        {"Zo\xEB", "Zo"},                              // a broken byte dropped (open_player refuses it)
        {"😀Sam©", "Sam"},                              // symbols dropped
        {"\xCC\x81Sam \xCC\x81", "Sam"},              // a mark with no letter under it dropped
        {ae24, "ëëëëëëëëëëëëëëëëëëëëëëëë"},             // 24 characters, 48 bytes
        {li30, li30.substr(0, 24 * 3)},
        // 23 letters and a letter with two marks that would make 25: the whole letter goes.
        {std::string(23, 'a') + "e\xCC\xA3\xCC\x88", std::string(23, 'a')},
        {std::string(22, 'a') + "e\xCC\xA3\xCC\x88", std::string(22, 'a') + "\xE1\xBA\xB9\xCC\x88"},
    };
    for (const auto& c : cases) {
        const std::string shown = practice::clean_player_name(c.typed);
        EXPECT_EQ(shown, c.shown) << c.typed;
        EXPECT_LE(formats::code_point_count(shown), practice::PlayerNameLimit);
        EXPECT_TRUE(formats::is_valid_utf8(shown)) << c.typed;
    }
    EXPECT_FALSE(practice::is_player_name("\xCC\x88 - ."));
    EXPECT_TRUE(practice::is_player_name("٣"));  // an Arabic-Indic digit
}

TEST(Player, TheSameNameIsOnePlayerButForCaseAndSpelling) {
    const struct {
        const char* a;
        const char* b;
        bool same;
    } cases[] = {
        {"Zoe", "zoe", true},
        {"Zoë", "Zoe\xCC\x88", true},  // two spellings of one letter
        {"ZOË", "zoë", true},
        {"ОЛЯ", "Оля", true},
        {"  Sam   Lee ", "Sam Lee", true},
        {"Zoë", "Zoé", false},
        {"Zoë", "Zo", false},
        {"Zoé", "Zo", false},
        {"Zoë", "Zoe", false},
        {"Anne-Marie", "Anne Marie", false},
        {"Оля", "Ольга", false},
        {"Sam", "Sam!", false},
    };
    for (const auto& c : cases) EXPECT_EQ(practice::same_player_name(c.a, c.b), c.same) << c.a << " / " << c.b;
}

class Players : public ::testing::Test {
  protected:
    support::ScratchFolder scratch;
    const std::string& base = scratch.path();
    // Built from base, so it must stay declared after it. Nothing in the fixture makes this
    // folder.
    const std::string root = base + "/data/players/";
};

TEST_F(Players, AFolderIsMadeOnFirstUseInsideThePlayersFolderOnly) {
    practice::Player player;
    std::string why;
    ASSERT_TRUE(practice::open_player("../../Outside", root, player, why)) << why;
    EXPECT_EQ(player.folder, root + "outside/");
    EXPECT_EQ(player.name, "../../Outside");
    struct stat info {};
    // From data/players/, two steps up lead to base, so this is where the typed path would land if
    // it were used as it stands.
    EXPECT_EQ(::stat((base + "/Outside").c_str(), &info), -1);
    EXPECT_EQ(::stat((root + "outside").c_str(), &info), 0);
    EXPECT_TRUE(S_ISDIR(info.st_mode));

    // A name that leaves nothing for a folder is refused with a reason, whether it is blank or
    // made of dots.
    EXPECT_FALSE(practice::open_player("  ", root, player, why));
    EXPECT_NE(why.find("letter or digit"), std::string::npos);
    EXPECT_FALSE(practice::open_player("..", root, player, why));

    ASSERT_TRUE(practice::open_player("Sam", root, player, why));
    ASSERT_TRUE(practice::open_player("sam", root, player, why));  // the same folder, shown as now typed
    const std::vector<practice::Player> all = practice::list_players(root);
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0].name, "../../Outside");
    EXPECT_EQ(all[1].name, "sam");
    EXPECT_EQ(all[1].folder, root + "sam/");
}

// A pupil's folder and files are the user's alone, an older game's tightened when opened; the
// name is never read through a link, and a folder that is a link is not used.
TEST_F(Players, FoldersAndFilesArePrivateAndNeverReachedThroughALink) {
    ::umask(022);
    practice::Player player;
    std::string why;
    ASSERT_TRUE(practice::open_player("Sam", root, player, why)) << why;
    auto mode = [](const std::string& path) {
        struct stat info {};
        return ::lstat(path.c_str(), &info) == 0 ? unsigned(info.st_mode & 0777) : 0u;
    };
    EXPECT_EQ(mode(root + "sam"), 0700u);
    EXPECT_EQ(mode(root + "sam/name.txt"), 0600u);
    ::chmod((root + "sam").c_str(), 0755);
    ::chmod((root + "sam/name.txt").c_str(), 0644);
    ASSERT_TRUE(practice::open_player("Sam", root, player, why));
    EXPECT_EQ(mode(root + "sam"), 0700u) << "an older game's folder";
    EXPECT_EQ(mode(root + "sam/name.txt"), 0600u);

    support::write_text(base + "/secret.txt", "Someone Else\n");
    ::mkdir((root + "lee").c_str(), 0700);
    ::symlink((base + "/secret.txt").c_str(), (root + "lee/name.txt").c_str());
    const std::vector<practice::Player> all = practice::list_players(root);
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[1].folder, root + "lee/");
    EXPECT_EQ(all[1].name, "lee") << "the folder's name, not the linked file's first line";
    ASSERT_TRUE(practice::open_player("Lee", root, player, why));
    EXPECT_EQ(support::read_text(base + "/secret.txt"), "Someone Else\n") << "the linked file is left alone";

    ::mkdir((base + "/elsewhere").c_str(), 0700);
    ::symlink((base + "/elsewhere").c_str(), (root + "kim").c_str());
    EXPECT_FALSE(practice::open_player("Kim", root, player, why));
    EXPECT_NE(why.find("is a link, not a folder"), std::string::npos) << why;
}

// A regular file in the path makes the failure certain whoever runs the test, which taking away
// permissions would not do for root.
TEST_F(Players, AFolderThatCannotBeMadeIsSaid) {
    practice::Player player;
    std::string why;
    // This first call must succeed, because the next one uses the name.txt in Sam's folder as a
    // parent folder.
    ASSERT_TRUE(practice::open_player("Sam", root, player, why));
    // A file where the players folder should be.
    EXPECT_FALSE(practice::open_player("Sam", root + "sam/name.txt/", player, why));
    EXPECT_NE(why.find("Cannot make"), std::string::npos) << why;
    // Player folders are the root with the name added, so an empty root would mean a path relative
    // to the working directory.
    EXPECT_FALSE(practice::open_player("Sam", "", player, why));
}

// Different names never share a folder, whatever their folders would be called and in whatever
// order they come; the same name comes back to its own.
TEST_F(Players, DifferentNamesNeverShareAFolder) {
    const std::vector<std::string> names = {
        "Zoë", "Zoé", "Zo", "Zoe", "Anne-Marie", "Anne Marie", "Оля", "Ольга", "李明", "Sam", "Sam!",
        "../x", "x", "a/b", "a b", std::string(200, 'q'), "é" + std::string(200, 'q'),
        "Player 04eee01e",  // the ASCII name whose folder an only-Cyrillic name's could be
    };
    std::map<std::string, std::string> folder_of;
    std::set<std::string> folders;
    for (const std::string& name : names) {
        practice::Player player;
        std::string why;
        ASSERT_TRUE(practice::open_player(name, root, player, why)) << name << ": " << why;
        EXPECT_EQ(player.name, practice::clean_player_name(name));
        const std::string folder = practice::folder_name_of(player);
        EXPECT_EQ(player.folder, root + folder + "/");
        EXPECT_TRUE(practice::is_player_folder_name(folder)) << folder;
        EXPECT_TRUE(folders.insert(folder).second) << name << " shares " << folder;
        folder_of[player.name] = player.folder;
    }
    // Again, backwards, and as the list shows them: each to its own folder.
    for (auto name = names.rbegin(); name != names.rend(); ++name) {
        practice::Player player;
        std::string why;
        ASSERT_TRUE(practice::open_player(*name, root, player, why));
        EXPECT_EQ(player.folder, folder_of[practice::clean_player_name(*name)]) << *name;
    }
    const std::vector<practice::Player> listed = practice::list_players(root);
    ASSERT_EQ(listed.size(), names.size());
    for (const practice::Player& p : listed) EXPECT_EQ(folder_of[p.name], p.folder) << p.name;
    practice::Player found;
    ASSERT_TRUE(practice::find_player("zoë", root, found));
    EXPECT_EQ(found.name, "Zoë");
    EXPECT_EQ(found.folder, folder_of["Zoë"]);
    EXPECT_FALSE(practice::find_player("Zoë Smith", root, found));

    // A folder of another name where this one's would be is passed over and left as it is.
    practice::Player player;
    std::string why;
    support::write_text(root + "zoy/name.txt", "Zoy\n");
    ASSERT_TRUE(practice::open_player("Zöy", root, player, why)) << why;
    EXPECT_NE(practice::folder_name_of(player), "zoy");
    EXPECT_EQ(support::read_text(root + "zoy/name.txt"), "Zoy\n");
}

TEST_F(Players, ANameOfCollidingDigitsTakesTheNextFolderAndKeepsIt) {
    practice::Player player;
    std::string why;
    ASSERT_TRUE(practice::open_player("Zoe", root, player, why));
    ASSERT_EQ(practice::folder_name_of(player), "zoe");
    ASSERT_TRUE(practice::open_player("Zoë", root, player, why));
    const std::string hashed = practice::folder_name_of(player);
    ASSERT_EQ(hashed.rfind("zoe-", 0), 0u);
    // Another name in the folder Zoë would have had: she is given the next one.
    std::filesystem::rename(root + hashed, root + "elsewhere");
    support::write_text(root + hashed + "/name.txt", "Somebody\n");
    ASSERT_TRUE(practice::open_player("Zoë", root, player, why)) << why;
    EXPECT_EQ(practice::folder_name_of(player), hashed + "-2");
    // Zoe's folder gone (a teacher tidied up): Zoë stays where her answers are.
    std::filesystem::remove_all(root + "zoe");
    ASSERT_TRUE(practice::open_player("ZOË", root, player, why));
    EXPECT_EQ(practice::folder_name_of(player), hashed + "-2");
    EXPECT_EQ(support::read_text(player.folder + "name.txt"), "ZOË\n");
}

TEST_F(Players, ANameThatIsNoUtf8IsRefused) {
    practice::Player player;
    std::string why;
    ASSERT_TRUE(practice::open_player("Zo", root, player, why));
    EXPECT_FALSE(practice::open_player("Zo\xEB", root, player, why));
    EXPECT_NE(why.find("UTF-8"), std::string::npos) << why;
    EXPECT_FALSE(practice::find_player("Zo\xEB", root, player));
}

// Folders an older game made (ASCII names, one folder per ASCII slug, a name file in each; one
// older still, without it) are found by the same names, with their ids and histories.
TEST_F(Players, AnOlderGamesFoldersAreFoundUnchanged) {
    std::filesystem::create_directories(root);
    std::filesystem::copy(KELVORA_SOURCE_DIR "/tests/practice/fixtures/old_players", root,
                          std::filesystem::copy_options::recursive);
    const struct {
        const char* typed;
        const char* folder;
        const char* shown;
    } old_ones[] = {
        {"Sam Lee", "sam-lee", "Sam Lee"},
        {"SAM  LEE", "sam-lee", "SAM LEE"},
        {"Anne Marie", "anne-marie", "Anne Marie"},
        {"Player 2!", "player-2", "Player 2!"},
        {"Zo", "zo", "Zo"},  // the old game's "Zoë", as it showed her
        {"ann", "ann", "ann"},  // the folder without a name file, chosen from the list by its name
    };
    std::vector<practice::Player> listed = practice::list_players(root);
    ASSERT_EQ(listed.size(), 5u);
    EXPECT_EQ(listed[0].name, "Anne Marie");
    EXPECT_EQ(listed[1].name, "Player 2!");
    EXPECT_EQ(listed[4].name, "ann");
    for (const auto& c : old_ones) {
        const std::string folder = root + c.folder + "/";
        const std::string history = support::read_text(folder + practice::HistoryFileName);
        const std::string id = support::read_text(folder + practice::PlayerIdFile);
        practice::Player player;
        std::string why;
        ASSERT_TRUE(practice::find_player(c.typed, root, player)) << c.typed;
        EXPECT_EQ(player.folder, folder);
        ASSERT_TRUE(practice::open_player(c.typed, root, player, why)) << why;
        EXPECT_EQ(player.folder, folder) << c.typed;
        EXPECT_EQ(player.name, c.shown);
        EXPECT_EQ(support::read_text(folder + practice::HistoryFileName), history);
        EXPECT_EQ(support::read_text(folder + practice::PlayerIdFile), id);
        EXPECT_EQ(practice::read_history(folder + practice::HistoryFileName).records.size(), 1u) << c.typed;
    }
    // New names beside them: their own folders, the old ones left as they are.
    for (const char* name : {"Anne-Marie", "Zoë", "Player 2", "Ann!", "Sam-Lee"}) {
        practice::Player player;
        std::string why;
        ASSERT_TRUE(practice::open_player(name, root, player, why)) << why;
        EXPECT_EQ(practice::read_history(player.folder + practice::HistoryFileName).records.size(), 0u) << name;
        EXPECT_EQ(support::read_text(player.folder + "name.txt"), std::string(name) + "\n");
    }
    EXPECT_EQ(practice::list_players(root).size(), 10u);
}

}  // namespace
