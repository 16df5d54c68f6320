// The shipped effects and music: what the player hears, decoded the way the game loads it.
#include <SDL.h>
#include <SDL_mixer.h>
#include <fluidsynth.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <stdexcept>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr int kRate = 44100;
const fs::path kProgram = KELVORA_PROGRAM_DIR;

double to_db(double amplitude) { return 20 * std::log10(std::max(amplitude, 1e-9)); }

// Opens SDL_mixer on the dummy driver once: Mix_LoadWAV then decodes to mono 16-bit 44.1 kHz.
class Mixer : public ::testing::Environment {
public:
    void SetUp() override {
        SDL_setenv("SDL_AUDIODRIVER", "dummy", 1);
        ASSERT_EQ(SDL_Init(SDL_INIT_AUDIO), 0) << SDL_GetError();
        ASSERT_EQ(Mix_Init(MIX_INIT_MP3) & MIX_INIT_MP3, MIX_INIT_MP3) << Mix_GetError();
        ASSERT_EQ(Mix_OpenAudio(kRate, AUDIO_S16SYS, 1, 1024), 0) << Mix_GetError();
    }
    void TearDown() override {
        Mix_CloseAudio();
        Mix_Quit();
        SDL_Quit();
    }
};
const auto* const mixer = ::testing::AddGlobalTestEnvironment(new Mixer);

std::vector<float> decode_effect(int n) {
    const fs::path file = kProgram / "snd" / (std::to_string(n) + ".mp3");
    std::vector<float> samples;
    Mix_Chunk* chunk = Mix_LoadWAV(file.string().c_str());
    if (!chunk) return samples;
    const auto* pcm = reinterpret_cast<const std::int16_t*>(chunk->abuf);
    samples.reserve(chunk->alen / 2);
    for (Uint32 i = 0; i < chunk->alen / 2; ++i) samples.push_back(pcm[i] / 32768.0f);
    Mix_FreeChunk(chunk);
    return samples;
}

double peak(const std::vector<float>& s, std::size_t from, std::size_t to) {
    double p = 0;
    for (std::size_t i = from; i < std::min(to, s.size()); ++i) p = std::max(p, double(std::abs(s[i])));
    return p;
}

// The loudness a listener hears: the RMS of the loudest 50 ms.
double loudest_rms(const std::vector<float>& s) {
    const std::size_t window = kRate / 20;
    double best = 0;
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
    const std::size_t block = kRate / 200;
    const double floor = loudest_rms(s) * 0.1;
    double crossings = 0, counted = 0;
    for (std::size_t start = from; start + block <= std::min(to, s.size()); start += block) {
        double sum = 0, here = 0;
        for (std::size_t i = start; i < start + block; ++i) {
            sum += double(s[i]) * s[i];
            if (i > 0 && (s[i - 1] < 0) != (s[i] < 0)) here += 1;
        }
        if (std::sqrt(sum / block) < floor) continue;
        crossings += here;
        counted += block;
    }
    return counted > 0 ? crossings / counted * kRate : 0;
}

struct EffectCase {
    int number;
    const char* what;
    double max_seconds;
    int sweep;  // +1 rises, -1 falls, 0 either
};

// Each effect with what it must sound like to a player.
const EffectCase kEffects[] = {
    {0, "menu blip: tiny", 0.15, 0},
    {1, "click: tiny", 0.15, 0},
    {2, "teleport departure: falls", 1.0, -1},
    {3, "teleport arrival: rises", 1.0, +1},
    {4, "pickup chime: rises", 1.0, +1},
    {5, "access fanfare", 1.0, 0},
    {6, "invader destroyed", 1.0, 0},
    {7, "hit", 1.0, 0},
};

