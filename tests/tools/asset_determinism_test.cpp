// The generator's data is deterministic: two runs over the same sources write the same files,
// byte for byte (pictures, font, level, sounds, music, SoundFont, the docs' sheets), and the
// data the build put beside the game is those same bytes.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>

namespace {

namespace fs = std::filesystem;

std::string read_file(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Every file under the folder, by its path inside it, with its bytes.
std::map<std::string, std::string> files_under(const fs::path& folder) {
    std::map<std::string, std::string> files;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder))
        if (entry.is_regular_file()) files[fs::relative(entry.path(), folder).string()] = read_file(entry.path());
    return files;
}

TEST(AssetGenerator, TheSameSourcesGiveTheSameBytes) {
    const fs::path work = fs::temp_directory_path() / ("kelvora_assets_" + std::to_string(::getpid()));
    fs::remove_all(work);
    const std::string tool = std::string(KELVORA_BINARY_DIR) + "/assetgen";
    const std::string assets = std::string(KELVORA_SOURCE_DIR) + "/assets";
    for (const char* run : {"one", "two"}) {
        const fs::path out = work / run;
        const std::string command = "'" + tool + "' '" + assets + "' '" + (out / "data").string() + "' '" +
                                    (out / "docs").string() + "' '" + (out / "icons").string() + "' > /dev/null 2>&1";
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
    }
    const auto one = files_under(work / "one"), two = files_under(work / "two");
    ASSERT_GT(one.size(), 50u) << "the generator wrote less than the game's data";
    for (const char* kind : {"data/gfx/", "data/snd/", "data/music/", "data/fonts/", "data/map/", "docs/", "icons/"}) {
        bool written = false;
        for (const auto& [path, bytes] : one) written = written || path.rfind(kind, 0) == 0;
        EXPECT_TRUE(written) << "nothing under " << kind;
    }
    for (const auto& [path, bytes] : one) {
        SCOPED_TRACE(path);
        EXPECT_FALSE(bytes.empty());
        const auto other = two.find(path);
        ASSERT_NE(other, two.end()) << "written by the first run only";
        EXPECT_TRUE(bytes == other->second) << "differs between runs";
        if (path.rfind("data/", 0) == 0) {
            const fs::path built = fs::path(KELVORA_PROGRAM_DIR) / path.substr(5);
            EXPECT_TRUE(bytes == read_file(built)) << "differs from the build's " << built;
        }
    }
    EXPECT_EQ(one.size(), two.size());
    fs::remove_all(work);
}

}  // namespace
