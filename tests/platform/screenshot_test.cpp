// The screenshot: the program's folder when it may be written, else the pictures folder, new
// names that never replace anything, nothing written through a link or into a pipe, and a
// failed write (a full disk) that leaves the previous screenshot whole and says so.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <functional>
#include <string>

#include "formats/bmp.hpp"
#include "platform/graphics.hpp"
#include "platform/host.hpp"
#include "platform/screenshot.hpp"
#include "support/headless.hpp"
#include "support/scratch_folder.hpp"

namespace fs = std::filesystem;
using namespace platform;
using support::read_text;
using support::write_text;

namespace {

// 2026-12-18 10:15:00 in the time zone the test sets.
constexpr std::time_t Noonish = 1797588900;

class Screenshot : public ::testing::Test {
  protected:
    void SetUp() override {
        setenv("TZ", "UTC", 1);
        tzset();
        headless::reset();
        scratch.become_home();
        fs::create_directories(scratch / "program");
        headless::set_program_folder(scratch / "program/");
        pictures = scratch / "home/Pictures";
        fs::create_directories(pictures);
        draw_line(0, 0, 639, 479, 0xFF00C800, LineShape::FilledBox);
    }
    void TearDown() override { headless::reset(); }

    // Every file in a folder (none when it does not exist), names only.
    static std::vector<std::string> names_in(const std::string& folder) {
        std::vector<std::string> names;
        std::error_code ignored;
        for (const auto& entry : fs::directory_iterator(folder, ignored)) names.push_back(entry.path().filename());
        std::sort(names.begin(), names.end());
        return names;
    }
    // The saved file decodes to the frame.
    static void expect_frame(const std::string& path) {
        const std::string bytes = read_text(path);
        Image shot;
        ASSERT_TRUE(formats::decode_bmp(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size(), shot))
            << path;
        EXPECT_EQ(shot.width, 640);
        EXPECT_EQ(shot.pixels[1000] & 0xFFFFFF, 0x00C800u);
    }

    support::ScratchFolder scratch;
    std::string pictures;
};

// save_screenshot in a child process after setup (fewer rights, a file size limit), so the
// test itself keeps its own.
ScreenshotOutcome in_child(const std::function<void()>& setup) {
    int channel[2];
    if (pipe(channel) != 0) return {};
    const pid_t child = fork();
    if (child == 0) {
        close(channel[0]);
        setup();
        const ScreenshotOutcome outcome = save_screenshot(Noonish);
        const std::string text = std::string(outcome.saved ? "1" : "0") + "\n" + outcome.path + "\n" + outcome.error;
        (void)!write(channel[1], text.data(), text.size());
        _exit(0);
    }
    close(channel[1]);
    std::string text;
    char buffer[512];
    ssize_t n;
    while ((n = read(channel[0], buffer, sizeof buffer)) > 0) text.append(buffer, std::size_t(n));
    close(channel[0]);
    int status = 0;
    waitpid(child, &status, 0);
    ScreenshotOutcome outcome;
    const std::size_t first = text.find('\n'), second = text.find('\n', first + 1);
    if (first == std::string::npos || second == std::string::npos) return outcome;
    outcome.saved = text[0] == '1';
    outcome.path = text.substr(first + 1, second - first - 1);
    outcome.error = text.substr(second + 1);
    return outcome;
}

// Without the rights to write the folders the test made read-only (root has them anyway: the
// child becomes nobody).
void without_rights() {
    if (geteuid() == 0) {
        if (setgid(65534) != 0 || setuid(65534) != 0) _exit(3);
    }
}

void make_readable_by_all(const std::string& folder) {
    for (fs::path p = folder; p.has_relative_path() && p != "/tmp"; p = p.parent_path())
        fs::permissions(p,
                        fs::perms::others_read | fs::perms::others_exec | fs::perms::group_read | fs::perms::group_exec,
                        fs::perm_options::add);
}

}  // namespace

TEST_F(Screenshot, ANameForEachMomentInLocalTime) {
    EXPECT_EQ(screenshot_stem(Noonish), "kelvora-2026-12-18-101500");
    EXPECT_EQ(screenshot_stem(Noonish + 3599), "kelvora-2026-12-18-111459");
}

