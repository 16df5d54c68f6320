// The music's SoundFont: our instruments (instruments.hpp) as General MIDI presets in
// music/kelvora.sf2, which FluidSynth plays the theme with.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "assetgen.hpp"
#include "file_writer.hpp"
#include "instruments.hpp"
#include "soundfont_writer.hpp"

namespace assetgen {

namespace {

using sf2::Gen;

constexpr double kPeak = 0.9;  // every sample's peak, of full scale
constexpr int kDrumBank = 128;
// FluidSynth gives every channel program 1 (a piano) before the music chooses its own, and warns
// for each channel when the font has none; our clean guitar, the nearest we have, stands in.
constexpr int kStandInForPiano = 28;
// FluidSynth (like the hardware the format was made for) applies 0.4 of initialAttenuation's
// centibels; the levels below are meant as heard there.
constexpr double kAttenuationScale = 0.4;

int timecents(double seconds) { return static_cast<int>(std::lround(1200 * std::log2(std::max(seconds, 0.001)))); }
int absolute_cents(double hz) { return static_cast<int>(std::lround(1200 * std::log2(hz / 8.176))); }
int attenuation(double drop_db) {
    return std::clamp(static_cast<int>(std::lround(drop_db * 10 / kAttenuationScale)), 0, 1440);
}

double loop_rms(const sf2::Sample& s) {
    double sum = 0;
    for (std::uint32_t i = s.loop_start; i < s.loop_end; ++i) sum += double(s.points[i]) * s.points[i];
    return std::sqrt(sum / (s.loop_end - s.loop_start));
}

void add_envelope(sf2::Zone& zone, const Envelope& e) {
    zone.generators.push_back(sf2::value(Gen::AttackVolEnv, timecents(e.attack)));
    if (e.hold > 0) zone.generators.push_back(sf2::value(Gen::HoldVolEnv, timecents(e.hold)));
    if (e.decay > 0) {
        zone.generators.push_back(sf2::value(Gen::DecayVolEnv, timecents(e.decay)));
        zone.generators.push_back(sf2::value(Gen::SustainVolEnv, static_cast<int>(std::lround(e.sustain_db * 10))));
    }
    zone.generators.push_back(sf2::value(Gen::ReleaseVolEnv, timecents(e.release)));
}

void add_lfos(sf2::Zone& zone, const Lfo& vibrato, const Lfo& tremolo) {
    if (vibrato.cents != 0) {
        zone.generators.push_back(sf2::value(Gen::DelayVibLfo, timecents(vibrato.delay)));
        zone.generators.push_back(sf2::value(Gen::FreqVibLfo, absolute_cents(vibrato.hz)));
        zone.generators.push_back(sf2::value(Gen::VibLfoToPitch, vibrato.cents));
    }
    if (tremolo.db != 0) {
        zone.generators.push_back(sf2::value(Gen::DelayModLfo, timecents(tremolo.delay)));
        zone.generators.push_back(sf2::value(Gen::FreqModLfo, absolute_cents(tremolo.hz)));
        zone.generators.push_back(sf2::value(Gen::ModLfoToVolume, static_cast<int>(std::lround(tremolo.db * 10))));
    }
}

// The sample's root key and the cents that bring the pitch it was made at onto that key.
void set_pitch(sf2::Sample& s, double hz) {
    const double key = 69 + 12 * std::log2(hz / 440);
    const long root = std::lround(key);
    s.root_key = static_cast<std::uint8_t>(std::clamp(root, 0L, 127L));
    s.correction = static_cast<std::int8_t>(std::lround((double(root) - key) * 100));
}

void add_preset(sf2::SoundFont& font, const std::string& name, int program, int bank) {
    sf2::Zone zone;
    zone.generators.push_back(sf2::value(Gen::Instrument, static_cast<int>(font.instruments.size() - 1)));
    font.presets.push_back({name, program, bank, {zone}});
}

// One instrument and its preset: a sample for each of its keys, the zones meeting halfway
// between them and reaching the ends of the keyboard, every zone at the same loudness.
void add_melodic(sf2::SoundFont& font, const MelodicInstrument& m) {
    const std::size_t first = font.samples.size();
    for (int key : m.keys) {
        const KeySound made = m.make(key);
        sf2::Sample s;
        s.name = std::string(m.name) + " " + std::to_string(key);
        s.points = synth::to_points(made.sound.points, kPeak);
        s.loop_start = static_cast<std::uint32_t>(made.sound.loop_start);
        s.loop_end = static_cast<std::uint32_t>(made.sound.loop_end);
        s.rate = synth::kRate;
        set_pitch(s, made.hz);
        font.samples.push_back(std::move(s));
    }
    double quietest = 1e9;
    for (std::size_t i = first; i < font.samples.size(); ++i) quietest = std::min(quietest, loop_rms(font.samples[i]));

    sf2::Instrument instrument{m.name, {}};
    for (std::size_t k = 0; k < m.keys.size(); ++k) {
        const int low = k == 0 ? 0 : (m.keys[k - 1] + m.keys[k]) / 2;
        const int high = k + 1 == m.keys.size() ? 127 : (m.keys[k] + m.keys[k + 1]) / 2 - 1;
        const sf2::Sample& s = font.samples[first + k];
        const double louder_by = 20 * std::log10(loop_rms(s) / quietest);
        sf2::Zone zone;
        zone.generators.push_back(sf2::range(Gen::KeyRange, low, high));
        zone.generators.push_back(sf2::value(Gen::InitialAttenuation, attenuation(louder_by - m.level_db)));
        add_envelope(zone, m.envelope);
        add_lfos(zone, m.vibrato, m.tremolo);
        zone.generators.push_back(sf2::value(Gen::SampleModes, 1));  // loops, also while releasing
        zone.generators.push_back(sf2::value(Gen::SampleId, static_cast<int>(first + k)));
        instrument.zones.push_back(std::move(zone));
    }
    font.instruments.push_back(std::move(instrument));
    add_preset(font, m.name, m.program - 1, 0);
}

// The drum kit: one-shot samples, each key a zone that plays its drum at its own tuning; a
// release far longer than any drum lets each ring out as made after its (short) note ends.
void add_drums(sf2::SoundFont& font, const std::vector<DrumSound>& kit) {
    sf2::Instrument instrument{"Kelvora Kit", {}};
    const Envelope ring_out{0.001, 0, 0, 0, 20.0};
    for (const DrumSound& d : kit) {
        sf2::Sample s;
        s.name = d.name;
        s.points = synth::to_points(d.points, kPeak);
        s.loop_start = 8;  // not played: the drums do not loop
        s.loop_end = static_cast<std::uint32_t>(s.points.size() - 8);
        s.rate = synth::kRate;
        s.root_key = 60;
        const int id = static_cast<int>(font.samples.size());
        font.samples.push_back(std::move(s));
        for (const DrumKey& k : d.keys) {
            sf2::Zone zone;
            zone.generators.push_back(sf2::range(Gen::KeyRange, k.key, k.key));
            zone.generators.push_back(sf2::value(Gen::InitialAttenuation, attenuation(-(d.level_db + k.level_db))));
            add_envelope(zone, ring_out);
            zone.generators.push_back(sf2::value(Gen::ScaleTuning, 0));  // every key plays it as made...
            if (k.cents / 100) zone.generators.push_back(sf2::value(Gen::CoarseTune, k.cents / 100));  // ...then tuned
            if (k.cents % 100) zone.generators.push_back(sf2::value(Gen::FineTune, k.cents % 100));
            if (d.exclusive_class) zone.generators.push_back(sf2::value(Gen::ExclusiveClass, d.exclusive_class));
            zone.generators.push_back(sf2::value(Gen::SampleId, id));
            instrument.zones.push_back(std::move(zone));
        }
    }
    font.instruments.push_back(std::move(instrument));
    add_preset(font, "Kelvora Kit", 0, kDrumBank);
}

}  // namespace

bool make_soundfont(const fs::path& out) {
    const fs::path target = out / "music" / "kelvora.sf2";
    sf2::SoundFont font;
    font.name = "Crisis on Kelvora";
    font.comment = "The theme's instruments, synthesised by assetgen.";
    for (const MelodicInstrument& m : melodic_instruments()) {
        add_melodic(font, m);
        if (m.program == kStandInForPiano) add_preset(font, "Piano Stand-in", 0, 0);
    }
    add_drums(font, drum_kit());
    std::string error;
    const std::vector<std::uint8_t> bytes = sf2::write_soundfont(font, error);
    if (bytes.empty()) {
        std::fprintf(stderr, "assetgen: %s: %s\n", target.string().c_str(), error.c_str());
        return false;
    }
    if (!write_file(target, bytes)) {
        std::fprintf(stderr, "assetgen: cannot write %s\n", target.string().c_str());
        return false;
    }
    return true;
}

}  // namespace assetgen
