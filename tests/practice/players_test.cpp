// Player names: cleaned for showing, made safe as folder names, never escaping the players folder.
#include "practice/player.hpp"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "support/scratch_folder.hpp"

namespace {

// What a player types, and the two forms made from it.
struct NameCase {
    const char* typed;
    const char* shown;
    const char* folder;  // "" means no player
};

// The shown name loses control characters and bytes beyond ASCII, has its runs of spaces closed up
// and its ends trimmed, and is cut to 24 characters. The folder name is stricter: letters go to
// lower case, each run of other characters between letters or digits becomes one dash, and none is
// left at the ends. So "Player 2!" is shown as typed but kept in player-2.
TEST(Player, NamesAreCleanedAndTheirFoldersSafe) {
    const std::vector<NameCase> cases = {
        {"Sam", "Sam", "sam"},
        {"  Sam   Lee  ", "Sam Lee", "sam-lee"},
        {"Zoë", "Zo", "zo"},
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
        // Checked apart from the expected text, so a mistaken entry in the table cannot let
        // through a folder name that leaves its parent.
        EXPECT_EQ(folder.find('/'), std::string::npos);
        EXPECT_NE(folder, "..");
    }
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

}  // namespace