TEST_F(Screenshot, AWritableProgramFolderKeepsScreenBmpAndReplacesItWhole) {
    write_text(scratch / "program/screen.bmp", "the one before");
    const ScreenshotOutcome outcome = save_screenshot(Noonish);
    ASSERT_TRUE(outcome.saved) << outcome.error;
    EXPECT_EQ(outcome.path, scratch / "program/screen.bmp");
    expect_frame(outcome.path);
    EXPECT_EQ(names_in(scratch / "program"), std::vector<std::string>{"screen.bmp"});  // no temporary left
    EXPECT_TRUE(names_in(pictures).empty());
}

TEST_F(Screenshot, AnInstalledGameWritesToThePicturesFolderUnderNewNames) {
    fs::create_directories(scratch / "prefix/share/kelvora");
    headless::set_program_folder(scratch / "prefix/share/kelvora/");
    EXPECT_FALSE(program_folder_takes_screenshots());
    write_text(pictures + "/Kelvora/kelvora-2026-12-18-101500-2.bmp", "somebody's");
    std::vector<std::string> paths;
    for (int i = 0; i < 3; ++i) {
        const ScreenshotOutcome outcome = save_screenshot(Noonish);
        ASSERT_TRUE(outcome.saved) << outcome.error;
        expect_frame(outcome.path);
        paths.push_back(outcome.path);
    }
    const std::string base = pictures + "/Kelvora/kelvora-2026-12-18-101500";
    EXPECT_EQ(paths, (std::vector<std::string>{base + ".bmp", base + "-3.bmp", base + "-4.bmp"}));
    EXPECT_EQ(read_text(base + "-2.bmp"), "somebody's");
    EXPECT_TRUE(names_in(scratch / "prefix/share/kelvora").empty());
}

TEST_F(Screenshot, DebiansGameLayoutIsAnInstalledGameToo) {
    // Even a folder we may write to: the package's data is nobody's screenshot folder.
    fs::create_directories(scratch / "usr/share/games/kelvora");
    headless::set_program_folder(scratch / "usr/share/games/kelvora/");
    EXPECT_FALSE(program_folder_takes_screenshots());
    const ScreenshotOutcome outcome = save_screenshot(Noonish);
    ASSERT_TRUE(outcome.saved) << outcome.error;
    EXPECT_EQ(outcome.path, pictures + "/Kelvora/kelvora-2026-12-18-101500.bmp");
    EXPECT_TRUE(names_in(scratch / "usr/share/games/kelvora").empty());
}

TEST_F(Screenshot, ThePicturesFolderComesFromUserDirsElsePicturesElseTheDataHome) {
    const std::string home = scratch / "home";
    EXPECT_EQ(screenshot_folders(), (std::vector<std::string>{pictures + "/Kelvora", home + "/.local/share/kelvora"}));
    write_text(home + "/.config/user-dirs.dirs", "# made by xdg-user-dirs-update\nXDG_PICTURES_DIR=\"$HOME/Bilder\"\n");
    EXPECT_EQ(screenshot_folders().front(), home + "/Bilder/Kelvora");
    write_text(home + "/.config/user-dirs.dirs", "XDG_PICTURES_DIR=\"/srv/shots/\"\n");
    EXPECT_EQ(screenshot_folders().front(), "/srv/shots/Kelvora");
    setenv("XDG_PICTURES_DIR", (scratch / "env-pictures").c_str(), 1);
    EXPECT_EQ(screenshot_folders().front(), scratch / "env-pictures/Kelvora");
    unsetenv("XDG_PICTURES_DIR");
    write_text(home + "/.config/user-dirs.dirs", "XDG_PICTURES_DIR=\"$HOME/\"\n");  // switched off
    fs::remove(pictures);
    EXPECT_EQ(screenshot_folders(), std::vector<std::string>{home + "/.local/share/kelvora"});
}

TEST_F(Screenshot, AReadOnlyProgramFolderSendsItToThePictures) {
    make_readable_by_all(scratch / "program");
    fs::permissions(scratch / "program",
                    fs::perms::owner_read | fs::perms::owner_exec | fs::perms::others_read | fs::perms::others_exec);
    fs::permissions(pictures, fs::perms::all);
    make_readable_by_all(pictures);
    const ScreenshotOutcome outcome = in_child(without_rights);
    ASSERT_TRUE(outcome.saved) << outcome.error;
    EXPECT_EQ(outcome.path, pictures + "/Kelvora/kelvora-2026-12-18-101500.bmp");
    expect_frame(outcome.path);
    EXPECT_TRUE(names_in(scratch / "program").empty());
}