TEST(AudioAssets, EveryEffectIsShortCleanAndAtTheSharedLevel) {
    for (const EffectCase& c : kEffects) {
        SCOPED_TRACE(c.what);
        const std::vector<float> s = decode_effect(c.number);
        ASSERT_GT(s.size(), kRate / 50u) << "snd/" << c.number << ".mp3 missing or empty";
        const double seconds = double(s.size()) / kRate;
        EXPECT_LT(seconds, c.max_seconds);
        EXPECT_NEAR(to_db(peak(s, 0, s.size())), -3.5, 1.5) << "peak in dBFS";
        EXPECT_NEAR(to_db(loudest_rms(s)), -13.0, 5.0) << "loudness in dBFS";
        // no click: it starts and ends in silence (-50 dB), and the first and last millisecond
        // stay below -40 dB
        EXPECT_LT(std::abs(s.front()), 0.003);
        EXPECT_LT(std::abs(s.back()), 0.003);
        EXPECT_LT(peak(s, 0, kRate / 1000), 0.01);
        EXPECT_LT(peak(s, s.size() - kRate / 1000, s.size()), 0.01);
        if (c.sweep != 0) {
            const std::size_t third = s.size() / 3;
            const double early = crossings_per_second(s, 0, third);
            const double late = crossings_per_second(s, 2 * third, s.size());
            EXPECT_GT(c.sweep * (late - early), 0.15 * early) << early << " then " << late;
        }
    }
}

TEST(AudioAssets, TheBurstIsDeeperThanTheHitAndEveryEffectIsItsOwn) {
    std::vector<std::vector<float>> all;
    for (int n = 0; n < 8; ++n) all.push_back(decode_effect(n));
    const auto brightness = [&](int n) { return crossings_per_second(all[n], 0, all[n].size()); };
    EXPECT_LT(brightness(6) * 2, brightness(7));
    for (int a = 0; a < 8; ++a)
        for (int b = a + 1; b < 8; ++b) {
            const bool same_length = all[a].size() == all[b].size();
            const bool same_colour = std::abs(brightness(a) - brightness(b)) < 0.02 * brightness(a);
            EXPECT_FALSE(same_length && same_colour) << "effects " << a << " and " << b << " sound alike";
        }
}

// A Standard MIDI File read back: enough of it to check what the player hears and the loop.
struct Midi {
    int format = -1, tracks = 0, ppq = 0;
    std::uint32_t tempo = 500000, beats = 4, unit = 4;
    int key_mode = -1;
    std::vector<std::uint32_t> track_ends;
    std::map<int, std::uint32_t> first_note, first_program, last_note_on;  // by channel
    std::uint32_t earliest_note = UINT32_MAX;
    int hanging = 0, bad_offs = 0;
    std::uint32_t last_release = 0;
};

std::uint32_t read_be(const std::vector<std::uint8_t>& d, std::size_t at, int n) {
    std::uint32_t v = 0;
    for (int i = 0; i < n; ++i) v = v << 8 | d.at(at + i);
    return v;
}

std::uint32_t read_vlq(const std::vector<std::uint8_t>& d, std::size_t& at) {
    std::uint32_t v = 0;
    for (int i = 0; i < 4; ++i) {
        const std::uint8_t byte = d.at(at++);
        v = v << 7 | (byte & 0x7F);
        if (!(byte & 0x80)) return v;
    }
    throw std::runtime_error("variable-length number too long");
}

void read_track(const std::vector<std::uint8_t>& d, std::size_t at, std::size_t end, Midi& m) {
    std::uint32_t tick = 0;
    std::uint8_t status = 0;
    std::map<int, int> sounding;  // channel * 128 + key -> count
    while (at < end) {
        tick += read_vlq(d, at);
        if (d.at(at) & 0x80) status = d.at(at++);
        if (status == 0xFF) {
            const std::uint8_t type = d.at(at++);
            const std::uint32_t len = read_vlq(d, at);
            if (type == 0x51) m.tempo = read_be(d, at, 3);
            if (type == 0x58) m.beats = d.at(at), m.unit = 1u << d.at(at + 1);
            if (type == 0x59) m.key_mode = d.at(at + 1);
            if (type == 0x2F) {
                m.track_ends.push_back(tick);
                for (const auto& [note, count] : sounding) m.hanging += count;
                return;
            }
            at += len;
        } else if (status == 0xF0 || status == 0xF7) {
            at += read_vlq(d, at);
        } else {
            const int kind = status >> 4, channel = status & 15;
            const std::uint8_t a = d.at(at++);
            const std::uint8_t b = (kind == 0xC || kind == 0xD) ? 0 : d.at(at++);
            if (kind == 0xC && !m.first_program.count(channel)) m.first_program[channel] = tick;
            if (kind == 0x9 && b > 0) {
                if (!m.first_note.count(channel)) m.first_note[channel] = tick;
                m.last_note_on[channel] = std::max(m.last_note_on[channel], tick);
                m.earliest_note = std::min(m.earliest_note, tick);
                sounding[channel * 128 + a]++;
            } else if (kind == 0x8 || kind == 0x9) {
                int& count = sounding[channel * 128 + a];
                if (count == 0) m.bad_offs++;
                else count--;
                m.last_release = std::max(m.last_release, tick);
            }
        }
    }
    throw std::runtime_error("track without an end");
}

