// The bounded reader every data file goes through: plain files are read whole up to their limit;
// anything else, and anything larger, is refused at once with one line on stderr naming it.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>

#include "formats/data_file.hpp"
#include "support/hostile_files.hpp"

using namespace formats;
namespace fs = std::filesystem;

namespace {

// Gives each test an empty folder and a fresh count of reported refusals. That count lives in the
// reader and outlasts a test, so without the reset one test's refusals could silence the messages
// another one checks.
class DataFile : public ::testing::Test {
  protected:
    fs::path folder;
    void SetUp() override {
        // The process id keeps test programs running at the same time out of each other's folder.
        // An id can come round again, hence the removal of leftovers first.
        folder = fs::temp_directory_path() / ("kelvora_data_file_" + std::to_string(::getpid()));
        fs::remove_all(folder);
        fs::create_directories(folder);
        formats::reset_refused_file_report();
    }
    void TearDown() override { fs::remove_all(folder); }
};

}  // namespace

TEST_F(DataFile, PlainFilesAreReadWholeUpToTheirLimit) {
    const hostile::Bytes content(1000, 0x5A);
    hostile::write(folder / "f", content);
    std::vector<std::uint8_t> bytes;
    ::testing::internal::CaptureStderr();
    // The limit is inclusive: 1000 bytes pass a limit of 1000, and 999 further down refuses them.
    EXPECT_EQ(formats::read_data_file((folder / "f").string(), 1000, bytes), formats::DataRead::Read);
    EXPECT_EQ(bytes, content);
    EXPECT_TRUE(formats::is_readable_data_file((folder / "f").string(), 1000));
    hostile::write(folder / "empty", {});
    // The vector still holds the 1000 bytes of the first read, so this also shows that reading an
    // empty file clears it.
    EXPECT_EQ(formats::read_data_file((folder / "empty").string(), 1000, bytes), formats::DataRead::Read);
    EXPECT_TRUE(bytes.empty());
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");

    ::testing::internal::CaptureStderr();
    EXPECT_EQ(formats::read_data_file((folder / "f").string(), 999, bytes), formats::DataRead::Refused);
    EXPECT_TRUE(bytes.empty());
    EXPECT_FALSE(formats::is_readable_data_file((folder / "f").string(), 999));
    const std::string said = ::testing::internal::GetCapturedStderr();
    // Searched for and not compared whole, because both calls above report the refusal.
    EXPECT_NE(said.find((folder / "f").string() + ": is 1000 bytes, more than the 999 this file can use, not used\n"),
              std::string::npos)
        << said;
}

TEST_F(DataFile, AMissingFileIsMissingQuietly) {
    std::vector<std::uint8_t> bytes;
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(formats::read_data_file((folder / "gone").string(), 100, bytes), formats::DataRead::Missing);
    // A path whose folders do not exist counts as missing too, not as refused.
    EXPECT_EQ(formats::read_data_file((folder / "no" / "such" / "folder").string(), 100, bytes),
              formats::DataRead::Missing);
    EXPECT_FALSE(formats::is_readable_data_file((folder / "gone").string(), 100));
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
}

TEST_F(DataFile, WhatIsNoFileIsRefusedAtOnceWithItsReason) {
    // Pairs each kind's name with the start of its message. The names must match those in
    // hostile::file_kinds() letter for letter; 3221225472 is 3 * 1024 * 1024 * 1024.
    const struct {
        const char* kind;
        const char* reason;
    } expected[] = {
        {"a named pipe", "is a named pipe"},
        {"a link to /dev/zero", "is a device"},
        {"a 3 GB sparse file", "is 3221225472 bytes"},
        {"a link to nothing", "is a link to nothing"},
        {"a link to itself", "is a loop of links"},
        {"a folder", "is a folder"},
        {"a socket", "is a socket"},
    };
    for (const auto& kind : hostile::file_kinds()) {
        SCOPED_TRACE(kind.name);
        // Each kind prints two lines and a run lists only eight, so without this the later kinds
        // would go unreported.
        formats::reset_refused_file_report();
        // Hashed because a name such as "a link to /dev/zero" contains slashes, which would turn
        // into folders in the path.
        const fs::path at = folder / (std::string("x") + std::to_string(std::hash<std::string>{}(kind.name)));
        kind.make(at, {});
        std::string reason;
        for (const auto& e : expected)
            if (std::string(e.kind) == kind.name) reason = e.reason;
        // A kind with no row in the table stops the test here, so adding one means adding its
        // reason above.
        ASSERT_FALSE(reason.empty());
        std::vector<std::uint8_t> bytes;
        ::testing::internal::CaptureStderr();
        // Opening a pipe nobody writes to normally blocks, and /dev/zero never ends, so a reader
        // that did not check the kind first could hang here.
        EXPECT_EQ(formats::read_data_file(at.string(), 1 << 20, bytes), formats::DataRead::Refused);
        EXPECT_FALSE(formats::is_readable_data_file(at.string(), 1 << 20));
        const std::string said = ::testing::internal::GetCapturedStderr();
        EXPECT_NE(said.find("kelvora: " + at.string() + ": " + reason), std::string::npos) << said;
        EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 2) << said;  // one line a call
        EXPECT_TRUE(bytes.empty());
    }
}

TEST_F(DataFile, ARunListsAFewRefusalsThenSaysTheRestAreNotListed) {
    ::testing::internal::CaptureStderr();
    for (int n = 0; n < 20; ++n) formats::report_refused_file("f" + std::to_string(n), "is broken");
    std::string said = ::testing::internal::GetCapturedStderr();
    // Eight refusals, f0 to f7, and one closing line; f8 to f19 print nothing more.
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 9) << said;
    EXPECT_NE(said.find("f7: is broken"), std::string::npos);
    EXPECT_EQ(said.find("f8: is broken"), std::string::npos);
    EXPECT_NE(said.find("the rest are not listed"), std::string::npos);
    // After a reset the listing starts again, and with a single report the whole line can be
    // compared exactly.
    formats::reset_refused_file_report();
    ::testing::internal::CaptureStderr();
    formats::report_refused_file("again", "is broken");
    said = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(said, "kelvora: again: is broken, not used\n");
}