TEST_F(Screenshot, NothingIsWrittenThroughALinkOrIntoAPipe) {
    write_text(scratch / "precious.txt", "keep me");
    fs::create_symlink(scratch / "precious.txt", scratch / "program/screen.bmp");
    ScreenshotOutcome outcome = save_screenshot(Noonish);
    ASSERT_TRUE(outcome.saved) << outcome.error;
    EXPECT_EQ(outcome.path, pictures + "/Kelvora/kelvora-2026-12-18-101500.bmp");
    EXPECT_NE(outcome.error, "");
    EXPECT_EQ(read_text(scratch / "precious.txt"), "keep me");
    EXPECT_TRUE(fs::is_symlink(scratch / "program/screen.bmp"));

    // A link planted at the time-stamped name is passed over too.
    fs::create_symlink(scratch / "precious.txt", pictures + "/Kelvora/kelvora-2026-12-18-101500-2.bmp");
    outcome = save_screenshot(Noonish);
    EXPECT_EQ(outcome.path, pictures + "/Kelvora/kelvora-2026-12-18-101500-3.bmp");
    EXPECT_EQ(read_text(scratch / "precious.txt"), "keep me");

    // A pipe at screen.bmp: no wait for a reader, the pipe left as it was.
    fs::remove(scratch / "program/screen.bmp");
    ASSERT_EQ(mkfifo((scratch / "program/screen.bmp").c_str(), 0644), 0);
    outcome = save_screenshot(Noonish);
    ASSERT_TRUE(outcome.saved) << outcome.error;
    EXPECT_EQ(outcome.path, pictures + "/Kelvora/kelvora-2026-12-18-101500-4.bmp");
    EXPECT_NE(outcome.error.find("a pipe"), std::string::npos);
    struct stat info {};
    ASSERT_EQ(lstat((scratch / "program/screen.bmp").c_str(), &info), 0);
    EXPECT_TRUE(S_ISFIFO(info.st_mode));
}

TEST_F(Screenshot, AFullDiskLeavesThePreviousScreenshotWholeAndSaysSo) {
    write_text(scratch / "program/screen.bmp", "the screenshot before");
    // Files may not grow past 64 kB: every write of the 1.2 MB frame fails part way.
    const ScreenshotOutcome outcome = in_child([] {
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{64 * 1024, 64 * 1024};
        setrlimit(RLIMIT_FSIZE, &limit);
    });
    EXPECT_FALSE(outcome.saved);
    EXPECT_EQ(outcome.error, "File too large");
    EXPECT_EQ(outcome.path, pictures + "/Kelvora");
    EXPECT_EQ(read_text(scratch / "program/screen.bmp"), "the screenshot before");
    EXPECT_EQ(names_in(scratch / "program"), std::vector<std::string>{"screen.bmp"});
    EXPECT_TRUE(names_in(pictures + "/Kelvora").empty());
    EXPECT_TRUE(names_in(scratch / "home/.local/share/kelvora").empty());
}

TEST_F(Screenshot, NoFolderToWriteIsReportedAndNothingBreaks) {
    fs::create_directories(scratch / "prefix/share/kelvora");
    headless::set_program_folder(scratch / "prefix/share/kelvora/");
    // A file where the folders would be.
    write_text(pictures + "/Kelvora", "not a folder");
    write_text(scratch / "home/.local/share/kelvora", "not a folder");
    ScreenshotOutcome outcome = save_screenshot(Noonish);
    EXPECT_FALSE(outcome.saved);
    EXPECT_EQ(outcome.path, pictures + "/Kelvora");
    EXPECT_EQ(outcome.error, "not a folder");
    // Folders without the rights to write.
    fs::remove(pictures + "/Kelvora");
    fs::remove(scratch / "home/.local/share/kelvora");
    fs::create_directories(pictures + "/Kelvora");
    fs::create_directories(scratch / "home/.local/share/kelvora");
    make_readable_by_all(pictures + "/Kelvora");
    make_readable_by_all(scratch / "home/.local/share/kelvora");
    fs::permissions(pictures + "/Kelvora", fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
    fs::permissions(scratch / "home/.local/share/kelvora",
                    fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
    outcome = in_child(without_rights);
    EXPECT_FALSE(outcome.saved);
    EXPECT_EQ(outcome.error, "Permission denied");
    EXPECT_TRUE(names_in(pictures + "/Kelvora").empty());
}
