// The shipped effects and music: what the player hears, decoded the way the game loads it.
#include <SDL.h>
#include <SDL_mixer.h>
#include <fluidsynth.h>
#include <gtest/gtest.h>

#include <malloc.h>
#include <unistd.h>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <map>
#include <set>
#include <stdexcept>
#include <string>
#include <tuple>
#include <vector>

#include "support/audio_measures.hpp"
#include "support/midi_reader.hpp"
#include "support/soundfont_reader.hpp"

namespace {

namespace fs = std::filesystem;
using namespace support;

// Listens to the shipped sounds by measuring samples. The effects are decoded by SDL_mixer, which
// a global test environment opens before the first test, and the tune and single notes are
// rendered by FluidSynth with the game's own SoundFont. The MIDI and SoundFont readers say what
// should be there: which programs, keys and drums the tune uses, and where samples and loops lie.
// FluidSynth's complaints collect in one shared list, which a test clears before it counts them.
// Several measures are also run on deliberately damaged copies of the font, to show that they
// would notice the damage.
const fs::path kProgram = KELVORA_PROGRAM_DIR;

// Amplitude to decibels relative to full scale: 1 gives 0, 0.5 about -6. The lower limit turns
// silence into -180 instead of the logarithm of zero.
double to_db(double amplitude) { return 20 * std::log10(std::max(amplitude, 1e-9)); }

// Opens SDL_mixer on the dummy driver once: Mix_LoadWAV then decodes to mono 16-bit 44.1 kHz.
class Mixer : public ::testing::Environment {
  public:
    void SetUp() override {
        // Must come before SDL_Init, which picks the driver. The last argument overwrites a value
        // already in the environment, so the tests need no sound card.
        SDL_setenv("SDL_AUDIODRIVER", "dummy", 1);
        ASSERT_EQ(SDL_Init(SDL_INIT_AUDIO), 0) << SDL_GetError();
        // Mix_Init returns the set of decoders it has ready, so the MP3 bit is tested on its own
        // and others may be set too.
        ASSERT_EQ(Mix_Init(MIX_INIT_MP3) & MIX_INIT_MP3, MIX_INIT_MP3) << Mix_GetError();
        // Mix_LoadWAV converts to the format opened here. decode_effect depends on it: a different
        // sample format or channel count would make its reading of the buffer wrong.
        ASSERT_EQ(Mix_OpenAudio(kAudioRate, AUDIO_S16SYS, 1, 1024), 0) << Mix_GetError();
    }
    void TearDown() override {
        Mix_CloseAudio();
        Mix_Quit();
        SDL_Quit();
    }
};
// Registering while globals are initialised puts the environment in place before the tests run.
// GoogleTest owns the object and deletes it, so nothing here may.
const auto* const mixer = ::testing::AddGlobalTestEnvironment(new Mixer);

// Effect n as samples from -1 to just under 1. A file that is missing or does not decode gives an
// empty vector, which the level test reports.
std::vector<float> decode_effect(int n) {
    const fs::path file = kProgram / "snd" / (std::to_string(n) + ".mp3");
    std::vector<float> samples;
    Mix_Chunk* chunk = Mix_LoadWAV(file.string().c_str());
    if (!chunk) return samples;
    const auto* pcm = reinterpret_cast<const std::int16_t*>(chunk->abuf);
    // alen counts bytes, and a 16-bit mono sample takes two.
    samples.reserve(chunk->alen / 2);
    for (Uint32 i = 0; i < chunk->alen / 2; ++i) samples.push_back(pcm[i] / 32768.0f);
    Mix_FreeChunk(chunk);
    return samples;
}

// The largest absolute sample from `from` up to but not including `to`, which is cut to the
// sound's end. An empty range gives 0.
double peak(const std::vector<float>& s, std::size_t from, std::size_t to) {
    double p = 0;
    for (std::size_t i = from; i < std::min(to, s.size()); ++i) p = std::max(p, double(std::abs(s[i])));
    return p;
}

// The loudness a listener hears: the RMS of the loudest 50 ms.
double loudest_rms(const std::vector<float>& s) {
    const std::size_t window = kAudioRate / 20;
    double best = 0;
    // Windows overlap, each starting 5 ms after the last, so a short burst is not split between
    // two. A window may run past the end by up to half its length; dividing by the full window
    // then makes it read lower, not higher. A sound of 25 ms or less has no window at all and
    // gives 0.
    for (std::size_t start = 0; start + window / 2 < s.size(); start += window / 10) {
        double sum = 0;
        const std::size_t end = std::min(s.size(), start + window);
        for (std::size_t i = start; i < end; ++i) sum += double(s[i]) * s[i];
        best = std::max(best, std::sqrt(sum / window));
    }
    return best;
}

// Zero crossings a second over a stretch, counted in 5 ms blocks that are not near silence:
// a rough measure of brightness and pitch that follows a sweep up or down.
double crossings_per_second(const std::vector<float>& s, std::size_t from, std::size_t to) {
    const std::size_t block = kAudioRate / 200;
    // A tenth of the loudest RMS, 20 dB below it. Blocks under this are left out, because sign
    // changes in a near-silent tail would pass for high pitch.
    const double floor = loudest_rms(s) * 0.1;
    double crossings = 0, counted = 0;
    for (std::size_t start = from; start + block <= std::min(to, s.size()); start += block) {
        double sum = 0, here = 0;
        for (std::size_t i = start; i < start + block; ++i) {
            sum += double(s[i]) * s[i];
            // Looks one sample back, even into the previous block, so a crossing between two
            // blocks is not lost. The i > 0 test guards the very first sample.
            if (i > 0 && (s[i - 1] < 0) != (s[i] < 0)) here += 1;
        }
        if (std::sqrt(sum / block) < floor) continue;
        crossings += here;
        counted += block;
    }
    // Divides by the time actually counted, not by the whole stretch. A sine crosses zero twice a
    // cycle, so 440 Hz reads about 880. With no block loud enough the result is 0.
    return counted > 0 ? crossings / counted * kAudioRate : 0;
}

// What one numbered effect under snd must satisfy; `what` only labels failures.
struct EffectCase {
    int number;
    const char* what;
    double max_seconds;
    int sweep;  // +1 rises, -1 falls, 0 either
};

// Each effect with what it must sound like to a player.
const EffectCase kEffects[] = {
    {0, "menu blip: tiny", 0.15, 0},           {1, "click: tiny", 0.15, 0},
    {2, "teleport departure: falls", 1.0, -1}, {3, "teleport arrival: rises", 1.0, +1},
    {4, "pickup chime: rises", 1.0, +1},       {5, "access fanfare", 1.0, 0},
    {6, "invader destroyed", 1.0, 0},          {7, "hit", 1.0, 0},
};

TEST(AudioAssets, EveryEffectIsShortCleanAndAtTheSharedLevel) {
    for (const EffectCase& c : kEffects) {
        SCOPED_TRACE(c.what);
        const std::vector<float> s = decode_effect(c.number);
        // Asks for more than 20 ms. The checks below need it: front() and back() want a sample,
        // and the last-millisecond window would start below zero on a shorter sound.
        ASSERT_GT(s.size(), kAudioRate / 50u) << "snd/" << c.number << ".mp3 missing or empty";
        const double seconds = double(s.size()) / kAudioRate;
        EXPECT_LT(seconds, c.max_seconds);
        // Allows peaks from -5 to -2 dBFS; the loudness on the next line may lie between -18 and
        // -8.
        EXPECT_NEAR(to_db(peak(s, 0, s.size())), -3.5, 1.5) << "peak in dBFS";
        EXPECT_NEAR(to_db(loudest_rms(s)), -13.0, 5.0) << "loudness in dBFS";
        // no click: it starts and ends in silence (-50 dB), and the first and last millisecond
        // stay below -40 dB
        EXPECT_LT(std::abs(s.front()), 0.003);
        EXPECT_LT(std::abs(s.back()), 0.003);
        EXPECT_LT(peak(s, 0, kAudioRate / 1000), 0.01);
        EXPECT_LT(peak(s, s.size() - kAudioRate / 1000, s.size()), 0.01);
        if (c.sweep != 0) {
            const std::size_t third = s.size() / 3;
            const double early = crossings_per_second(s, 0, third);
            const double late = crossings_per_second(s, 2 * third, s.size());
            // Multiplying by the sweep lets one check serve both directions. With 1000 crossings a
            // second early on, a rising sound must end above 1150 and a falling one below 850.
            EXPECT_GT(c.sweep * (late - early), 0.15 * early) << early << " then " << late;
        }
    }
}

TEST(AudioAssets, TheBurstIsDeeperThanTheHitAndEveryEffectIsItsOwn) {
    std::vector<std::vector<float>> all;
    for (int n = 0; n < 8; ++n) all.push_back(decode_effect(n));
    const auto brightness = [&](int n) { return crossings_per_second(all[n], 0, all[n].size()); };
    // Fewer than half the zero crossings a second stands in for "deeper".
    EXPECT_LT(brightness(6) * 2, brightness(7));
    for (int a = 0; a < 8; ++a)
        for (int b = a + 1; b < 8; ++b) {
            const bool same_length = all[a].size() == all[b].size();
            // Within 2% of each other's crossing rate. Two effects count as alike only if they
            // also have exactly the same number of samples.
            const bool same_colour = std::abs(brightness(a) - brightness(b)) < 0.02 * brightness(a);
            EXPECT_FALSE(same_length && same_colour) << "effects " << a << " and " << b << " sound alike";
        }
}

TEST(AudioAssets, TheMusicIsALongMajorGeneralMidiTuneThatLoopsOnABarLine) {
    const Midi m = read_midi(kProgram / "music" / "tune.mid");
    ASSERT_EQ(m.format, 1);
    ASSERT_EQ(static_cast<int>(m.track_ends.size()), m.tracks);
    EXPECT_EQ(m.key_mode, 0) << "major key";
    // A MIDI tempo is microseconds per quarter note, so 500000 gives 120 beats a minute.
    const double bpm = 60e6 / m.tempo;
    EXPECT_GE(bpm, 110);
    EXPECT_LE(bpm, 130);

    // melody, countermelody, chords, bass on their own programs, and drums on channel 10
    int voiced = 0;
    for (const auto& [channel, tick] : m.first_note) {
        // Channels count from 0 here, so 9 is the drum channel that musicians call 10. Drums need
        // no program of their own and are checked separately.
        if (channel == 9) continue;
        ++voiced;
        ASSERT_TRUE(m.first_program.count(channel)) << "channel " << channel + 1 << " has no program";
        // The program must be chosen no later than the first note, or that note would sound with
        // whatever the channel held before.
        EXPECT_LE(m.first_program.at(channel), tick);
    }
    EXPECT_GE(voiced, 4);
    EXPECT_TRUE(m.first_note.count(9)) << "no drums on channel 10";

    const std::uint32_t end = *std::max_element(m.track_ends.begin(), m.track_ends.end());
    // Ticks in a bar from the time signature: with 480 ticks to the quarter, 4/4 gives 1920 and
    // 6/8 gives 480 * 4 * 6 / 8 = 1440. Multiplying before dividing keeps the integer result
    // exact.
    const std::uint32_t bar = static_cast<std::uint32_t>(m.ppq) * 4 * m.beats / m.unit;
    const double seconds = double(end) / m.ppq * m.tempo / 1e6;
    EXPECT_GE(seconds, 60.0);
    EXPECT_EQ(end % bar, 0u) << "ends inside a bar";
    // Together with the bar check above, this puts the end of every track on the same bar line, so
    // no part drops out or hangs over when the tune repeats.
    for (std::uint32_t track_end : m.track_ends) EXPECT_EQ(track_end, end) << "a track ends early or late";
    EXPECT_EQ(m.hanging, 0) << "notes still sounding at the end";
    EXPECT_EQ(m.bad_offs, 0);
    EXPECT_LE(m.last_release, end);
    // no silence at either side of the loop point
    EXPECT_EQ(m.earliest_note, 0u);
    // Each channel has to strike a note within the last bar, otherwise the loop would thin out
    // before it starts again.
    for (const auto& [channel, tick] : m.last_note_on) EXPECT_GE(tick + bar, end) << "channel " << channel + 1;
}

const fs::path kSoundFont = kProgram / "music" / "kelvora.sf2";

// FluidSynth's warnings and errors while the tests play: none are expected with our files.
std::vector<std::string> fluid_messages;
// Has the plain function signature FluidSynth asks for, so it stores into the global list. The
// level number goes in front of the text.
void keep_fluid_message(int level, const char* message, void*) {
    fluid_messages.push_back(std::to_string(level) + ": " + message);
}
// Installs the handler when constructed. FluidSynth keeps one handler for each level for the whole
// process, so this covers every synth the tests create; the information and debug levels are left
// alone.
struct FluidLog {
    FluidLog() {
        for (int level : {FLUID_PANIC, FLUID_ERR, FLUID_WARN})
            fluid_set_log_function(level, keep_fluid_message, nullptr);
    }
};
// Defined after fluid_messages on purpose: globals in one source file are built in order, so the
// list exists before a message can arrive.
const FluidLog fluid_log;

std::string listed(const std::vector<std::string>& lines) {
    std::string out;
    for (const std::string& line : lines) out += "\n  " + line;
    return out;
}

// Passes the player's events on, silencing the notes of every channel but one.
struct Solo {
    // Handed to FluidSynth as a bare pointer, so the object must outlive the player that calls
    // back with it.
    fluid_synth_t* synth;
    int channel;
};
int play_solo(void* data, fluid_midi_event_t* event) {
    const auto* solo = static_cast<const Solo*>(data);
    // 0x90 is a note-on. Dropping just these lets program changes, controllers and note-offs of
    // the other channels through, so the rest of the tune's state runs as usual while one part
    // sounds. Returning FLUID_OK tells the player the event was dealt with.
    if (fluid_midi_event_get_type(event) == 0x90 && fluid_midi_event_get_channel(event) != solo->channel)
        return FLUID_OK;
    return fluid_synth_handle_midi_event(solo->synth, event);
}

// The music as the player hears it: rendered by FluidSynth with the given SoundFont; with a
// solo channel, only that channel's notes.
std::vector<float> render_music(const fs::path& soundfont, int solo_channel = -1) {
    // The settings must be filled in before new_fluid_synth, which takes the sample rate from
    // them.
    fluid_settings_t* settings = new_fluid_settings();
    fluid_settings_setnum(settings, "synth.sample-rate", kAudioRate);
    // Ties the player's clock to the samples rendered and not to the system's. The tune can then
    // be rendered faster than real time, and the timing does not depend on how busy the machine
    // is.
    fluid_settings_setstr(settings, "player.timing-source", "sample");
    fluid_settings_setint(settings, "synth.lock-memory", 0);
    fluid_synth_t* synth = new_fluid_synth(settings);
    std::vector<float> mono;
    // If the font does not load, the function returns no samples, which callers see as a length of
    // zero.
    if (fluid_synth_sfload(synth, soundfont.string().c_str(), 1) != FLUID_FAILED) {
        fluid_player_t* player = new_fluid_player(synth);
        // Declared in the same block as the player and still alive when the player is deleted, as
        // the callback needs.
        Solo solo{synth, solo_channel};
        if (solo_channel >= 0) fluid_player_set_playback_callback(player, play_solo, &solo);
        fluid_player_add(player, (kProgram / "music" / "tune.mid").string().c_str());
        fluid_player_play(player);
        std::vector<float> left(1024), right(1024);
        // The second condition stops at ten minutes of sound, so a player that never finishes
        // cannot hang the test.
        while (fluid_player_get_status(player) == FLUID_PLAYER_PLAYING && mono.size() < 600u * kAudioRate) {
            fluid_synth_write_float(synth, 1024, left.data(), 0, 1, right.data(), 0, 1);
            // Averages the two sides into one channel, which keeps the sum from exceeding the
            // louder side.
            for (int i = 0; i < 1024; ++i) mono.push_back(0.5f * (left[i] + right[i]));
        }
        // Taken down in the reverse order of creation: the player uses the synth, and the synth
        // uses the settings.
        delete_fluid_player(player);
    }
    delete_fluid_synth(synth);
    delete_fluid_settings(settings);
    return mono;
}

// Ticks to quarters to seconds, with one tempo for the whole tune: 57600 ticks at 480 to the
// quarter are 120 quarters, which at 500000 microseconds each last 60 seconds. It needs at least
// one track and a ppq above 0.
double song_seconds(const Midi& m) {
    return double(*std::max_element(m.track_ends.begin(), m.track_ends.end())) / m.ppq * m.tempo / 1e6;
}

TEST(AudioAssets, TheMusicSoundsThroughoutAtAnEvenLevel) {
    ASSERT_TRUE(fs::exists(kSoundFont)) << kSoundFont;
    const Midi m = read_midi(kProgram / "music" / "tune.mid");
    ASSERT_GT(m.ppq, 0);
    const double song = song_seconds(m);
    // Other tests share the list, so it is emptied just before the rendering whose messages count.
    fluid_messages.clear();
    std::vector<float> music = render_music(kSoundFont);
    EXPECT_TRUE(fluid_messages.empty()) << "FluidSynth:" << listed(fluid_messages);
    // Has to be an ASSERT before the resize below, which would fill up a short rendering with
    // zeros and blame the music for silence.
    ASSERT_GE(music.size(), std::size_t(song * kAudioRate)) << "the player stopped early";
    music.resize(std::size_t(song * kAudioRate));  // the reverb's tail after the end is not part of the loop
    EXPECT_LT(peak(music, 0, music.size()), 0.99) << "clips";
    // every two seconds (a bar) sounds, with no section falling far below the rest
    std::vector<double> levels;
    // Blocks follow each other without overlap. A remainder under two seconds is not measured
    // here; the last check of the test looks at the very end instead.
    for (std::size_t start = 0; start + 2 * kAudioRate <= music.size(); start += 2 * kAudioRate) {
        double sum = 0;
        for (std::size_t i = start; i < start + 2 * kAudioRate; ++i) sum += double(music[i]) * music[i];
        levels.push_back(to_db(std::sqrt(sum / (2 * kAudioRate))));
    }
    const double loudest = *std::max_element(levels.begin(), levels.end());
    EXPECT_GT(loudest, -40.0) << "too quiet";
    // 12 dB is about a quarter of the amplitude: with the loudest block at -15 dB, each must stay
    // above -27.
    for (std::size_t bar = 0; bar < levels.size(); ++bar)
        EXPECT_GT(levels[bar], loudest - 12) << "seconds " << 2 * bar << " to " << 2 * bar + 2;
    EXPECT_GT(peak(music, 0, kAudioRate / 10), 0.01) << "the loop starts with silence";
    EXPECT_GT(peak(music, music.size() - kAudioRate / 10, music.size()), 0.01) << "the loop ends in silence";
}

// The desktop's recording of the song (made by the build where it can be) is the song as the game
// would synthesise it: one turn of exactly the song's length, and as loud. SDL2_mixer plays a MIDI
// song at a synthesiser gain of 1.2 at full volume, six times FluidSynth's own default of 0.2 that
// render_music keeps; the recording plays at the same volume, so it must hold the song at 1.2.
TEST(AudioAssets, TheRecordingIsOneTurnOfTheSongAsLoudAsTheMixerSynthesisesIt) {
    const fs::path file = kProgram / "music" / "tune.mp3";
    if (!fs::exists(file)) GTEST_SKIP() << "this build made no recording (no FluidSynth or libsndfile headers)";
    Mix_Chunk* chunk = Mix_LoadWAV(file.string().c_str());
    ASSERT_NE(chunk, nullptr) << Mix_GetError();
    std::vector<float> recording;
    const auto* pcm = reinterpret_cast<const std::int16_t*>(chunk->abuf);
    for (Uint32 i = 0; i < chunk->alen / 2; ++i) recording.push_back(pcm[i] / 32768.0f);
    Mix_FreeChunk(chunk);
    const Midi m = read_midi(kProgram / "music" / "tune.mid");
    ASSERT_GT(m.ppq, 0);
    const double song = song_seconds(m) * kAudioRate;
    EXPECT_NEAR(double(recording.size()), song, kAudioRate / 1000.0) << "frames, against the song's";
    std::vector<float> music = render_music(kSoundFont);
    ASSERT_GE(music.size(), std::size_t(song));
    constexpr double MixerGainOverDefault = 1.2 / 0.2;
    // The first ten seconds: the notes still ringing from the end, mixed back over the start, are
    // a small part of them.
    auto rms = [](const std::vector<float>& s, std::size_t from, std::size_t to) {
        double sum = 0;
        for (std::size_t i = from; i < to; ++i) sum += double(s[i]) * s[i];
        return std::sqrt(sum / double(to - from));
    };
    const std::size_t from = 2 * kAudioRate, to = 12 * kAudioRate;
    ASSERT_GE(recording.size(), to);
    EXPECT_NEAR(rms(recording, from, to) / (MixerGainOverDefault * rms(music, from, to)), 1.0, 0.05)
        << "the recording is not as loud as the synthesised song";
}

// ---- The music's own SoundFont, music/kelvora.sf2 ----

TEST(AudioAssets, TheSoundFontIsAWellFormedSoundFont2File) {
    const Sf2 f = read_soundfont(kSoundFont);
    ASSERT_FALSE(f.bytes.empty()) << kSoundFont << " missing";
    EXPECT_TRUE(f.faults.empty()) << listed(f.faults);
    // The lookup is guarded because at() throws on a missing key. A missing entry becomes an empty
    // string and fails the comparison like a wrong version.
    EXPECT_EQ(f.info.count("ifil") ? f.info.at("ifil") : "", "2.1") << "version 2.01";
    // A missing entry counts as empty, so both cases fail this check.
    EXPECT_FALSE(f.info.count("isng") ? f.info.at("isng").empty() : true) << "no sound engine named";
    EXPECT_FALSE(f.info.count("INAM") ? f.info.at("INAM").empty() : true) << "no name";
    ASSERT_FALSE(f.samples.empty());
    for (const Sf2Sample& s : f.samples) {
        SCOPED_TRACE(s.name);
        EXPECT_EQ(s.type, 1) << "a mono sample";
        EXPECT_TRUE(s.rate == 32000 || s.rate == 44100) << s.rate;
        EXPECT_LE(s.root, 127);
        ASSERT_LT(s.start, s.end);
        // Comes before the scan below, whose range ends 46 points past the sample and must still
        // lie within the sample data.
        ASSERT_LE(std::size_t(s.end) + 46, f.points.size()) << "no room for the 46 zero points after it";
        EXPECT_TRUE(std::all_of(f.points.begin() + s.end, f.points.begin() + s.end + 46, [](std::int16_t p) {
            return p == 0;
        })) << "the 46 points after the sample are not silent";
        EXPECT_GE(s.loop_start, s.start + 8) << "fewer than 8 points before the loop";
        EXPECT_GE(s.loop_end, s.loop_start + 32) << "a loop under 32 points";
        EXPECT_LE(s.loop_end + 8, s.end) << "fewer than 8 points after the loop";
        // every sound starts from silence
        const std::int16_t first = f.points[s.start];
        EXPECT_LT(std::abs(first), 64) << "starts at " << first;
    }
    // FluidSynth reads it without a word
    fluid_messages.clear();
    // This synth only loads the font and plays nothing, so what lands in the list comes from
    // reading the file.
    fluid_settings_t* settings = new_fluid_settings();
    fluid_synth_t* synth = new_fluid_synth(settings);
    EXPECT_NE(fluid_synth_sfload(synth, kSoundFont.string().c_str(), 1), FLUID_FAILED);
    delete_fluid_synth(synth);
    delete_fluid_settings(settings);
    EXPECT_TRUE(fluid_messages.empty()) << "FluidSynth:" << listed(fluid_messages);
}

TEST(AudioAssets, EveryInstrumentAndDrumTheTunePlaysHasAZoneForEachOfItsNotes) {
    const Midi m = read_midi(kProgram / "music" / "tune.mid");
    const Sf2 f = read_soundfont(kSoundFont);
    ASSERT_TRUE(f.faults.empty()) << listed(f.faults);
    ASSERT_FALSE(m.played.empty());
    // Distinct bank and program pairs, gathered while the notes are checked, so that FluidSynth is
    // asked once for each.
    std::set<std::pair<int, int>> presets;
    for (const auto& [bank, program, key, velocity] : m.played) {
        presets.insert({bank, program});
        // Velocity takes part as well as key: a zone that covers the key but not how hard it is
        // struck leaves the note without a sample, which sample_for reports as -1.
        EXPECT_GE(sample_for(f, bank, program, key, velocity), 0)
            << (bank == kDrumBank ? "drum key " : "program " + std::to_string(program + 1) + " key ") << key;
    }
    EXPECT_TRUE(presets.count({kDrumBank, 0})) << "the tune plays no drums";
    // and FluidSynth finds the same presets
    fluid_settings_t* settings = new_fluid_settings();
    fluid_synth_t* synth = new_fluid_synth(settings);
    const int id = fluid_synth_sfload(synth, kSoundFont.string().c_str(), 1);
    fluid_sfont_t* sfont = fluid_synth_get_sfont_by_id(synth, id);
    // A font that failed to load has no entry under its id, so the test stops here before asking
    // for presets.
    ASSERT_NE(sfont, nullptr);
    for (const auto& [bank, program] : presets)
        EXPECT_NE(fluid_sfont_get_preset(sfont, bank, program), nullptr)
            << "bank " << bank << " program " << program + 1;
    delete_fluid_synth(synth);
    delete_fluid_settings(settings);
}

// One note alone and dry (no reverb or chorus), as mono samples: held for `hold` seconds, then
// `tail` seconds more.
std::vector<float> play_note(const fs::path& font, int bank, int program, int key, int velocity, double hold,
                             double tail) {
    fluid_settings_t* settings = new_fluid_settings();
    fluid_settings_setnum(settings, "synth.sample-rate", kAudioRate);
    // Reverb and chorus would smear the sound over time and hide the edges, decay and pitch that
    // the callers measure.
    fluid_settings_setint(settings, "synth.reverb.active", 0);
    fluid_settings_setint(settings, "synth.chorus.active", 0);
    fluid_settings_setint(settings, "synth.lock-memory", 0);
    fluid_synth_t* synth = new_fluid_synth(settings);
    std::vector<float> mono;
    const int id = fluid_synth_sfload(synth, font.string().c_str(), 1);
    // Drum presets are played on the drum channel, all others on channel 0.
    const int channel = bank == kDrumBank ? kDrumChannel : 0;
    // The order matters: the id is used only once the load has succeeded. If either step fails the
    // result is empty, which the tuning and click tests assert against.
    if (id != FLUID_FAILED && fluid_synth_program_select(synth, channel, id, bank, program) == FLUID_OK) {
        const std::size_t off = std::size_t(hold * kAudioRate), total = std::size_t((hold + tail) * kAudioRate);
        std::vector<float> left(64), right(64);
        fluid_synth_noteon(synth, channel, key, velocity);
        bool released = false;
        while (mono.size() < total) {
            // The release falls on a block boundary at or after the time asked. At 44.1 kHz,
            // holding for 0.5 s means 22050 samples, and the first multiple of 64 from there is
            // 22080, under a millisecond late. The result may likewise run up to 63 samples past
            // the total.
            if (!released && mono.size() >= off) {  // within one 64-sample block of the time asked
                fluid_synth_noteoff(synth, channel, key);
                released = true;
            }
            fluid_synth_write_float(synth, 64, left.data(), 0, 1, right.data(), 0, 1);
            for (int i = 0; i < 64; ++i) mono.push_back(0.5f * (left[i] + right[i]));
        }
    }
    delete_fluid_synth(synth);
    delete_fluid_settings(settings);
    return mono;
}

// The melodic programs the tune plays, each with the keys to try: 57, 69 and the ends of the
// range the tune uses it over.
std::map<int, std::set<int>> melodic_cases(const Midi& m) {
    std::map<int, std::pair<int, int>> ranges;
    for (const auto& [bank, program, key, velocity] : m.played) {
        if (bank == kDrumBank) continue;
        // insert does nothing when the program is already there, but the iterator points to its
        // entry either way. The next line can then widen the range the same way for a first note
        // and for later ones.
        auto [it, fresh] = ranges.insert({program, {key, key}});
        it->second = {std::min(it->second.first, key), std::max(it->second.second, key)};
    }
    std::map<int, std::set<int>> cases;
    // The set sorts the keys and drops repeats: a tune range of 48 to 72 gives 48, 57, 69, 72,
    // while 57 to 69 gives just two keys. The lowest and highest keys are therefore not always the
    // tune's own, as 57 and 69 may lie outside its range.
    for (const auto& [program, range] : ranges) cases[program] = {57, 69, range.first, range.second};
    return cases;
}

// A copy of the SoundFont with every sample header changed by `change` (for checks that must
// see a broken font fail).
fs::path broken_copy(const Sf2& f, const std::string& name,
                     const std::function<void(std::vector<std::uint8_t>&, std::size_t, const Sf2Sample&)>& change) {
    // Works on a copy, so the font in memory and the shipped file stay as they are.
    std::vector<std::uint8_t> bytes = f.bytes;
    // Headers are records of fixed size, in the same order as f.samples, so header i lies i * 46
    // bytes after the first. The callback gets that offset and the values read from it.
    for (std::size_t i = 0; i < f.samples.size(); ++i) change(bytes, f.sample_headers + i * kShdrSize, f.samples[i]);
    const fs::path path = fs::temp_directory_path() / ("kelvora_" + name + "_" + std::to_string(::getpid()) + ".sf2");
    // The unnamed stream is closed at the end of the statement, so the file is complete before its
    // path is returned. The caller removes the file.
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    return path;
}

TEST(AudioAssets, EveryMelodicInstrumentPlaysInTune) {
    const Midi m = read_midi(kProgram / "music" / "tune.mid");
    const auto cases = melodic_cases(m);
    ASSERT_GE(cases.size(), 4u);
    for (const auto& [program, keys] : cases)
        for (int key : keys) {
            SCOPED_TRACE("program " + std::to_string(program + 1) + " key " + std::to_string(key));
            // Held for 1.6 s so that the stretch measured below, 0.4 to 1.4 s, lies after the
            // attack and before the release.
            const std::vector<float> note = play_note(kSoundFont, 0, program, key, 100, 1.6, 0.1);
            ASSERT_FALSE(note.empty());
            EXPECT_NEAR(cents_off(note, 0.4, 1.4, key_hz(key)), 0, 10) << "cents";
        }
    // the measure tells a sample 40 cents flat: the same check fails on a mistuned copy
    const Sf2 f = read_soundfont(kSoundFont);
    const fs::path flat = broken_copy(f, "flat", [](std::vector<std::uint8_t>& b, std::size_t at, const Sf2Sample& s) {
        // Byte 41 of a sample header is the pitch correction in cents, a signed byte. A correction
        // of 0 becomes -40, stored as 0xD8. The inner cast keeps the sign, the outer one gives the
        // raw byte.
        b[at + 41] = static_cast<std::uint8_t>(static_cast<std::int8_t>(s.correction - 40));
    });
    for (const auto& [program, keys] : cases) {
        // The highest key of the set is enough here, since the change is the same for all samples.
        const int key = *keys.rbegin();
        const std::vector<float> note = play_note(flat, 0, program, key, 100, 1.6, 0.1);
        // Expecting -40 and not merely "out of tune" shows that the measure has the right sign and
        // scale as well.
        EXPECT_NEAR(cents_off(note, 0.4, 1.4, key_hz(key)), -40, 10) << "program " << program + 1 << " mistuned";
    }
    fs::remove(flat);
}

TEST(AudioAssets, HeldNotesLoopWithoutAClick) {
    const Midi m = read_midi(kProgram / "music" / "tune.mid");
    const Sf2 f = read_soundfont(kSoundFont);
    ASSERT_TRUE(f.faults.empty()) << listed(f.faults);
    // in the file: across every loop's seam the step is no bigger than the steps beside it
    for (const Sf2Sample& s : f.samples) {
        // A sample is looped if an instrument zone that links to it has the lowest bit of its
        // sample mode set. The sample's number is its position in f.samples, worked out from its
        // address, so the loop must go over references and not copies.
        bool looped = false;
        for (const Sf2Instrument& in : f.instruments)
            for (const Sf2Zone& z : in.zones)
                if (link_of(z, kSampleIdGen) == int(&s - f.samples.data()))
                    for (const auto& [oper, amount] : z.generators)
                        looped = looped || (oper == kSampleModesGen && (amount & 1));
        if (!looped) continue;
        int beside = 0;
        // The largest step between neighbouring points in the last 32 points of the loop and,
        // below, the first 32. This is how fast the wave normally moves near the seam.
        for (std::uint32_t i = s.loop_end - 32; i < s.loop_end; ++i)
            beside = std::max(beside, std::abs(f.points[i] - f.points[i - 1]));
        for (std::uint32_t i = s.loop_start + 1; i < s.loop_start + 32; ++i)
            beside = std::max(beside, std::abs(f.points[i] - f.points[i - 1]));
        // loop_end is the first point after the loop, so playback goes from loop_end - 1 straight
        // to loop_start, and that jump is the seam.
        const int seam = std::abs(f.points[s.loop_start] - f.points[s.loop_end - 1]);
        // A quarter more than the steps beside it, plus 2 for rounding in quiet samples: 100
        // beside the seam allows 127.
        EXPECT_LE(seam, beside + beside / 4 + 2)
            << s.name << ": a step of " << seam << " at the seam, " << beside << " beside it";
    }
    // as played: a note held for seconds (many passes of its loop) stays even, and the same
    // check finds the click in a copy whose loops end up to half a cycle early (where the wave
    // is furthest from the loop's start)
    const fs::path broken =
        broken_copy(f, "seams", [&f](std::vector<std::uint8_t>& b, std::size_t at, const Sf2Sample& s) {
            // One cycle in samples at the root key: 44100 Hz with a root at 441 Hz would be 100.
            // The search below then tries ends from 12 to 50 points early.
            const double period = s.rate / key_hz(s.root);
            // Starts from the real loop end and moves whenever a candidate's point lies further
            // from the loop's first point, so the copy gets the worst jump found in the range.
            std::uint32_t end = s.loop_end;
            for (std::uint32_t early = std::uint32_t(period / 8); early <= std::uint32_t(period / 2); ++early)
                if (std::abs(f.points[s.loop_start] - f.points[s.loop_end - early]) >
                    std::abs(f.points[s.loop_start] - f.points[end]))
                    end = s.loop_end - early;
            // The loop end is a 32-bit value at byte 32 of the header, written lowest byte first.
            for (int i = 0; i < 4; ++i) b[at + 32 + i] = static_cast<std::uint8_t>(end >> (8 * i));
        });
    for (const auto& [program, keys] : melodic_cases(m))
        for (int key : {*keys.begin(), *keys.rbegin()}) {
            SCOPED_TRACE("program " + std::to_string(program + 1) + " key " + std::to_string(key));
            const std::vector<float> held = play_note(kSoundFont, 0, program, key, 100, 3.0, 0.1);
            // Skips the first 0.6 s, where the attack changes the sound by itself, and stops at
            // the release.
            EXPECT_LT(worst_surprise(held, std::size_t(0.6 * kAudioRate), std::size_t(3.0 * kAudioRate), key_hz(key)),
                      kClickScore);
            const std::vector<float> clicks = play_note(broken, 0, program, key, 100, 3.0, 0.1);
            // The same stretch and limit as for the real font. A click must push the score over
            // the limit, or passing the check above would mean little.
            EXPECT_GT(worst_surprise(clicks, std::size_t(0.6 * kAudioRate), std::size_t(3.0 * kAudioRate), key_hz(key)),
                      kClickScore)
                << "a broken seam went unseen";
        }
    fs::remove(broken);
}

TEST(AudioAssets, NotesStartAndEndWithoutAClickAndDrumsRingOutOnTheirOwn) {
    const Midi m = read_midi(kProgram / "music" / "tune.mid");
    const std::size_t ms = kAudioRate / 1000;
    struct Case {
        int bank, program, key;
    };
    // Melodic notes come first, then drums; the bank tells them apart in the loop below, where
    // each kind gets its own rules.
    std::vector<Case> cases;
    for (const auto& [program, keys] : melodic_cases(m))
        for (int key : keys) cases.push_back({0, program, key});
    // A set, since the tune strikes the same drum many times and one check for each key is enough.
    std::set<int> drums;
    for (const auto& [bank, program, key, velocity] : m.played)
        if (bank == kDrumBank) drums.insert(key);
    for (int key : drums) cases.push_back({kDrumBank, 0, key});
    for (const Case& c : cases) {
        SCOPED_TRACE((c.bank == kDrumBank ? "drum key " : "program " + std::to_string(c.program + 1) + " key ") +
                     std::to_string(c.key));
        const double hold = 0.5;
        const std::vector<float> note = play_note(kSoundFont, c.bank, c.program, c.key, 110, hold, 2.5);
        ASSERT_FALSE(note.empty());
        const double loudest = peak(note, 0, note.size());
        // The later limits are fractions of this peak, so a silent note has to stop the test here
        // and not pass or fail by chance.
        ASSERT_GT(loudest, 0.003) << "silent";
        const std::size_t off = std::size_t(hold * kAudioRate);
        // the first moments rise no faster than the sound moves once it has begun: 2 ms for an
        // instrument's attack, a quarter of a millisecond for a drum, which strikes at once
        const std::size_t onset = c.bank == kDrumBank ? ms / 4 : 2 * ms;
        EXPECT_LE(largest_step(note, 0, onset), 1.2 * largest_step(note, onset, 100 * ms)) << "a click at the start";
        // the release moves no faster than the note did just before it
        EXPECT_LE(largest_step(note, off, off + 50 * ms), 1.2 * largest_step(note, off - 50 * ms, off))
            << "a click at the end";
        // and then it is gone
        EXPECT_LT(peak(note, note.size() - 200 * ms, note.size()), loudest * 1e-3)
            << "still sounding 2 s after its end";
        if (c.bank != kDrumBank) continue;
        // a drum is a one-shot: held for seconds it still ends by itself, and a short note (as
        // in the tune) rings out as long as a held one
        const std::vector<float> held = play_note(kSoundFont, c.bank, c.program, c.key, 110, 2.8, 0.2);
        EXPECT_LT(peak(held, held.size() - 500 * ms, held.size()), loudest * 1e-3) << "a drum that does not end";
        // Also 3 s in all, like the held note, so the two energies cover the same time and can be
        // compared.
        const std::vector<float> tapped = play_note(kSoundFont, c.bank, c.program, c.key, 110, 0.1, 2.9);
        double energy_held = 0, energy_tapped = 0;
        for (std::size_t i = 0; i < held.size() && i < tapped.size(); ++i) {
            energy_held += double(held[i]) * held[i];
            energy_tapped += double(tapped[i]) * tapped[i];
        }
        // Within 1 dB, so the tapped drum must carry between about 0.79 and 1.26 times the energy
        // of the held one.
        EXPECT_NEAR(10 * std::log10(energy_tapped / energy_held), 0, 1.0) << "the note's end cuts the drum short";
    }
}

// The level a track plays at: the power mean over the bars (2-second blocks) where it sounds.
double playing_level(const std::vector<float>& s) {
    double sum = 0;
    int bars = 0;
    for (std::size_t start = 0; start + 2 * kAudioRate <= s.size(); start += 2 * kAudioRate) {
        double bar = 0;
        for (std::size_t i = start; i < start + 2 * kAudioRate; ++i) bar += double(s[i]) * s[i];
        // Bars where the part rests are skipped, otherwise a part with long pauses would be rated
        // quieter than it sounds when it plays.
        if (to_db(std::sqrt(bar / (2 * kAudioRate))) < -70) continue;
        sum += bar / (2 * kAudioRate);
        ++bars;
    }
    // Averages power and not decibels, so loud bars weigh more. A part with no sounding bar gets
    // -200, below any level the others can reach.
    return bars ? to_db(std::sqrt(sum / bars)) : -200;
}

TEST(AudioAssets, TheMelodySitsOnTopTheBassIsClearAndTheChordsAreABed) {
    const Midi m = read_midi(kProgram / "music" / "tune.mid");
    ASSERT_GT(m.ppq, 0);
    // Cuts each rendering to the tune's own length, leaving out what rings on after the end.
    const std::size_t length = std::size_t(song_seconds(m) * kAudioRate);
    std::map<std::string, double> level;
    for (const auto& [channel, name] : m.channel_names) {
        // One full rendering for each named channel, with the notes of the others dropped, so this
        // test takes several passes over the tune.
        std::vector<float> alone = render_music(kSoundFont, channel);
        alone.resize(std::min(alone.size(), length));
        level[name] = playing_level(alone);
    }
    // Comes before the at() lookups below, which throw when a name is missing.
    for (const char* part : {"Lead", "Bass", "Chords"}) {
        ASSERT_TRUE(level.count(part)) << "no track named " << part;
    }
    const double lead = level.at("Lead");
    for (const auto& [name, db] : level)
        EXPECT_TRUE(name == "Lead" || db < lead - 1)
            << name << " at " << db << " dB is as loud as the melody at " << lead;
    // The limits are relative to the melody. With the lead at -20 dB, the bass must lie between
    // -26 and -21, and the chords between -38 and -26.
    EXPECT_GT(level.at("Bass"), lead - 6) << "the bass is lost";
    EXPECT_LT(level.at("Chords"), lead - 6) << "the chords compete with the melody";
    EXPECT_GT(level.at("Chords"), lead - 18) << "the chords are lost";
}

TEST(AudioAssets, TheSoundFontIsSmall) {
    const Sf2 f = read_soundfont(kSoundFont);
    ASSERT_FALSE(f.points.empty());
    // Each point is a 16-bit sample, hence two bytes.
    EXPECT_LT(f.points.size() * 2, 1500000u) << "bytes of sample data";
    EXPECT_LT(f.bytes.size(), 1600000u) << "bytes in the file";
}

// What loading it costs the game: FluidSynth's heap grows by its samples and a little more.
TEST(AudioAssets, FluidSynthHoldsTheSoundFontInLittleHeap) {
    const Sf2 f = read_soundfont(kSoundFont);
    ASSERT_FALSE(f.points.empty());
    fluid_settings_t* settings = new_fluid_settings();
    fluid_settings_setint(settings, "synth.lock-memory", 0);
    fluid_synth_t* synth = new_fluid_synth(settings);
    // Taken after the synth exists, and the second reading before it is deleted, so the difference
    // covers the loading of the font and not the synth itself.
    const struct mallinfo2 before = mallinfo2();
    EXPECT_NE(fluid_synth_sfload(synth, kSoundFont.string().c_str(), 1), FLUID_FAILED);
    const struct mallinfo2 after = mallinfo2();
    delete_fluid_synth(synth);
    delete_fluid_settings(settings);
    // Adds the bytes in use in the heap and those in separately mapped blocks, since the allocator
    // maps large requests on their own. Each sum becomes a double before the subtraction; the
    // counters are unsigned, and a shrinking heap would wrap round to a huge number.
    const double grown = double(after.uordblks + after.hblkhd) - double(before.uordblks + before.hblkhd);
    if (grown <= 0) GTEST_SKIP() << "the allocator keeps no statistics (a sanitiser build)";
    // The lower limit checks the measurement: growth smaller than the sample data would mean that
    // the memory went somewhere these counters do not see.
    EXPECT_GE(grown, double(f.points.size() * 2)) << "bytes of heap: less than its samples, so not measured";
    EXPECT_LT(grown, 3e6) << "bytes of heap for the SoundFont";
}

}  // namespace
