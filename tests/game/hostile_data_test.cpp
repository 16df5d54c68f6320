// Each data file replaced by something hostile, one at a time: a named pipe, a link to /dev/zero,
// a huge sparse file, a link to nothing or to itself, a folder, a socket; every picture claiming
// 4096 x 4096; effects far too long; songs the synthesiser cannot play. The game still reaches the
// title menu, plays into a game, takes a screenshot and quits, in little memory, and says which
// file it did not use in one line on stderr.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "run_support.hpp"
#include "support/hostile_files.hpp"

namespace {

namespace fs = std::filesystem;

// Peak resident memory of this process so far, in kB (0 when /proc cannot be read).
long peak_resident_kb() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmHWM:", 0) == 0) return std::stol(line.substr(6));
    return 0;
}

// Title menu, Easy, an "s" screenshot on the tenth play frame, Escape and Yes, "Quit Game!".
struct GameRun {
    bot::Report report;
    std::string stderr_text;
    bool screenshot = false;
};

GameRun run_game(const fs::path& root) {
    bot::Policy policy;
    policy.games = {0};
    policy.override_frame = [](int frame) {
        if (platform::key_down(platform::scan::Escape)) headless::release(platform::scan::Escape);
        if (frame == 10) headless::type("s");
        if (frame == 20) headless::press(platform::scan::Escape);
        return true;
    };
    GameRun run;
    ::testing::internal::CaptureStderr();
    run.report = runs::play(5, policy, nullptr, 20000, root.string() + "/");
    run.stderr_text = ::testing::internal::GetCapturedStderr();
    run.screenshot = fs::exists(root / "screen.bmp");
    return run;
}

int count_lines(const std::string& text) { return int(std::count(text.begin(), text.end(), '\n')); }

// The game's data, each data file a hard link (or copy) into a scratch folder of our own.
struct Folder {
    runs::FolderWithout copy{""};
    const fs::path& root() const { return copy.root; }
    // The file at relative is ours alone from here: a link is removed, never written through.
    fs::path replace(const std::string& relative) {
        const fs::path at = copy.root / relative;
        fs::remove(at);
        return at;
    }
};

void expect_a_whole_game(const GameRun& run, const std::string& refused, int most_lines = 3) {
    EXPECT_FALSE(run.report.budget_exceeded);
    EXPECT_EQ(run.report.title_menus, 2) << "the title menu, then back to it after the game";
    EXPECT_EQ(run.report.confirms, (std::vector<std::string>{"Quit this game?"}));
    EXPECT_TRUE(run.screenshot);
    EXPECT_LE(count_lines(run.stderr_text), most_lines) << run.stderr_text;
    EXPECT_NE(run.stderr_text.find(refused + ": "), std::string::npos) << run.stderr_text;
    EXPECT_NE(run.stderr_text.find(", not used"), std::string::npos) << run.stderr_text;
#if !defined(__SANITIZE_ADDRESS__)  // the sanitizer's own bookkeeping takes far more
    EXPECT_LT(peak_resident_kb(), 64 * 1024);
#endif
}

// One picture of each kind of place, the font, the map, every effect and the song.
const char* const Slots[] = {
    "gfx/player/player.bmp",
    "gfx/logo.bmp",
    "gfx/items/flake.bmp",
    "fonts/arial_16_white.bmp",
    "fonts/arial_16_letters.bmp",
    "map/0.bmp",
    "snd/0.mp3",
    "snd/1.mp3",
    "snd/2.mp3",
    "snd/3.mp3",
    "snd/4.mp3",
    "snd/5.mp3",
    "snd/6.mp3",
    "snd/7.mp3",
    "music/tune.mid",
};

}  // namespace

TEST(HostileData, NoFileKindHangsTheGameOrFillsItsMemory) {
    for (const auto& kind : hostile::file_kinds()) {
        for (const char* slot : Slots) {
            SCOPED_TRACE(std::string(kind.name) + " as " + slot);
            Folder folder;
            const fs::path at = folder.replace(slot);
            kind.make(at, fs::path(KELVORA_PROGRAM_DIR) / slot);
            expect_a_whole_game(run_game(folder.root()), slot);
        }
    }
}

TEST(HostileData, PicturesClaimingFarMoreThanTheirPlaceAreRefusedEverywhere) {
    Folder folder;
    int pictures = 0;
    for (const auto& file : runs::data_files()) {
        if (file.size() < 4 || file.substr(file.size() - 4) != ".bmp" || file.rfind("map/", 0) == 0) continue;
        hostile::write(folder.replace(file), hostile::huge_rle_picture());
        ++pictures;
    }
    ASSERT_GT(pictures, 40);
    // One line a file for the first few, then one saying the rest are not listed.
    const GameRun run = run_game(folder.root());
    expect_a_whole_game(run, "gfx/cursors/outline.bmp", 9);
    EXPECT_NE(run.stderr_text.find("claims 4096 x 4096 pixels"), std::string::npos) << run.stderr_text;
}

TEST(HostileData, EffectsLongerThanAnyEffectAreRefusedInEverySlot) {
    for (int n = 0; n < 8; ++n) {
        const std::string slot = "snd/" + std::to_string(n) + ".mp3";
        SCOPED_TRACE(slot);
        Folder folder;
        const fs::path shipped = fs::path(KELVORA_PROGRAM_DIR) / slot;
        hostile::write(folder.replace(slot), hostile::long_effect(shipped, 20));
        const GameRun run = run_game(folder.root());
        expect_a_whole_game(run, slot);
        EXPECT_NE(run.stderr_text.find("lasts longer than any sound effect"), std::string::npos) << run.stderr_text;
    }
}

TEST(HostileData, SongsTheSynthesiserCannotPlayAreRefused) {
    const struct {
        const char* name;
        hostile::Bytes song;
        const char* reason;
    } cases[] = {
        {"128 one-note tracks", hostile::many_tracks_song(128), "more tracks"},
        {"SMPTE timing", hostile::smpte_song(), "SMPTE"},
        {"20,000 notes at once on 8 tracks", hostile::crowded_song(), "more notes at once"},
        {"a tempo of a microsecond a beat", hostile::racing_song(), "tempo"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Folder folder;
        hostile::write(folder.replace("music/tune.mid"), c.song);
        const GameRun run = run_game(folder.root());
        expect_a_whole_game(run, "music/tune.mid");
        EXPECT_NE(run.stderr_text.find(c.reason), std::string::npos) << run.stderr_text;
    }
    // 127 tracks is a song it plays: handed on, nothing said.
    Folder folder;
    hostile::write(folder.replace("music/tune.mid"), hostile::many_tracks_song(127));
    const GameRun run = run_game(folder.root());
    EXPECT_EQ(run.stderr_text, "");
    EXPECT_EQ(run.report.title_menus, 2);
}
