// Broken sound files through the real SDL2_mixer decoders on SDL's disk driver: missing, empty,
// cut off and junk effects and songs load as nothing or as what survives, and never crash.
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_mixer.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <mutex>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "hosts/sdl.hpp"
#include "platform/sound.hpp"

using namespace platform;
using namespace hosts;

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

// The folder name carries the process id, so test processes running side by side don't overwrite
// each other's files. Calling this repeatedly is fine: the path is fixed on the first call and
// creating an existing folder does nothing.
fs::path scratch() {
    static const fs::path folder = fs::temp_directory_path() / ("kelvora_bad_sound_" + std::to_string(getpid()));
    fs::create_directories(folder);
    return folder;
}

// A file that cannot be opened reads as no bytes rather than an error, so callers that must tell
// missing from empty check for the file themselves.
Bytes read_file(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void write_file(const fs::path& path, const Bytes& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// The game's own effect and song, as the build made them.
Bytes shipped(const char* relative) { return read_file(fs::path(KELVORA_PROGRAM_DIR) / relative); }

// Only shortens: the size is capped at what is there, since a plain resize past the end would pad
// with zeros. Asking for 300 bytes of a 200-byte file gives back the 200.
Bytes cut(Bytes bytes, std::size_t size) {
    bytes.resize(std::min(size, bytes.size()));
    return bytes;
}

// The seed makes the bytes the same on each run, so a row that fails can be repeated. The magic
// overwrites the first bytes instead of being added, so the length stays at size, which must be at
// least the magic's length.
Bytes junk(std::size_t size, unsigned seed, const std::string& magic = "") {
    std::mt19937 random(seed);
    Bytes bytes(size);
    for (auto& b : bytes) b = std::uint8_t(random());
    std::copy(magic.begin(), magic.end(), bytes.begin());
    return bytes;
}

// Zero bytes in the text survive only if the string was built with an explicit length, as the ID3
// rows do with 10; a bare literal ends at its first zero.
Bytes concat(const std::string& text, const Bytes& tail = {}) {
    Bytes bytes(text.begin(), text.end());
    bytes.insert(bytes.end(), tail.begin(), tail.end());
    return bytes;
}

// Most significant byte first, as MIDI and AIFF store their lengths: 6 becomes 0, 0, 0, 6.
Bytes u32be(std::uint32_t v) {
    return {std::uint8_t(v >> 24), std::uint8_t(v >> 16), std::uint8_t(v >> 8), std::uint8_t(v)};
}
// Least significant byte first, as RIFF files store their sizes: 16 becomes 16, 0, 0, 0.
Bytes u32le(std::uint32_t v) {
    return {std::uint8_t(v), std::uint8_t(v >> 8), std::uint8_t(v >> 16), std::uint8_t(v >> 24)};
}

Bytes operator+(Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// What a bad file may do once loaded and played.
enum class Outcome {
    Silent,    // no handle, or a handle that plays nothing
    Tolerant,  // whatever survives may sound; it must only load, play and close safely
};

// One row of a table. The bytes come from a function, so they are built only when the row is
// placed, and nullopt (no file) stays distinct from empty Bytes (a file of length zero). The name
// also goes into the failure trace, the watchdog's message and the output file's name.
struct Case {
    const char* name;
    std::function<std::optional<Bytes>()> file;  // nullopt: no file
    Outcome outcome;
};

std::vector<Case> effect_cases() {
    using O = Outcome;
    return {
        {"missing", [] { return std::nullopt; }, O::Silent},
        {"empty", [] { return Bytes{}; }, O::Silent},
        {"one byte", [] { return Bytes{0xFF}; }, O::Silent},
        {"first frame header only", [] { return cut(shipped("snd/0.mp3"), 4); }, O::Silent},
        {"cut inside the first frame", [] { return cut(shipped("snd/0.mp3"), 300); }, O::Silent},
        {"cut in half", [] { return cut(shipped("snd/2.mp3"), shipped("snd/2.mp3").size() / 2); }, O::Tolerant},
        {"text", [] { return concat("not a sound at all"); }, O::Silent},
        {"junk", [] { return junk(4096, 1); }, O::Tolerant},
        {"frame sync then junk", [] { return junk(4096, 2, "\xFF\xFB\x90\xC4"); }, O::Tolerant},
        {"ID3 tag claiming more than the file",
         [] { return concat(std::string("ID3\x03\x00\x00\x7F\x7F\x7F\x7F", 10), junk(64, 3)); }, O::Silent},
        {"ID3 tag then junk", [] { return concat(std::string("ID3\x03\x00\x00\x00\x00\x00\x10", 10), junk(2048, 4)); },
         O::Tolerant},
        {"WAVE header with lying chunk sizes",
         [] {
             // The format block is ordinary (PCM, two channels, 44100 Hz, 16 bits, 4 bytes a
             // frame); only the sizes lie. The data chunk claims 0x7FFFFFFF bytes and 64 follow,
             // so a decoder must stop at the end of the file, not at the claimed size.
             return concat("RIFF") + u32le(0xFFFFFFF0) + concat("WAVEfmt ") + u32le(16) + Bytes{1, 0, 2, 0} +
                    u32le(44100) + u32le(44100 * 4) + Bytes{4, 0, 16, 0} + concat("data") + u32le(0x7FFFFFFF) +
                    junk(64, 5);
         },
         O::Tolerant},
        {"WAVE header with zero channels",
         [] {
             // Here the sizes are honest: 36 is 4 for "WAVE", 24 for the format chunk and 8 for
             // the empty data chunk's header. What is wrong is the format itself, with channels,
             // rates, frame size and sample width all zero.
             return concat("RIFF") + u32le(36) + concat("WAVEfmt ") + u32le(16) + Bytes{1, 0, 0, 0} + u32le(0) +
                    u32le(0) + Bytes{0, 0, 0, 0} + concat("data") + u32le(0);
         },
         O::Silent},
        {"Ogg page header then junk", [] { return junk(2048, 6, "OggS"); }, O::Silent},
        {"FLAC marker then junk", [] { return junk(2048, 7, "fLaC"); }, O::Silent},
        {"AIFF header then junk", [] { return concat("FORM") + u32be(0x7FFFFFFF) + concat("AIFF") + junk(256, 8); },
         O::Silent},
        // SDL_mixer decodes a MIDI file as an effect too: it may sound, it must not break
        {"a song where an effect belongs", [] { return shipped("music/tune.mid"); }, O::Tolerant},
    };
}

std::vector<Case> song_cases() {
    using O = Outcome;
    // A whole MThd chunk, despite the name: length 6, format 0, one track, 96 ticks a beat. The
    // rows using it capture a copy, because their functions run after this one has returned.
    const Bytes track_header = concat("MThd") + u32be(6) + Bytes{0, 0, 0, 1, 0, 96};
    return {
        {"missing", [] { return std::nullopt; }, O::Silent},
        {"empty", [] { return Bytes{}; }, O::Silent},
        {"header name only", [] { return concat("MThd"); }, O::Silent},
        {"header without tracks", [=] { return track_header; }, O::Silent},
        {"header claiming 65535 tracks", [] { return concat("MThd") + u32be(6) + Bytes{0, 1, 0xFF, 0xFF, 0, 96}; },
         O::Silent},
        {"header length past the end",
         [] {
             return concat("MThd") + u32be(0x7FFFFFFF) + Bytes{0, 0};
         },
         O::Silent},
        {"track length past the end",
         [=] {
             // One note-on with no note-off and no end-of-track event, in a track that claims far
             // more than these four bytes.
             return track_header + concat("MTrk") + u32be(0x7FFFFFFF) + Bytes{0, 0x90, 60, 100};
         },
         O::Tolerant},
        {"data bytes with no status",
         [=] { return track_header + concat("MTrk") + u32be(6) + Bytes{0, 60, 100, 0, 61, 0}; }, O::Tolerant},
        {"meta event longer than the track",
         [=] { return track_header + concat("MTrk") + u32be(8) + Bytes{0, 0xFF, 0x03, 0x7F, 'a', 'b', 'c', 'd'}; },
         O::Silent},
        {"endless delta time",
         [=] {
             // In a MIDI delta time a set top bit means another byte follows. All eight bytes have
             // it set, so the track runs out before the number ends.
             return track_header + concat("MTrk") + u32be(8) + Bytes{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
         },
         O::Silent},
        {"cut inside the first track", [] { return cut(shipped("music/tune.mid"), 40); }, O::Silent},
        {"cut in half", [] { return cut(shipped("music/tune.mid"), shipped("music/tune.mid").size() / 2); },
         O::Tolerant},
        {"junk after the header", [=] { return track_header + concat("MTrk") + u32be(2000) + junk(2000, 9); },
         O::Tolerant},
        {"junk", [] { return junk(4096, 10); }, O::Silent},
        {"RIFF MIDI wrapper with lying sizes",
         [] { return concat("RIFF") + u32le(0xFFFFFFFF) + concat("RMIDdata") + u32le(0xFFFFFFFF) + concat("MThd"); },
         O::Silent},
        {"an effect where the song belongs", [] { return shipped("snd/0.mp3"); }, O::Tolerant},
    };
}

// Peak of the 16-bit samples the disk driver wrote.
int peak_of(const fs::path& path) {
    const Bytes bytes = read_file(path);
    int peak = 0;
    // Stops short of a lone last byte, which would be half a sample.
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
        // Low byte first: 0x00, 0x80 gives -32768. Widening to int before taking the absolute
        // value lets that come out as 32768, which 16 bits cannot hold.
        const std::int16_t s = std::int16_t(bytes[i] | (bytes[i + 1] << 8));
        peak = std::max(peak, std::abs(int(s)));
    }
    return peak;
}

// A row that hangs the mixer would stall the whole run: after a generous wait it fails at once,
// naming the row.
class Watchdog {
  public:
    explicit Watchdog(std::string row) : row_(std::move(row)), thread_([this] { watch(); }) {}
    ~Watchdog() {
        {
            // The flag changes under the lock so that the watching thread cannot test it, find it
            // false and then miss the wake-up before it sleeps.
            std::lock_guard<std::mutex> lock(mutex_);
            done_ = true;
        }
        wake_.notify_one();
        // The thread uses the members below, so it must have ended before they are destroyed.
        thread_.join();
    }

  private:
    void watch() {
        std::unique_lock<std::mutex> lock(mutex_);
        // Returns the flag's value, so a spurious wake-up just goes on waiting; it is false only
        // when 20 seconds pass with the row unfinished.
        if (!wake_.wait_for(lock, std::chrono::seconds(20), [this] { return done_; })) {
            std::fprintf(stderr, "hung on the row \"%s\": the mixer never returned\n", row_.c_str());
            // Ends the process without destructors or exit handlers, which could themselves wait
            // on the stuck mixer.
            std::_Exit(1);
        }
    }
    std::string row_;
    std::mutex mutex_;
    std::condition_variable wake_;
    bool done_ = false;
    // Declared last because members are built in this order: the thread starts running watch() at
    // once and needs the name, mutex, condition and flag ready.
    std::thread thread_;
};

// A row goes through open, place, load and play, FSOUND_Close, then check. open sets output and
// check reads it, so each row has its own recording. There is no TearDown: the tests close the
// sound themselves.
class BadSound : public ::testing::Test {
  protected:
    fs::path output;
    void open(const std::string& name) {
        std::string file = name;
        // Row names hold spaces and commas; "cut in half" becomes cut_in_half. The cast is needed
        // because isalnum is undefined for negative char values.
        for (char& c : file)
            if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
        output = scratch() / (file + ".raw");
        fs::remove(output);
        // Both variables must be set before FSOUND_Init, which starts the audio that reads them.
        setenv("SDL_AUDIODRIVER", "disk", 1);
        setenv("SDL_DISKAUDIOFILE", output.c_str(), 1);
        install_sdl_host();
        ASSERT_TRUE(FSOUND_Init(44100, 8, 0)) << SDL_GetError();
    }
    // Waits in real time, because the mixer works while this sleeps: 250 ms is 25 updates.
    static void play_for(int milliseconds) {
        for (int t = 0; t < milliseconds; t += 10) {
            FSOUND_Update();
            SDL_Delay(10);
        }
    }
    // Writes the row's file under its game name and returns the path the game would ask for.
    static std::string place(const Case& c, const char* name) {
        const fs::path path = scratch() / name;
        // Rows share one file name, so without this a "missing" row could load the file an earlier
        // test left behind.
        fs::remove(path);
        if (auto bytes = c.file()) write_file(path, *bytes);
        return path.string();
    }
    void check(const Case& c) {
        // A recording that was never made would also read as peak 0, so silence counts only if the
        // file exists.
        EXPECT_TRUE(fs::exists(output));
        const int peak = peak_of(output);
        RecordProperty(c.name, peak);
        // A tolerant row's peak is just recorded; for it the test is getting through load, play
        // and close.
        if (c.outcome == Outcome::Silent) {
            EXPECT_EQ(peak, 0);
        }
    }
};

}  // namespace

TEST_F(BadSound, BrokenEffectsAreSilenceAndNeverACrash) {
    for (const Case& c : effect_cases()) {
        SCOPED_TRACE(c.name);
        // Made before the sound opens and destroyed at the end of the loop body, so its 20 seconds
        // cover the whole row, check included.
        const Watchdog watchdog(std::string("effect: ") + c.name);
        open(std::string("effect_") + c.name);
        const std::string path = place(c, "effect.mp3");
        FSOUND_SAMPLE* sample = FSOUND_Sample_Load(FSOUND_FREE, path.c_str(), FSOUND_NORMAL, 0, 0);
        // The handle is played without a null test on purpose, since many rows load as nothing.
        // Three plays in a row also overlap whatever did load.
        for (int i = 0; i < 3; ++i) FSOUND_PlaySound(-1, sample);
        play_for(250);
        FSOUND_Close();
        FSOUND_PlaySound(-1, sample);  // the game keeps its handles after closing
        check(c);
    }
}

TEST_F(BadSound, BrokenSongsAreSilenceAndNeverACrash) {
    for (const Case& c : song_cases()) {
        SCOPED_TRACE(c.name);
        const Watchdog watchdog(std::string("song: ") + c.name);
        open(std::string("song_") + c.name);
        const std::string path = place(c, "tune.mid");
        // The handle may be null here too, and the calls below take it as it comes.
        FMUSIC_MODULE* song = FMUSIC_LoadSong(path.c_str());
        FMUSIC_SetMasterVolume(song, 60);
        FMUSIC_PlaySong(song);
        play_for(250);
        FMUSIC_StopAllSongs();
        FMUSIC_PlaySong(song);  // the music key switched back on
        play_for(50);
        FSOUND_Close();
        check(c);
    }
}

// A good effect still sounds after the broken ones: the bad files did not wreck the mixer.
TEST_F(BadSound, TheShippedEffectSoundsAfterTheBrokenOnes) {
    open("after_broken");
    // Loads the broken files into the same open mixer without playing them, so the good effect
    // meets whatever state those loads left.
    for (const Case& c : effect_cases())
        FSOUND_Sample_Load(FSOUND_FREE, place(c, "effect.mp3").c_str(), FSOUND_NORMAL, 0, 0);
    write_file(scratch() / "good.mp3", shipped("snd/0.mp3"));
    FSOUND_SAMPLE* good = FSOUND_Sample_Load(FSOUND_FREE, (scratch() / "good.mp3").c_str(), FSOUND_NORMAL, 0, 0);
    ASSERT_NE(good, nullptr) << Mix_GetError();
    FSOUND_PlaySound(-1, good);
    play_for(400);
    FSOUND_Close();
    // A clear tone is asked for, not just a nonzero sample.
    EXPECT_GT(peak_of(output), 1000);
}