Midi read_midi(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    const std::vector<std::uint8_t> d{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    Midi m;
    if (d.size() < 14 || std::string(d.begin(), d.begin() + 4) != "MThd") return m;
    m.format = static_cast<int>(read_be(d, 8, 2));
    m.tracks = static_cast<int>(read_be(d, 10, 2));
    m.ppq = static_cast<int>(read_be(d, 12, 2));
    std::size_t at = 8 + read_be(d, 4, 4);
    for (int t = 0; t < m.tracks; ++t) {
        if (std::string(d.begin() + at, d.begin() + at + 4) != "MTrk") throw std::runtime_error("not a track");
        const std::size_t length = read_be(d, at + 4, 4);
        read_track(d, at + 8, at + 8 + length, m);
        at += 8 + length;
    }
    return m;
}

TEST(AudioAssets, TheMusicIsALongMajorGeneralMidiTuneThatLoopsOnABarLine) {
    const Midi m = read_midi(kProgram / "music" / "tune.mid");
    ASSERT_EQ(m.format, 1);
    ASSERT_EQ(static_cast<int>(m.track_ends.size()), m.tracks);
    EXPECT_EQ(m.key_mode, 0) << "major key";
    const double bpm = 60e6 / m.tempo;
    EXPECT_GE(bpm, 110);
    EXPECT_LE(bpm, 130);

    // melody, countermelody, chords, bass on their own programs, and drums on channel 10
    int voiced = 0;
    for (const auto& [channel, tick] : m.first_note) {
        if (channel == 9) continue;
        ++voiced;
        ASSERT_TRUE(m.first_program.count(channel)) << "channel " << channel + 1 << " has no program";
        EXPECT_LE(m.first_program.at(channel), tick);
    }
    EXPECT_GE(voiced, 4);
    EXPECT_TRUE(m.first_note.count(9)) << "no drums on channel 10";

    const std::uint32_t end = *std::max_element(m.track_ends.begin(), m.track_ends.end());
    const std::uint32_t bar = static_cast<std::uint32_t>(m.ppq) * 4 * m.beats / m.unit;
    const double seconds = double(end) / m.ppq * m.tempo / 1e6;
    EXPECT_GE(seconds, 60.0);
    EXPECT_EQ(end % bar, 0u) << "ends inside a bar";
    for (std::uint32_t track_end : m.track_ends) EXPECT_EQ(track_end, end) << "a track ends early or late";
    EXPECT_EQ(m.hanging, 0) << "notes still sounding at the end";
    EXPECT_EQ(m.bad_offs, 0);
    EXPECT_LE(m.last_release, end);
    // no silence at either side of the loop point
    EXPECT_EQ(m.earliest_note, 0u);
    for (const auto& [channel, tick] : m.last_note_on) EXPECT_GE(tick + bar, end) << "channel " << channel + 1;
}

// The music as the player hears it: rendered by FluidSynth with the General MIDI SoundFont.
std::vector<float> render_music(const fs::path& soundfont) {
    fluid_settings_t* settings = new_fluid_settings();
    fluid_settings_setnum(settings, "synth.sample-rate", kRate);
    fluid_settings_setstr(settings, "player.timing-source", "sample");
    fluid_settings_setint(settings, "synth.lock-memory", 0);
    fluid_synth_t* synth = new_fluid_synth(settings);
    std::vector<float> mono;
    if (fluid_synth_sfload(synth, soundfont.string().c_str(), 1) != FLUID_FAILED) {
        fluid_player_t* player = new_fluid_player(synth);
        fluid_player_add(player, (kProgram / "music" / "tune.mid").string().c_str());
        fluid_player_play(player);
        std::vector<float> left(1024), right(1024);
        while (fluid_player_get_status(player) == FLUID_PLAYER_PLAYING && mono.size() < 600u * kRate) {
            fluid_synth_write_float(synth, 1024, left.data(), 0, 1, right.data(), 0, 1);
            for (int i = 0; i < 1024; ++i) mono.push_back(0.5f * (left[i] + right[i]));
        }
        delete_fluid_player(player);
    }
    delete_fluid_synth(synth);
    delete_fluid_settings(settings);
    return mono;
}

TEST(AudioAssets, TheMusicSoundsThroughoutAtAnEvenLevel) {
    const fs::path soundfont = "/usr/share/sounds/sf2/TimGM6mb.sf2";
    if (!fs::exists(soundfont)) GTEST_SKIP() << "no General MIDI SoundFont (timgm6mb-soundfont)";
    const Midi m = read_midi(kProgram / "music" / "tune.mid");
    ASSERT_GT(m.ppq, 0);
    const double song = double(*std::max_element(m.track_ends.begin(), m.track_ends.end())) / m.ppq * m.tempo / 1e6;
    std::vector<float> music = render_music(soundfont);
    ASSERT_GE(music.size(), std::size_t(song * kRate)) << "the player stopped early";
    music.resize(std::size_t(song * kRate));  // the reverb's tail after the end is not part of the loop
    EXPECT_LT(peak(music, 0, music.size()), 0.99) << "clips";
    // every two seconds (a bar) sounds, with no section falling far below the rest
    std::vector<double> levels;
    for (std::size_t start = 0; start + 2 * kRate <= music.size(); start += 2 * kRate) {
        double sum = 0;
        for (std::size_t i = start; i < start + 2 * kRate; ++i) sum += double(music[i]) * music[i];
        levels.push_back(to_db(std::sqrt(sum / (2 * kRate))));
    }
    const double loudest = *std::max_element(levels.begin(), levels.end());
    EXPECT_GT(loudest, -40.0) << "too quiet";
    for (std::size_t bar = 0; bar < levels.size(); ++bar)
        EXPECT_GT(levels[bar], loudest - 12) << "seconds " << 2 * bar << " to " << 2 * bar + 2;
    EXPECT_GT(peak(music, 0, kRate / 10), 0.01) << "the loop starts with silence";
    EXPECT_GT(peak(music, music.size() - kRate / 10, music.size()), 0.01) << "the loop ends in silence";
}

bool same_bytes(const fs::path& a, const fs::path& b) {
    std::ifstream fa(a, std::ios::binary), fb(b, std::ios::binary);
    const std::string sa{std::istreambuf_iterator<char>(fa), std::istreambuf_iterator<char>()};
    const std::string sb{std::istreambuf_iterator<char>(fb), std::istreambuf_iterator<char>()};
    return fa && fb && !sa.empty() && sa == sb;
}

TEST(AudioAssets, TheSameSourcesGiveTheSameBytes) {
    const fs::path work = fs::temp_directory_path() / ("kelvora_audio_" + std::to_string(::getpid()));
    const std::string tool = std::string(KELVORA_BINARY_DIR) + "/assetgen";
    const std::string assets = std::string(KELVORA_SOURCE_DIR) + "/assets";
    for (const char* run : {"one", "two"}) {
        const std::string command = "'" + tool + "' '" + assets + "' '" + (work / run).string() + "' '" +
                                    (work / run / "docs").string() + "' > /dev/null 2>&1";
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
    }
    std::vector<std::string> files = {"music/tune.mid"};
    for (int n = 0; n < 8; ++n) files.push_back("snd/" + std::to_string(n) + ".mp3");
    for (const std::string& file : files) {
        EXPECT_TRUE(same_bytes(work / "one" / file, work / "two" / file)) << file << " differs between runs";
        EXPECT_TRUE(same_bytes(work / "one" / file, kProgram / file)) << file << " differs from the build's";
    }
    fs::remove_all(work);
}

}  // namespace
