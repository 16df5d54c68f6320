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

struct NameCase {
    const char* typed;
    const char* shown;
    const char* folder;  // "" means no player
};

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
        EXPECT_EQ(folder.find('/'), std::string::npos);
        EXPECT_NE(folder, "..");
    }
}

class Players : public ::testing::Test {
  protected:
    support::ScratchFolder scratch;
    const std::string& base = scratch.path();
    const std::string root = base + "/data/players/";
};

TEST_F(Players, AFolderIsMadeOnFirstUseInsideThePlayersFolderOnly) {
    practice::Player player;
    std::string why;
    ASSERT_TRUE(practice::open_player("../../Outside", root, player, why)) << why;
    EXPECT_EQ(player.folder, root + "outside/");
    EXPECT_EQ(player.name, "../../Outside");
    struct stat info {};
    EXPECT_EQ(::stat((base + "/Outside").c_str(), &info), -1);
    EXPECT_EQ(::stat((root + "outside").c_str(), &info), 0);
    EXPECT_TRUE(S_ISDIR(info.st_mode));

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

TEST_F(Players, AFolderThatCannotBeMadeIsSaid) {
    practice::Player player;
    std::string why;
    ASSERT_TRUE(practice::open_player("Sam", root, player, why));
    // A file where the players folder should be.
    EXPECT_FALSE(practice::open_player("Sam", root + "sam/name.txt/", player, why));
    EXPECT_NE(why.find("Cannot make"), std::string::npos) << why;
    EXPECT_FALSE(practice::open_player("Sam", "", player, why));
}

}  // namespace
