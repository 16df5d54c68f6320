// Writing files: who may read them, files put in place together or not at all, and reading
// without following links.
#include "formats/file_write.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "support/scratch_folder.hpp"

namespace {

using formats::Access;
namespace fs = std::filesystem;

std::span<const std::uint8_t> bytes(const std::string& text) {
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

unsigned mode_of(const std::string& path) {
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0 ? unsigned(info.st_mode & 07777) : 0u;
}

// Nothing but the named files: no temporary left behind.
std::vector<std::string> names_in(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

TEST(FileWrite, SharedAndPrivateFilesAndFolders) {
    support::ScratchFolder scratch;
    const mode_t before = ::umask(022);
    struct Case {
        Access access;
        unsigned file, folder;
    };
    for (const Case& c : {Case{Access::Shared, 0644, 0755}, Case{Access::Private, 0600, 0700}}) {
        const std::string folder = scratch / (c.access == Access::Private ? "private/a/b" : "shared/a/b");
        ASSERT_EQ(formats::make_folders(folder, c.access), "");
        EXPECT_EQ(mode_of(folder), c.folder);
        EXPECT_EQ(mode_of(fs::path(folder).parent_path().string()), c.folder) << "the parents made with it too";
        ASSERT_TRUE(formats::replace_file(folder + "/f", bytes("one"), c.access).ok);
        EXPECT_EQ(mode_of(folder + "/f"), c.file);
        // A rewrite keeps it so, whatever the file was before.
        ::chmod((folder + "/f").c_str(), 0666);
        ASSERT_TRUE(formats::replace_file(folder + "/f", bytes("two"), c.access).ok);
        EXPECT_EQ(mode_of(folder + "/f"), c.file);
        const formats::WriteOutcome made = formats::create_new_file(folder, "g", ".txt", bytes("x"), c.access);
        ASSERT_TRUE(made.ok) << made.error;
        EXPECT_EQ(mode_of(made.path), c.file);
    }
    ::umask(before);
}

// Staged files are put in place together, or none of them is.
TEST(FileWrite, StagedFilesAllOrNone) {
    support::ScratchFolder scratch;
    support::write_text(scratch / "old.csv", "old csv");
    formats::StagedFile staged[2];
    ASSERT_TRUE(formats::stage_file(scratch / "old.csv", bytes("new csv"), Access::Private, staged[0]).ok);
    ASSERT_TRUE(formats::stage_file(scratch / "page.html", bytes("new page"), Access::Private, staged[1]).ok);
    EXPECT_EQ(support::read_text(scratch / "old.csv"), "old csv") << "staging changes nothing yet";
    ASSERT_TRUE(formats::put_staged_files(staged).ok);
    EXPECT_EQ(support::read_text(scratch / "old.csv"), "new csv");
    EXPECT_EQ(support::read_text(scratch / "page.html"), "new page");
    EXPECT_EQ(names_in(scratch.path()), (std::vector<std::string>{"old.csv", "page.html"}));

    // The second name is taken by a folder after staging: the first file, new, is taken back.
    formats::StagedFile late[2];
    ASSERT_TRUE(formats::stage_file(scratch / "first.csv", bytes("a"), Access::Private, late[0]).ok);
    ASSERT_TRUE(formats::stage_file(scratch / "second.html", bytes("b"), Access::Private, late[1]).ok);
    fs::create_directory(scratch / "second.html");
    const formats::WriteOutcome put = formats::put_staged_files(late);
    EXPECT_FALSE(put.ok);
    EXPECT_EQ(put.path, scratch / "second.html");
    EXPECT_EQ(put.error, "the name is taken by a folder, left alone");
    EXPECT_FALSE(fs::exists(scratch / "first.csv")) << "taken back";
    EXPECT_EQ(names_in(scratch.path()), (std::vector<std::string>{"old.csv", "page.html", "second.html"}));

    // A refusal at staging leaves nothing behind, and discarding removes what was staged.
    ::symlink("/nowhere", (scratch / "link.html").c_str());
    formats::StagedFile refused[2];
    ASSERT_TRUE(formats::stage_file(scratch / "third.csv", bytes("c"), Access::Private, refused[0]).ok);
    const formats::WriteOutcome link =
        formats::stage_file(scratch / "link.html", bytes("d"), Access::Private, refused[1]);
    EXPECT_FALSE(link.ok);
    EXPECT_EQ(link.error, "the name is taken by a link, left alone");
    formats::discard_staged_files(refused);
    EXPECT_EQ(names_in(scratch.path()), (std::vector<std::string>{"link.html", "old.csv", "page.html", "second.html"}));
}

TEST(FileWrite, ReadingRefusesLinksWhenAsked) {
    support::ScratchFolder scratch;
    support::write_text(scratch / "secret", "someone else's first line\n");
    ::symlink((scratch / "secret").c_str(), (scratch / "name.txt").c_str());
    std::string text, error;
    EXPECT_TRUE(formats::read_small_file(scratch / "name.txt", 256, text, error));
    EXPECT_EQ(text, "someone else's first line\n");
    EXPECT_FALSE(formats::read_small_file(scratch / "name.txt", 256, text, error, formats::Links::Refuse));
    EXPECT_EQ(error, "it is a link");
    EXPECT_EQ(text, "");
    EXPECT_FALSE(formats::read_file_start(scratch / "name.txt", 8, text, error));
    EXPECT_TRUE(formats::read_file_start(scratch / "secret", 8, text, error));
    EXPECT_EQ(text, "someone ");
    EXPECT_TRUE(formats::read_file_start(scratch / "secret", 4096, text, error));
    EXPECT_EQ(text, "someone else's first line\n") << "a short file whole";
    EXPECT_FALSE(formats::read_file_start(scratch / "missing", 8, text, error));
    EXPECT_EQ(error, "missing");
    EXPECT_FALSE(formats::read_small_file(scratch / "secret", 10, text, error));
    EXPECT_EQ(error, "it is too big");
}

}  // namespace
