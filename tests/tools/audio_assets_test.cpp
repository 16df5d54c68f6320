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
#include <functional>
#include <iterator>
#include <limits>
#include <malloc.h>
#include <map>
#include <set>
#include <stdexcept>
#include <string>
#include <tuple>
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
    // what the synthesiser is asked to play: bank, program (from 0), key, velocity
    std::set<std::tuple<int, int, int, int>> played;
    std::map<int, int> program_now;             // by channel
    std::map<int, std::string> channel_names;   // each track's name, by its channel
};

constexpr int kDrumChannel = 9;
constexpr int kDrumBank = 128;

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
    std::string name;
    while (at < end) {
        tick += read_vlq(d, at);
        if (d.at(at) & 0x80) status = d.at(at++);
        if (status == 0xFF) {
            const std::uint8_t type = d.at(at++);
            const std::uint32_t len = read_vlq(d, at);
            if (type == 0x51) m.tempo = read_be(d, at, 3);
            if (type == 0x58) m.beats = d.at(at), m.unit = 1u << d.at(at + 1);
            if (type == 0x59) m.key_mode = d.at(at + 1);
            if (type == 0x03) name.assign(d.begin() + at, d.begin() + at + len);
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
            if (kind == 0xC) m.program_now[channel] = a;
            if (!name.empty() && !m.channel_names.count(channel)) m.channel_names[channel] = name;
            if (kind == 0x9 && b > 0) {
                m.played.insert({channel == kDrumChannel ? kDrumBank : 0, m.program_now[channel], a, b});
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

const fs::path kSoundFont = kProgram / "music" / "kelvora.sf2";

// FluidSynth's warnings and errors while the tests play: none are expected with our files.
std::vector<std::string> fluid_messages;
void keep_fluid_message(int level, const char* message, void*) {
    fluid_messages.push_back(std::to_string(level) + ": " + message);
}
struct FluidLog {
    FluidLog() {
        for (int level : {FLUID_PANIC, FLUID_ERR, FLUID_WARN}) fluid_set_log_function(level, keep_fluid_message, nullptr);
    }
};
const FluidLog fluid_log;

std::string listed(const std::vector<std::string>& lines) {
    std::string out;
    for (const std::string& line : lines) out += "\n  " + line;
    return out;
}

// Passes the player's events on, silencing the notes of every channel but one.
struct Solo {
    fluid_synth_t* synth;
    int channel;
};
int play_solo(void* data, fluid_midi_event_t* event) {
    const auto* solo = static_cast<const Solo*>(data);
    if (fluid_midi_event_get_type(event) == 0x90 && fluid_midi_event_get_channel(event) != solo->channel) return FLUID_OK;
    return fluid_synth_handle_midi_event(solo->synth, event);
}

// The music as the player hears it: rendered by FluidSynth with the given SoundFont; with a
// solo channel, only that channel's notes.
std::vector<float> render_music(const fs::path& soundfont, int solo_channel = -1) {
    fluid_settings_t* settings = new_fluid_settings();
    fluid_settings_setnum(settings, "synth.sample-rate", kRate);
    fluid_settings_setstr(settings, "player.timing-source", "sample");
    fluid_settings_setint(settings, "synth.lock-memory", 0);
    fluid_synth_t* synth = new_fluid_synth(settings);
    std::vector<float> mono;
    if (fluid_synth_sfload(synth, soundfont.string().c_str(), 1) != FLUID_FAILED) {
        fluid_player_t* player = new_fluid_player(synth);
        Solo solo{synth, solo_channel};
        if (solo_channel >= 0) fluid_player_set_playback_callback(player, play_solo, &solo);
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

double song_seconds(const Midi& m) {
    return double(*std::max_element(m.track_ends.begin(), m.track_ends.end())) / m.ppq * m.tempo / 1e6;
}

TEST(AudioAssets, TheMusicSoundsThroughoutAtAnEvenLevel) {
    ASSERT_TRUE(fs::exists(kSoundFont)) << kSoundFont;
    const Midi m = read_midi(kProgram / "music" / "tune.mid");
    ASSERT_GT(m.ppq, 0);
    const double song = song_seconds(m);
    fluid_messages.clear();
    std::vector<float> music = render_music(kSoundFont);
    EXPECT_TRUE(fluid_messages.empty()) << "FluidSynth:" << listed(fluid_messages);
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

// ---- The music's own SoundFont, music/kelvora.sf2 ----

// A SoundFont 2 file read back, with every break of the format's rules it shows.
struct Sf2Zone {
    std::vector<std::pair<std::uint16_t, std::uint16_t>> generators;  // operator, amount
};
struct Sf2Preset {
    std::string name;
    int program = 0, bank = 0;
    std::vector<Sf2Zone> zones;
};
struct Sf2Instrument {
    std::string name;
    std::vector<Sf2Zone> zones;
};
struct Sf2Sample {
    std::string name;
    std::uint32_t start = 0, end = 0, loop_start = 0, loop_end = 0, rate = 0;
    int root = 0, correction = 0, type = 0;
};
struct Sf2 {
    std::vector<std::uint8_t> bytes;
    std::vector<std::string> faults;
    std::map<std::string, std::string> info;
    std::vector<std::int16_t> points;
    std::vector<Sf2Preset> presets;
    std::vector<Sf2Instrument> instruments;
    std::vector<Sf2Sample> samples;
    std::size_t sample_headers = 0;  // where the shdr records start in the file
};

constexpr std::uint16_t kInstrumentGen = 41, kKeyRangeGen = 43, kVelRangeGen = 44, kSampleIdGen = 53,
                        kSampleModesGen = 54;
constexpr std::size_t kShdrSize = 46;

std::uint32_t le(const std::vector<std::uint8_t>& d, std::size_t at, int n) {
    std::uint32_t v = 0;
    for (int i = n - 1; i >= 0; --i) v = v << 8 | d.at(at + i);
    return v;
}

std::string text(const std::vector<std::uint8_t>& d, std::size_t at, std::size_t n) {
    std::string s(d.begin() + at, d.begin() + at + n);
    return s.substr(0, s.find('\0'));
}

// The chunks of a RIFF list body: id -> (offset of the data, size), in file order.
std::vector<std::tuple<std::string, std::size_t, std::size_t>> chunks(const std::vector<std::uint8_t>& d,
                                                                      std::size_t at, std::size_t end) {
    std::vector<std::tuple<std::string, std::size_t, std::size_t>> out;
    while (at + 8 <= end) {
        const std::size_t size = le(d, at + 4, 4);
        if (at + 8 + size > end) throw std::runtime_error("a chunk runs past its list");
        out.emplace_back(text(d, at, 4), at + 8, size);
        at += 8 + size + (size & 1);
    }
    return out;
}

// The zones of entries whose records (size `record`) hold a bag index at `bag_at`, checking
// the bag and generator indices climb and end where the terminal records say.
template <typename Entry>
void read_zones(Sf2& f, const std::vector<std::uint8_t>& d, std::size_t headers, std::size_t header_count,
                std::size_t record, std::size_t bag_at, std::size_t bags, std::size_t bag_count, std::size_t gens,
                std::size_t gen_count, std::vector<Entry>& entries, const std::string& what) {
    auto bag = [&](std::size_t i) { return le(d, headers + i * record + bag_at, 2); };
    auto gen = [&](std::size_t b) { return le(d, bags + b * 4, 2); };
    if (bag(header_count - 1) != bag_count - 1) f.faults.push_back(what + ": the terminal record's bag index is wrong");
    if (gen(bag_count - 1) != gen_count - 1) f.faults.push_back(what + ": the terminal bag's generator index is wrong");
    if (le(d, gens + (gen_count - 1) * 4, 4) != 0) f.faults.push_back(what + ": the terminal generator is not zero");
    for (std::size_t i = 0; i + 1 < header_count; ++i) {
        if (bag(i) > bag(i + 1) || bag(i + 1) > bag_count - 1) {
            f.faults.push_back(what + ": bag indices out of order");
            return;
        }
        for (std::size_t b = bag(i); b < bag(i + 1); ++b) {
            if (gen(b) > gen(b + 1) || gen(b + 1) > gen_count - 1) {
                f.faults.push_back(what + ": generator indices out of order");
                return;
            }
            Sf2Zone zone;
            for (std::size_t g = gen(b); g < gen(b + 1); ++g)
                zone.generators.emplace_back(le(d, gens + g * 4, 2), le(d, gens + g * 4 + 2, 2));
            entries[i].zones.push_back(zone);
        }
    }
}

// The format's order of generators in a zone: keyRange first, velRange next, the link
// (instrument or sampleID) last; a zone without a link is global and only allowed first.
void check_zone_order(Sf2& f, const std::string& owner, const std::vector<Sf2Zone>& zones, std::uint16_t link,
                      std::size_t targets) {
    for (std::size_t z = 0; z < zones.size(); ++z) {
        const auto& g = zones[z].generators;
        const std::string where = owner + " zone " + std::to_string(z);
        for (std::size_t i = 0; i < g.size(); ++i) {
            if (g[i].first == kKeyRangeGen && i != 0) f.faults.push_back(where + ": keyRange is not first");
            if (g[i].first == kVelRangeGen && !(i == 0 || (i == 1 && g[0].first == kKeyRangeGen)))
                f.faults.push_back(where + ": velRange is not first after keyRange");
            if (g[i].first == link && i + 1 != g.size()) f.faults.push_back(where + ": the link is not last");
        }
        const bool linked = !g.empty() && g.back().first == link;
        if (!linked && z != 0) f.faults.push_back(where + ": a zone without a link after the first");
        if (linked && g.back().second >= targets) f.faults.push_back(where + ": links to nothing");
    }
}

Sf2 read_soundfont(const fs::path& file) {
    Sf2 f;
    std::ifstream in(file, std::ios::binary);
    f.bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    const auto& d = f.bytes;
    if (d.size() < 12 || text(d, 0, 4) != "RIFF" || text(d, 8, 4) != "sfbk" || le(d, 4, 4) + 8 != d.size()) {
        f.faults.push_back("not a RIFF sfbk file of the size it says");
        return f;
    }
    std::map<std::string, std::pair<std::size_t, std::size_t>> pdta;
    std::vector<std::string> lists, tables;
    for (const auto& [id, at, size] : chunks(d, 12, d.size())) {
        const std::string type = id == "LIST" ? text(d, at, 4) : id;
        lists.push_back(type);
        for (const auto& [sub, sub_at, sub_size] : chunks(d, at + 4, at + size)) {
            if (type == "INFO") f.info[sub] = sub == "ifil" ? std::to_string(le(d, sub_at, 2)) + "." + std::to_string(le(d, sub_at + 2, 2))
                                                            : text(d, sub_at, sub_size);
            if (type == "sdta" && sub == "smpl")
                for (std::size_t i = 0; i + 1 < sub_size; i += 2) f.points.push_back(static_cast<std::int16_t>(le(d, sub_at + i, 2)));
            if (type == "pdta") {
                tables.push_back(sub);
                pdta[sub] = {sub_at, sub_size};
            }
        }
    }
    if (lists != std::vector<std::string>{"INFO", "sdta", "pdta"}) f.faults.push_back("the lists are not INFO, sdta, pdta");
    const std::vector<std::string> order = {"phdr", "pbag", "pmod", "pgen", "inst", "ibag", "imod", "igen", "shdr"};
    const std::map<std::string, std::size_t> sizes = {{"phdr", 38}, {"pbag", 4}, {"pmod", 10}, {"pgen", 4}, {"inst", 22},
                                                      {"ibag", 4},  {"imod", 10}, {"igen", 4}, {"shdr", 46}};
    if (tables != order) {
        f.faults.push_back("pdta's tables are not in the format's order");
        return f;
    }
    std::map<std::string, std::size_t> count;
    for (const auto& [name, where] : pdta) {
        count[name] = where.second / sizes.at(name);
        if (where.second % sizes.at(name) || count[name] < 1) f.faults.push_back(name + ": not whole records");
    }
    if (!f.faults.empty()) return f;
    for (const char* table : {"pmod", "imod"})
        for (std::size_t i = 0; i < 10; ++i)
            if (d[pdta[table].first + (count[table] - 1) * 10 + i]) f.faults.push_back(std::string(table) + ": the terminal modulator is not zero");

    const std::size_t phdr = pdta["phdr"].first, inst = pdta["inst"].first, shdr = pdta["shdr"].first;
    if (text(d, phdr + (count["phdr"] - 1) * 38, 20) != "EOP") f.faults.push_back("phdr: no EOP record");
    if (text(d, inst + (count["inst"] - 1) * 22, 20) != "EOI") f.faults.push_back("inst: no EOI record");
    if (text(d, shdr + (count["shdr"] - 1) * kShdrSize, 20) != "EOS") f.faults.push_back("shdr: no EOS record");
    for (std::size_t i = 0; i + 1 < count["phdr"]; ++i)
        f.presets.push_back({text(d, phdr + i * 38, 20), int(le(d, phdr + i * 38 + 20, 2)), int(le(d, phdr + i * 38 + 22, 2)), {}});
    for (std::size_t i = 0; i + 1 < count["inst"]; ++i) f.instruments.push_back({text(d, inst + i * 22, 20), {}});
    f.sample_headers = shdr;
    for (std::size_t i = 0; i + 1 < count["shdr"]; ++i) {
        const std::size_t at = shdr + i * kShdrSize;
        f.samples.push_back({text(d, at, 20), le(d, at + 20, 4), le(d, at + 24, 4), le(d, at + 28, 4), le(d, at + 32, 4),
                             le(d, at + 36, 4), d[at + 40], static_cast<std::int8_t>(d[at + 41]), int(le(d, at + 44, 2))});
    }
    read_zones(f, d, phdr, count["phdr"], 38, 24, pdta["pbag"].first, count["pbag"], pdta["pgen"].first, count["pgen"],
               f.presets, "presets");
    read_zones(f, d, inst, count["inst"], 22, 20, pdta["ibag"].first, count["ibag"], pdta["igen"].first, count["igen"],
               f.instruments, "instruments");
    for (const Sf2Preset& p : f.presets) check_zone_order(f, "preset " + p.name, p.zones, kInstrumentGen, f.instruments.size());
    for (const Sf2Instrument& i : f.instruments) check_zone_order(f, "instrument " + i.name, i.zones, kSampleIdGen, f.samples.size());
    return f;
}

// Whether a zone's range generator (absent: every value) holds the value.
bool in_range(const Sf2Zone& zone, std::uint16_t oper, int value) {
    for (const auto& [o, amount] : zone.generators)
        if (o == oper) return (amount & 0xFF) <= value && value <= (amount >> 8);
    return true;
}

int link_of(const Sf2Zone& zone, std::uint16_t link) {
    return !zone.generators.empty() && zone.generators.back().first == link ? zone.generators.back().second : -1;
}

// The sample a note plays (through its preset's zone and its instrument's zone), or -1.
int sample_for(const Sf2& f, int bank, int program, int key, int velocity) {
    for (const Sf2Preset& p : f.presets) {
        if (p.bank != bank || p.program != program) continue;
        for (const Sf2Zone& pz : p.zones) {
            const int instrument = link_of(pz, kInstrumentGen);
            if (instrument < 0 || !in_range(pz, kKeyRangeGen, key) || !in_range(pz, kVelRangeGen, velocity)) continue;
            for (const Sf2Zone& iz : f.instruments.at(instrument).zones) {
                const int sample = link_of(iz, kSampleIdGen);
                if (sample >= 0 && in_range(iz, kKeyRangeGen, key) && in_range(iz, kVelRangeGen, velocity)) return sample;
            }
        }
    }
    return -1;
}

TEST(AudioAssets, TheSoundFontIsAWellFormedSoundFont2File) {
    const Sf2 f = read_soundfont(kSoundFont);
    ASSERT_FALSE(f.bytes.empty()) << kSoundFont << " missing";
    EXPECT_TRUE(f.faults.empty()) << listed(f.faults);
    EXPECT_EQ(f.info.count("ifil") ? f.info.at("ifil") : "", "2.1") << "version 2.01";
    EXPECT_FALSE(f.info.count("isng") ? f.info.at("isng").empty() : true) << "no sound engine named";
    EXPECT_FALSE(f.info.count("INAM") ? f.info.at("INAM").empty() : true) << "no name";
    ASSERT_FALSE(f.samples.empty());
    for (const Sf2Sample& s : f.samples) {
        SCOPED_TRACE(s.name);
        EXPECT_EQ(s.type, 1) << "a mono sample";
        EXPECT_TRUE(s.rate == 32000 || s.rate == 44100) << s.rate;
        EXPECT_LE(s.root, 127);
        ASSERT_LT(s.start, s.end);
        ASSERT_LE(std::size_t(s.end) + 46, f.points.size()) << "no room for the 46 zero points after it";
        EXPECT_TRUE(std::all_of(f.points.begin() + s.end, f.points.begin() + s.end + 46, [](std::int16_t p) { return p == 0; }))
            << "the 46 points after the sample are not silent";
        EXPECT_GE(s.loop_start, s.start + 8) << "fewer than 8 points before the loop";
        EXPECT_GE(s.loop_end, s.loop_start + 32) << "a loop under 32 points";
        EXPECT_LE(s.loop_end + 8, s.end) << "fewer than 8 points after the loop";
        // every sound starts from silence
        const std::int16_t first = f.points[s.start];
        EXPECT_LT(std::abs(first), 64) << "starts at " << first;
    }
    // FluidSynth reads it without a word
    fluid_messages.clear();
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
    std::set<std::pair<int, int>> presets;
    for (const auto& [bank, program, key, velocity] : m.played) {
        presets.insert({bank, program});
        EXPECT_GE(sample_for(f, bank, program, key, velocity), 0)
            << (bank == kDrumBank ? "drum key " : "program " + std::to_string(program + 1) + " key ") << key;
    }
    EXPECT_TRUE(presets.count({kDrumBank, 0})) << "the tune plays no drums";
    // and FluidSynth finds the same presets
    fluid_settings_t* settings = new_fluid_settings();
    fluid_synth_t* synth = new_fluid_synth(settings);
    const int id = fluid_synth_sfload(synth, kSoundFont.string().c_str(), 1);
    fluid_sfont_t* sfont = fluid_synth_get_sfont_by_id(synth, id);
    ASSERT_NE(sfont, nullptr);
    for (const auto& [bank, program] : presets)
        EXPECT_NE(fluid_sfont_get_preset(sfont, bank, program), nullptr) << "bank " << bank << " program " << program + 1;
    delete_fluid_synth(synth);
    delete_fluid_settings(settings);
}

// One note alone and dry (no reverb or chorus), as mono samples: held for `hold` seconds, then
// `tail` seconds more.
std::vector<float> play_note(const fs::path& font, int bank, int program, int key, int velocity, double hold,
                             double tail) {
    fluid_settings_t* settings = new_fluid_settings();
    fluid_settings_setnum(settings, "synth.sample-rate", kRate);
    fluid_settings_setint(settings, "synth.reverb.active", 0);
    fluid_settings_setint(settings, "synth.chorus.active", 0);
    fluid_settings_setint(settings, "synth.lock-memory", 0);
    fluid_synth_t* synth = new_fluid_synth(settings);
    std::vector<float> mono;
    const int id = fluid_synth_sfload(synth, font.string().c_str(), 1);
    const int channel = bank == kDrumBank ? kDrumChannel : 0;
    if (id != FLUID_FAILED && fluid_synth_program_select(synth, channel, id, bank, program) == FLUID_OK) {
        const std::size_t off = std::size_t(hold * kRate), total = std::size_t((hold + tail) * kRate);
        std::vector<float> left(64), right(64);
        fluid_synth_noteon(synth, channel, key, velocity);
        bool released = false;
        while (mono.size() < total) {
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

// The fundamental of a steady stretch by YIN: the first lag whose cumulative-mean-normalised
// difference dips under 0.15 (else the deepest), refined by a parabola through its neighbours.
double fundamental(const std::vector<float>& s, std::size_t from, double lowest_hz, double highest_hz) {
    const std::size_t max_lag = std::size_t(kRate / lowest_hz), min_lag = std::max<std::size_t>(2, std::size_t(kRate / highest_hz));
    const std::size_t window = std::max<std::size_t>(2048, 2 * max_lag);
    if (from + window + max_lag + 2 > s.size()) return 0;
    std::vector<double> d(max_lag + 2, 0.0), normalised(max_lag + 2, 1.0);
    double running = 0;
    for (std::size_t lag = 1; lag < d.size(); ++lag) {
        for (std::size_t i = from; i < from + window; ++i) {
            const double diff = double(s[i]) - s[i + lag];
            d[lag] += diff * diff;
        }
        running += d[lag];
        normalised[lag] = running > 0 ? d[lag] * double(lag) / running : 1;
    }
    std::size_t best = min_lag;
    for (std::size_t lag = min_lag; lag <= max_lag; ++lag)
        if (normalised[lag] < normalised[best]) best = lag;
    for (std::size_t lag = min_lag; lag <= max_lag; ++lag)
        if (normalised[lag] < 0.15) {
            best = lag;
            while (best + 1 <= max_lag && normalised[best + 1] < normalised[best]) ++best;
            break;
        }
    const double a = d[best - 1], b = d[best], c = d[best + 1];
    const double bend = a - 2 * b + c;
    const double lag = double(best) + (bend > 0 ? 0.5 * (a - c) / bend : 0);
    return kRate / lag;
}

// The pitch over a held stretch: the mean, in cents against `expected`, of YIN over 12 frames
// spread across it (so a vibrato averages out).
double cents_off(const std::vector<float>& s, double from_seconds, double to_seconds, double expected) {
    double sum = 0;
    const int frames = 12;
    for (int k = 0; k < frames; ++k) {
        const double at = from_seconds + (to_seconds - from_seconds) * k / frames;
        const double hz = fundamental(s, std::size_t(at * kRate), expected / 2.2, expected * 2.2);
        if (hz <= 0) return std::numeric_limits<double>::quiet_NaN();
        sum += 1200 * std::log2(hz / expected);
    }
    return sum / frames;
}

double key_hz(int key) { return 440.0 * std::pow(2.0, (key - 69) / 12.0); }

// The melodic programs the tune plays, each with the keys to try: 57, 69 and the ends of the
// range the tune uses it over.
std::map<int, std::set<int>> melodic_cases(const Midi& m) {
    std::map<int, std::pair<int, int>> ranges;
    for (const auto& [bank, program, key, velocity] : m.played) {
        if (bank == kDrumBank) continue;
        auto [it, fresh] = ranges.insert({program, {key, key}});
        it->second = {std::min(it->second.first, key), std::max(it->second.second, key)};
    }
    std::map<int, std::set<int>> cases;
    for (const auto& [program, range] : ranges) cases[program] = {57, 69, range.first, range.second};
    return cases;
}

// A copy of the SoundFont with every sample header changed by `change` (for checks that must
// see a broken font fail).
fs::path broken_copy(const Sf2& f, const std::string& name,
                     const std::function<void(std::vector<std::uint8_t>&, std::size_t, const Sf2Sample&)>& change) {
    std::vector<std::uint8_t> bytes = f.bytes;
    for (std::size_t i = 0; i < f.samples.size(); ++i) change(bytes, f.sample_headers + i * kShdrSize, f.samples[i]);
    const fs::path path = fs::temp_directory_path() / ("kelvora_" + name + "_" + std::to_string(::getpid()) + ".sf2");
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    return path;
}

TEST(AudioAssets, EveryMelodicInstrumentPlaysInTune) {
    const Midi m = read_midi(kProgram / "music" / "tune.mid");
    const auto cases = melodic_cases(m);
    ASSERT_GE(cases.size(), 4u);
    for (const auto& [program, keys] : cases)
        for (int key : keys) {
            SCOPED_TRACE("program " + std::to_string(program + 1) + " key " + std::to_string(key));
            const std::vector<float> note = play_note(kSoundFont, 0, program, key, 100, 1.6, 0.1);
            ASSERT_FALSE(note.empty());
            EXPECT_NEAR(cents_off(note, 0.4, 1.4, key_hz(key)), 0, 10) << "cents";
        }
    // the measure tells a sample 40 cents flat: the same check fails on a mistuned copy
    const Sf2 f = read_soundfont(kSoundFont);
    const fs::path flat = broken_copy(f, "flat", [](std::vector<std::uint8_t>& b, std::size_t at, const Sf2Sample& s) {
        b[at + 41] = static_cast<std::uint8_t>(static_cast<std::int8_t>(s.correction - 40));
    });
    for (const auto& [program, keys] : cases) {
        const int key = *keys.rbegin();
        const std::vector<float> note = play_note(flat, 0, program, key, 100, 1.6, 0.1);
        EXPECT_NEAR(cents_off(note, 0.4, 1.4, key_hz(key)), -40, 10) << "program " << program + 1 << " mistuned";
    }
    fs::remove(flat);
}

// How far a held stretch has a sample its predecessors do not predict: the largest error of a
// linear predictor (order 32, fitted to the stretch) against the sound's level, in blocks of
// at least two periods of the note (the error of a periodic sound peaks once a period); the
// worst block over a quiet one (the lower quartile, as a short loop puts a seam in many
// blocks). A steady sound, however bright, scores 1 to 2 and a beating ensemble up to about 5;
// a click (a jump away from where the wave was going) stands far out.
double worst_surprise(const std::vector<float>& s, std::size_t from, std::size_t to, double hz) {
    constexpr int order = 32;
    constexpr double unmeasured = std::numeric_limits<double>::quiet_NaN();  // fails every check
    to = std::min(to, s.size());
    if (to < from + 4096) return unmeasured;
    std::vector<double> r(order + 1, 0.0);
    for (int lag = 0; lag <= order; ++lag)
        for (std::size_t i = from + lag; i < to; ++i) r[lag] += double(s[i]) * s[i - lag];
    r[0] *= 1 + 1e-9;  // a whisper of noise keeps the fit stable on a pure tone
    std::vector<double> a(order + 1, 0.0), next(order + 1);
    a[0] = 1;
    double error = r[0];
    for (int k = 1; k <= order && error > 0; ++k) {  // Levinson-Durbin
        double acc = r[k];
        for (int j = 1; j < k; ++j) acc += a[j] * r[k - j];
        const double reflection = -acc / error;
        next = a;
        for (int j = 1; j < k; ++j) next[j] = a[j] + reflection * a[k - j];
        next[k] = reflection;
        a = next;
        error *= 1 - reflection * reflection;
    }
    std::vector<double> surprise;
    const std::size_t block = std::max<std::size_t>(256, std::size_t(2 * kRate / hz));
    for (std::size_t start = from + order; start + block <= to; start += block) {
        double level = 0, worst = 0;
        for (std::size_t i = start; i < start + block; ++i) {
            double e = s[i];
            for (int j = 1; j <= order; ++j) e += a[j] * s[i - j];
            level += double(s[i]) * s[i];
            worst = std::max(worst, std::abs(e));
        }
        if (level > 0) surprise.push_back(worst / std::sqrt(level / block));
    }
    if (surprise.size() < 8) return unmeasured;
    std::sort(surprise.begin(), surprise.end());
    return surprise.back() / surprise[surprise.size() / 4];
}

constexpr double kClickScore = 5.5;  // a block that stands out this far holds a click

TEST(AudioAssets, HeldNotesLoopWithoutAClick) {
    const Midi m = read_midi(kProgram / "music" / "tune.mid");
    const Sf2 f = read_soundfont(kSoundFont);
    ASSERT_TRUE(f.faults.empty()) << listed(f.faults);
    // in the file: across every loop's seam the step is no bigger than the steps beside it
    for (const Sf2Sample& s : f.samples) {
        bool looped = false;
        for (const Sf2Instrument& in : f.instruments)
            for (const Sf2Zone& z : in.zones)
                if (link_of(z, kSampleIdGen) == int(&s - f.samples.data()))
                    for (const auto& [oper, amount] : z.generators) looped = looped || (oper == kSampleModesGen && (amount & 1));
        if (!looped) continue;
        int beside = 0;
        for (std::uint32_t i = s.loop_end - 32; i < s.loop_end; ++i) beside = std::max(beside, std::abs(f.points[i] - f.points[i - 1]));
        for (std::uint32_t i = s.loop_start + 1; i < s.loop_start + 32; ++i) beside = std::max(beside, std::abs(f.points[i] - f.points[i - 1]));
        const int seam = std::abs(f.points[s.loop_start] - f.points[s.loop_end - 1]);
        EXPECT_LE(seam, beside + beside / 4 + 2) << s.name << ": a step of " << seam << " at the seam, " << beside << " beside it";
    }
    // as played: a note held for seconds (many passes of its loop) stays even, and the same
    // check finds the click in a copy whose loops end up to half a cycle early (where the wave
    // is furthest from the loop's start)
    const fs::path broken = broken_copy(f, "seams", [&f](std::vector<std::uint8_t>& b, std::size_t at, const Sf2Sample& s) {
        const double period = s.rate / key_hz(s.root);
        std::uint32_t end = s.loop_end;
        for (std::uint32_t early = std::uint32_t(period / 8); early <= std::uint32_t(period / 2); ++early)
            if (std::abs(f.points[s.loop_start] - f.points[s.loop_end - early]) > std::abs(f.points[s.loop_start] - f.points[end]))
                end = s.loop_end - early;
        for (int i = 0; i < 4; ++i) b[at + 32 + i] = static_cast<std::uint8_t>(end >> (8 * i));
    });
    for (const auto& [program, keys] : melodic_cases(m))
        for (int key : {*keys.begin(), *keys.rbegin()}) {
            SCOPED_TRACE("program " + std::to_string(program + 1) + " key " + std::to_string(key));
            const std::vector<float> held = play_note(kSoundFont, 0, program, key, 100, 3.0, 0.1);
            EXPECT_LT(worst_surprise(held, std::size_t(0.6 * kRate), std::size_t(3.0 * kRate), key_hz(key)), kClickScore);
            const std::vector<float> clicks = play_note(broken, 0, program, key, 100, 3.0, 0.1);
            EXPECT_GT(worst_surprise(clicks, std::size_t(0.6 * kRate), std::size_t(3.0 * kRate), key_hz(key)), kClickScore)
                << "a broken seam went unseen";
        }
    fs::remove(broken);
}

// The largest step between neighbouring samples over a stretch.
double largest_step(const std::vector<float>& s, std::size_t from, std::size_t to) {
    double step = 0;
    for (std::size_t i = std::max<std::size_t>(from, 1); i < std::min(to, s.size()); ++i)
        step = std::max(step, double(std::abs(s[i] - s[i - 1])));
    return step;
}

TEST(AudioAssets, NotesStartAndEndWithoutAClickAndDrumsRingOutOnTheirOwn) {
    const Midi m = read_midi(kProgram / "music" / "tune.mid");
    const std::size_t ms = kRate / 1000;
    struct Case {
        int bank, program, key;
    };
    std::vector<Case> cases;
    for (const auto& [program, keys] : melodic_cases(m))
        for (int key : keys) cases.push_back({0, program, key});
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
        ASSERT_GT(loudest, 0.003) << "silent";
        const std::size_t off = std::size_t(hold * kRate);
        // the first moments rise no faster than the sound moves once it has begun: 2 ms for an
        // instrument's attack, a quarter of a millisecond for a drum, which strikes at once
        const std::size_t onset = c.bank == kDrumBank ? ms / 4 : 2 * ms;
        EXPECT_LE(largest_step(note, 0, onset), 1.2 * largest_step(note, onset, 100 * ms)) << "a click at the start";
        // the release moves no faster than the note did just before it
        EXPECT_LE(largest_step(note, off, off + 50 * ms), 1.2 * largest_step(note, off - 50 * ms, off)) << "a click at the end";
        // and then it is gone
        EXPECT_LT(peak(note, note.size() - 200 * ms, note.size()), loudest * 1e-3) << "still sounding 2 s after its end";
        if (c.bank != kDrumBank) continue;
        // a drum is a one-shot: held for seconds it still ends by itself, and a short note (as
        // in the tune) rings out as long as a held one
        const std::vector<float> held = play_note(kSoundFont, c.bank, c.program, c.key, 110, 2.8, 0.2);
        EXPECT_LT(peak(held, held.size() - 500 * ms, held.size()), loudest * 1e-3) << "a drum that does not end";
        const std::vector<float> tapped = play_note(kSoundFont, c.bank, c.program, c.key, 110, 0.1, 2.9);
        double energy_held = 0, energy_tapped = 0;
        for (std::size_t i = 0; i < held.size() && i < tapped.size(); ++i) {
            energy_held += double(held[i]) * held[i];
            energy_tapped += double(tapped[i]) * tapped[i];
        }
        EXPECT_NEAR(10 * std::log10(energy_tapped / energy_held), 0, 1.0) << "the note's end cuts the drum short";
    }
}

// The level a track plays at: the power mean over the bars (2-second blocks) where it sounds.
double playing_level(const std::vector<float>& s) {
    double sum = 0;
    int bars = 0;
    for (std::size_t start = 0; start + 2 * kRate <= s.size(); start += 2 * kRate) {
        double bar = 0;
        for (std::size_t i = start; i < start + 2 * kRate; ++i) bar += double(s[i]) * s[i];
        if (to_db(std::sqrt(bar / (2 * kRate))) < -70) continue;
        sum += bar / (2 * kRate);
        ++bars;
    }
    return bars ? to_db(std::sqrt(sum / bars)) : -200;
}

TEST(AudioAssets, TheMelodySitsOnTopTheBassIsClearAndTheChordsAreABed) {
    const Midi m = read_midi(kProgram / "music" / "tune.mid");
    ASSERT_GT(m.ppq, 0);
    const std::size_t length = std::size_t(song_seconds(m) * kRate);
    std::map<std::string, double> level;
    for (const auto& [channel, name] : m.channel_names) {
        std::vector<float> alone = render_music(kSoundFont, channel);
        alone.resize(std::min(alone.size(), length));
        level[name] = playing_level(alone);
    }
    for (const char* part : {"Lead", "Bass", "Chords"}) {
        ASSERT_TRUE(level.count(part)) << "no track named " << part;
    }
    const double lead = level.at("Lead");
    for (const auto& [name, db] : level)
        EXPECT_TRUE(name == "Lead" || db < lead - 1) << name << " at " << db << " dB is as loud as the melody at " << lead;
    EXPECT_GT(level.at("Bass"), lead - 6) << "the bass is lost";
    EXPECT_LT(level.at("Chords"), lead - 6) << "the chords compete with the melody";
    EXPECT_GT(level.at("Chords"), lead - 18) << "the chords are lost";
}

TEST(AudioAssets, TheSoundFontIsSmall) {
    const Sf2 f = read_soundfont(kSoundFont);
    ASSERT_FALSE(f.points.empty());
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
    const struct mallinfo2 before = mallinfo2();
    EXPECT_NE(fluid_synth_sfload(synth, kSoundFont.string().c_str(), 1), FLUID_FAILED);
    const struct mallinfo2 after = mallinfo2();
    delete_fluid_synth(synth);
    delete_fluid_settings(settings);
    const double grown = double(after.uordblks + after.hblkhd) - double(before.uordblks + before.hblkhd);
    if (grown <= 0) GTEST_SKIP() << "the allocator keeps no statistics (a sanitiser build)";
    EXPECT_GE(grown, double(f.points.size() * 2)) << "bytes of heap: less than its samples, so not measured";
    EXPECT_LT(grown, 3e6) << "bytes of heap for the SoundFont";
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
    std::vector<std::string> files = {"music/tune.mid", "music/kelvora.sf2"};
    for (int n = 0; n < 8; ++n) files.push_back("snd/" + std::to_string(n) + ".mp3");
    for (const std::string& file : files) {
        EXPECT_TRUE(same_bytes(work / "one" / file, work / "two" / file)) << file << " differs between runs";
        EXPECT_TRUE(same_bytes(work / "one" / file, kProgram / file)) << file << " differs from the build's";
    }
    fs::remove_all(work);
}

}  // namespace
