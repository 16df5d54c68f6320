// The built game in a real window with real audio decoders, each data file replaced by something
// hostile: it reaches the title menu, starts a game, takes a screenshot and quits with status 0
// within seconds, its peak memory under 64 MB, a few lines on stderr, the refusal among them.
// A few cases play at once, each on a virtual display the test starts for it.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "support/hostile_files.hpp"
#include "support/real_window.hpp"

namespace {

namespace fs = std::filesystem;
using namespace real_window;

struct Case {
    std::string name;
    std::function<void(const fs::path& folder)> make;  // replaces files in the program's copy
    std::string said;                                  // the line on stderr says this
    int most_lines = 3;
};

fs::path shipped(const std::string& relative) { return fs::path(KELVORA_PROGRAM_DIR) / relative; }

// A case about the song's MIDI file or its SoundFont plays without the song's recording, so that
// the synthesiser plays them as it does where the build made none.
void synthesise_the_song_for(const fs::path& folder, const std::string& relative) {
    if (relative == "music/tune.mid" || relative == "music/kelvora.sf2") fs::remove(folder / "music/tune.mp3");
}

// The file at relative made by kind, in place of the copy's.
std::function<void(const fs::path&)> one(const char* kind_name, const std::string& relative) {
    return [kind_name, relative](const fs::path& folder) {
        synthesise_the_song_for(folder, relative);
        for (const auto& kind : hostile::file_kinds())
            if (std::string(kind.name) == kind_name) {
                fs::remove(folder / relative);
                kind.make(folder / relative, shipped(relative));
            }
    };
}
std::function<void(const fs::path&)> bytes(const std::string& relative, hostile::Bytes content) {
    return [relative, content](const fs::path& folder) {
        synthesise_the_song_for(folder, relative);
        fs::remove(folder / relative);
        hostile::write(folder / relative, content);
    };
}

std::vector<Case> cases() {
    std::vector<Case> c;
    for (const char* slot : {"gfx/player/player.bmp", "fonts/arial_16_white.bmp", "map/0.bmp", "snd/0.mp3",
                             "music/tune.mid", "music/kelvora.sf2", "music/tune.mp3"})
        c.push_back({std::string("a named pipe as ") + slot, one("a named pipe", slot),
                     slot + std::string(": is a named pipe")});
    for (const char* slot : {"gfx/logo.bmp", "snd/3.mp3", "music/tune.mid", "music/kelvora.sf2", "music/tune.mp3"})
        c.push_back({std::string("/dev/zero as ") + slot, one("a link to /dev/zero", slot),
                     slot + std::string(": is a device")});
    for (const char* slot : {"gfx/logo.bmp", "map/0.bmp", "snd/5.mp3", "music/tune.mid", "music/kelvora.sf2",
                             "music/tune.mp3"})
        c.push_back({std::string("a 3 GB sparse file as ") + slot, one("a 3 GB sparse file", slot),
                     slot + std::string(": is 3221225472 bytes")});
    c.push_back({"every picture claiming 4096 x 4096",
                 [](const fs::path& folder) {
                     for (const auto& entry : fs::recursive_directory_iterator(folder))
                         if (entry.path().extension() == ".bmp" && entry.path().parent_path().filename() != "map") {
                             fs::remove(entry.path());
                             hostile::write(entry.path(), hostile::huge_rle_picture());
                         }
                 },
                 "claims 4096 x 4096 pixels", 9});
    c.push_back({"every effect twenty seconds long",
                 [](const fs::path& folder) {
                     for (int n = 0; n < 8; ++n) {
                         const std::string slot = "snd/" + std::to_string(n) + ".mp3";
                         const hostile::Bytes effect = hostile::long_effect(shipped(slot), 20);
                         fs::remove(folder / slot);
                         hostile::write(folder / slot, effect);
                     }
                 },
                 "lasts longer than any sound effect", 9});
    c.push_back({"a twenty-second WAVE as an effect", bytes("snd/2.mp3", hostile::long_wave(20)),
                 "snd/2.mp3: lasts longer than any sound effect"});
    c.push_back({"128 one-note tracks", bytes("music/tune.mid", hostile::many_tracks_song(128)), "more tracks"});
    c.push_back({"SMPTE timing", bytes("music/tune.mid", hostile::smpte_song()), "SMPTE"});
    c.push_back({"20,000 notes at once", bytes("music/tune.mid", hostile::crowded_song()), "more notes at once"});
    c.push_back({"a tempo of a microsecond", bytes("music/tune.mid", hostile::racing_song()), "tempo"});
    c.push_back({"our SoundFont cut in half",
                 [](const fs::path& folder) {
                     synthesise_the_song_for(folder, "music/kelvora.sf2");
                     hostile::Bytes font = hostile::read(shipped("music/kelvora.sf2"));
                     font.resize(font.size() / 2);
                     fs::remove(folder / "music/kelvora.sf2");
                     hostile::write(folder / "music/kelvora.sf2", font);
                 },
                 "kelvora.sf2: is not a whole SoundFont"});
    // The song's recording broken: the song is synthesised instead. Cut short, its header still
    // gives the whole song's length, and the mixer would go round the fragment for ever.
    if (fs::exists(shipped("music/tune.mp3"))) {
        c.push_back({"our recording of the song cut to its first 4 kB",
                     [](const fs::path& folder) {
                         hostile::Bytes recording = hostile::read(shipped("music/tune.mp3"));
                         recording.resize(4096);
                         fs::remove(folder / "music/tune.mp3");
                         hostile::write(folder / "music/tune.mp3", recording);
                     },
                     "tune.mp3: is not a whole recording of a second or more"});
        c.push_back({"a MIDI file as the song's recording",
                     [](const fs::path& folder) {
                         fs::remove(folder / "music/tune.mp3");
                         fs::copy_file(shipped("music/tune.mid"), folder / "music/tune.mp3");
                     },
                     "tune.mp3: is not a whole recording of a second or more"});
    }
    // The synthesiser's own complaints, a thousand of them: a few lines, then one saying so.
    c.push_back({"a song asking a thousand times for a missing instrument",
                 bytes("music/tune.mid", hostile::missing_instrument_song()), "synthesiser:", 6});
    return c;
}

int line_count(const std::string& text) { return int(std::count(text.begin(), text.end(), '\n')); }

bool is_program(const fs::path& path) {
    return fs::is_regular_file(path) && (fs::status(path).permissions() & fs::perms::owner_exec) != fs::perms::none;
}

// The program folder at scratch made a fresh copy of the built one, all but its programs: they
// are copied once, before any case plays. (A file being written is open in every process another
// thread starts meanwhile; had that file been a program, it could not then be started.)
void fresh_data(const fs::path& scratch) {
    for (const auto& entry : fs::directory_iterator(scratch))
        if (!is_program(entry.path())) fs::remove_all(entry.path());
    fs::copy(KELVORA_PROGRAM_DIR, scratch, fs::copy_options::recursive | fs::copy_options::skip_existing);
    fs::remove(scratch / "screen.bmp");
}

// One case on this thread's display, in a copy of the program folder at scratch.
void play(const Case& c, const fs::path& scratch) {
    SCOPED_TRACE(c.name);
    fresh_data(scratch);
    c.make(scratch);
    const std::string err = (scratch / "stderr.txt").string();
    const auto started = std::chrono::steady_clock::now();
    const pid_t pid = start((scratch / "kelvora").string(), err);
    ASSERT_NE(pid, 0);
    Running running{pid};
    const std::string id = window_of(pid);
    if (id.empty()) {
        wait_for_end(pid, std::chrono::milliseconds(0));
        ADD_FAILURE() << "no window";
        return;
    }
    pause_ms(600);
    // Easy, past the intro's two scenes and the explanations of the roll until the turn is in
    // Scan mode; a screenshot; Escape and Yes back to the title menu; "Quit Game!".
    key(id, "Return");
    const fs::path shot = scratch / "window.png";
    for (int i = 0; i < 8 && !scanning(screenshot(id, shot)); ++i) {
        key(id, "space");
        pause_ms(200);
    }
    for (const char* name : {"s", "Escape", "y", "Up", "Return"}) {
        key(id, name);
        pause_ms(100);
    }
    const Ending end = wait_for_end(pid, std::chrono::seconds(10));
    running.pid = 0;
    const auto took = std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - started);
    std::ifstream in(err);
    const std::string said((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::printf("%-58s %2lld s, peak %5ld kB, %d lines on stderr\n", c.name.c_str(), (long long)took.count(),
                end.peak_kb, line_count(said));
    EXPECT_TRUE(end.ended) << "still running after Quit Game!";
    EXPECT_TRUE(WIFEXITED(end.status) && WEXITSTATUS(end.status) == 0);
    EXPECT_LT(took.count(), 30);
    EXPECT_LT(end.peak_kb, 64 * 1024);
    EXPECT_TRUE(fs::exists(scratch / "screen.bmp")) << "no screenshot";
    EXPECT_LE(line_count(said), c.most_lines) << said;
    EXPECT_NE(said.find(c.said), std::string::npos) << said;
}

// The cases are played this many at once, each game on a virtual display of its own: a game
// spends most of its seconds waiting for the keys' and the screenshots' pauses.
constexpr int Displays = 6;

}  // namespace

TEST(HostileDataInAWindow, TheGamePlaysAndQuitsWhateverItsFilesAre) {
    if (support::command_output("command -v Xvfb").empty()) GTEST_SKIP() << "Xvfb missing";
    if (support::command_output("command -v xdotool").empty()) GTEST_SKIP() << "xdotool missing";
    // The real decoders and synthesiser, on SDL's device that plays to nowhere.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    const char* only = std::getenv("KELVORA_HOSTILE_ONLY");  // a part of a case's name, to run just those
    std::vector<Case> chosen;
    for (const Case& c : cases())
        if (!only || c.name.find(only) != std::string::npos) chosen.push_back(c);
    const fs::path scratch = fs::temp_directory_path() / ("kelvora_hostile_window_" + std::to_string(getpid()));
    fs::remove_all(scratch);
    for (int n = 0; n < Displays; ++n) {
        fs::create_directories(scratch / std::to_string(n));
        for (const auto& entry : fs::directory_iterator(KELVORA_PROGRAM_DIR))
            if (is_program(entry.path())) fs::copy_file(entry.path(), scratch / std::to_string(n) / entry.path().filename());
    }
    std::atomic<std::size_t> next{0};
    std::vector<std::thread> players;
    for (int n = 0; n < Displays; ++n)
        players.emplace_back([&, n] {
            const OwnDisplay own;
            if (own.name.empty()) {
                ADD_FAILURE() << "no virtual display";
                return;
            }
            display = own.name;
            const fs::path folder = scratch / std::to_string(n);
            for (std::size_t i = next++; i < chosen.size(); i = next++) try {
                    play(chosen[i], folder);
                } catch (const std::exception& e) {
                    ADD_FAILURE() << chosen[i].name << ": " << e.what();
                }
        });
    for (std::thread& player : players) player.join();
    fs::remove_all(scratch);
}
