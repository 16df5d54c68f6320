// The theme's melodic instruments: a chip square lead, vibraphone, string ensemble, clean guitar,
// synth bass, French horn, brass section and flute. Each key's sound is a short head, where the
// tone settles (a pulse narrowing, a mallet's overtones dying, a filter closing), and then one
// loop of whole cycles; the SoundFont's envelopes and LFOs do the rest.
#include <algorithm>
#include <cmath>

#include "instruments.hpp"

namespace assetgen {

namespace {

using synth::kPi;
using synth::kRate;
using synth::LoopGrid;
using synth::Partial;

int points(double seconds) { return static_cast<int>(std::lround(seconds * kRate)); }

// Harmonics fade out over the last 30% below `top` (Hz at the sample's own pitch), so that a
// sample played up to half an octave higher stays clear of the output's Nyquist frequency.
double taper(double hz, double top) {
    if (hz >= top) return 0;
    const double from = 0.7 * top;
    if (hz <= from) return 1;
    const double c = std::cos(0.5 * kPi * (hz - from) / (top - from));
    return c * c;
}

// A seeded spread of phases, so detuned voices do not start in step.
std::int64_t random_phase(synth::Noise& noise, const LoopGrid& grid) {
    return static_cast<std::int64_t>((noise.next() + 1) * 0.5 * (grid.length() - 1));
}

KeySound finish(synth::Looped sound, const LoopGrid& grid, int fade_points) {
    synth::fade_in(sound.points, std::min(fade_points, sound.loop_start));
    return {std::move(sound), grid.frequency()};
}

// A square wave with a chip-style bite: the note opens as a narrow pulse (all harmonics) and
// widens to a square (odd ones) within its first 50 ms; a gentle low-pass keeps it warm.
KeySound square_lead(int key) {
    const double f = synth::key_hz(key);
    const LoopGrid grid(f, 0.03);
    synth::Looped s = synth::make_looped(grid, points(0.06));
    std::vector<Partial> partials;
    for (int h = 1; h * f < 11000; ++h) {
        const double warm = taper(h * f, 11000) * synth::lowpass_gain(h * f, 4800, 0.707);
        const double narrow = 2 / (kPi * h) * std::abs(std::sin(kPi * h * 0.25));
        const double square = h % 2 ? 2 / (kPi * h) : 0;
        partials.push_back({grid.cycles() * h, narrow * warm, square * warm, 0.014, 0});
    }
    synth::add_partials(s, grid, partials);
    return finish(std::move(s), grid, points(0.002));
}

// Partials 1, 4 and 10 of a tuned bar struck by a soft mallet: the upper two die within the
// head, a faint tick marks the strike; the fundamental rings on (the envelope's long decay).
KeySound vibraphone(int key) {
    const double f = synth::key_hz(key);
    const LoopGrid grid(f, 0.04);
    synth::Looped s = synth::make_looped(grid, points(0.32));
    std::vector<Partial> partials = {{grid.cycles(), 1.0, 1.0, 0, 0}};
    if (4 * f < 11000) partials.push_back({grid.cycles() * 4, 0.42 * taper(4 * f, 11000), 0, 0.09, 0});
    if (10 * f < 11000) partials.push_back({grid.cycles() * 10, 0.16 * taper(10 * f, 11000), 0, 0.025, 0});
    synth::add_partials(s, grid, partials);
    synth::Noise noise(7u + static_cast<std::uint32_t>(key));
    synth::Biquad band = synth::Biquad::bandpass(2400, 0.9);
    std::vector<double> tick(static_cast<std::size_t>(points(0.012)));
    for (std::size_t i = 0; i < tick.size(); ++i)
        tick[i] = 0.25 * band.run(noise.next()) * std::exp(-double(i) / points(0.0025)) *
                  (1 - double(i) / double(tick.size()));
    synth::add_transient(s, tick);
    return finish(std::move(s), grid, points(0.001));
}

// Five band-limited saws a few cents apart, darkened by a low-pass: a soft ensemble whose
// chorus repeats once a second (the loop), with each voice's harmonics at their own phases;
// the peaks where the voices meet gently rounded.
KeySound strings(int key) {
    const double f = synth::key_hz(key);
    const LoopGrid grid(f, 1.0);
    synth::Looped s = synth::make_looped(grid, points(0.01));
    const std::int64_t spread = std::max<std::int64_t>(1, std::llround(f * 0.0035 / grid.bin_hz()));
    const int offsets[] = {-2, -1, 0, 1, 2};
    const double weights[] = {0.55, 0.85, 1.0, 0.85, 0.55};
    synth::Noise noise(49u + static_cast<std::uint32_t>(key));
    std::vector<Partial> partials;
    for (int v = 0; v < 5; ++v) {
        const std::int64_t fundamental = grid.cycles() + offsets[v] * spread;
        for (int h = 1; h * f < 9000; ++h) {
            const double a = weights[v] / h * taper(h * f, 9000) * synth::lowpass_gain(h * f, 2400, 0.6);
            partials.push_back({fundamental * h, a, a, 0, random_phase(noise, grid)});
        }
    }
    synth::add_partials(s, grid, partials);
    synth::saturate(s.points, 1.5);
    return finish(std::move(s), grid, points(0.008));
}

// A plucked string heard through a pickup: the pluck's harmonics (plucked a fifth of the way
// along, picked up near the bridge), the upper ones dying fast over the head, and a soft pick.
KeySound clean_guitar(int key) {
    const double f = synth::key_hz(key);
    const LoopGrid grid(f, 0.03);
    synth::Looped s = synth::make_looped(grid, points(0.3));
    std::vector<Partial> partials;
    for (int h = 1; h * f < 10000; ++h) {
        const double pluck = std::abs(std::sin(kPi * h * 0.2)) / h;
        const double pickup = 0.4 + std::abs(std::sin(kPi * h * 0.22));
        const double a = pluck * pickup * taper(h * f, 10000);
        const double keeps = std::exp(-0.17 * std::pow(h - 1, 1.5));
        partials.push_back({grid.cycles() * h, a, a * keeps, 0.16 / h, 0});
    }
    synth::add_partials(s, grid, partials);
    synth::Noise noise(28u + static_cast<std::uint32_t>(key));
    synth::Biquad soft = synth::Biquad::lowpass(3500, 0.7);
    std::vector<double> pick(static_cast<std::size_t>(points(0.006)));
    for (std::size_t i = 0; i < pick.size(); ++i)
        pick[i] = 0.12 * soft.run(noise.next()) * std::sin(kPi * double(i) / double(pick.size()));
    synth::add_transient(s, pick);
    return finish(std::move(s), grid, points(0.0015));
}

// A saw through a resonant low-pass whose cutoff falls from bright to round over 0.2 s.
KeySound synth_bass(int key) {
    const double f = synth::key_hz(key);
    const LoopGrid grid(f, 0.04);
    synth::Looped s = synth::make_looped(grid, points(0.25));
    const double open = 2600 + 4 * f, closed = 650 + 2 * f;
    std::vector<Partial> partials;
    for (int h = 1; h * f < 8000; ++h) {
        const double saw = taper(h * f, 8000) / h;
        partials.push_back({grid.cycles() * h, saw * synth::lowpass_gain(h * f, open, 1.3),
                            saw * synth::lowpass_gain(h * f, closed, 1.3), 0.05, 0});
    }
    synth::add_partials(s, grid, partials);
    return finish(std::move(s), grid, points(0.0015));
}

// A mellow horn: a dark saw whose tone opens up as the note speaks.
KeySound french_horn(int key) {
    const double f = synth::key_hz(key);
    const LoopGrid grid(f, 0.04);
    synth::Looped s = synth::make_looped(grid, points(0.2));
    std::vector<Partial> partials;
    for (int h = 1; h * f < 7000; ++h) {
        const double tone = (h == 1 ? 1.4 : 1.0) / std::pow(h, 1.1) * taper(h * f, 7000);
        partials.push_back({grid.cycles() * h, tone * synth::lowpass_gain(h * f, 420, 0.7),
                            tone * synth::lowpass_gain(h * f, 1050, 0.75), 0.045, 0});
    }
    synth::add_partials(s, grid, partials);
    return finish(std::move(s), grid, points(0.004));
}

// Three brass voices a few cents apart, brightening as the players blow into the note, a little
// saturated where they meet.
KeySound brass_section(int key) {
    const double f = synth::key_hz(key);
    const LoopGrid grid(f, 0.5);
    synth::Looped s = synth::make_looped(grid, points(0.18));
    const std::int64_t spread = std::max<std::int64_t>(1, std::llround(f * 0.003 / grid.bin_hz()));
    synth::Noise noise(62u + static_cast<std::uint32_t>(key));
    std::vector<Partial> partials;
    for (int v = -1; v <= 1; ++v)
        for (int h = 1; h * f < 11000; ++h) {
            const double saw = (v == 0 ? 1.0 : 0.5) / h * taper(h * f, 11000);
            partials.push_back({(grid.cycles() + v * spread) * h, saw * synth::lowpass_gain(h * f, 650, 0.7),
                                saw * synth::lowpass_gain(h * f, 2500, 0.8), 0.05, random_phase(noise, grid)});
        }
    synth::add_partials(s, grid, partials);
    synth::saturate(s.points, 1.8);
    return finish(std::move(s), grid, points(0.004));
}

// A flute: nearly a sine, with a breathy chiff at the start and a little breath throughout.
KeySound flute(int key) {
    const double f = synth::key_hz(key);
    const LoopGrid grid(f, 0.4);
    synth::Looped s = synth::make_looped(grid, points(0.12));
    const double steady[] = {1.0, 0.3, 0.11, 0.045, 0.018};
    const double chiff[] = {1.0, 0.5, 0.25, 0.1, 0.05};
    std::vector<Partial> partials;
    for (int h = 1; h <= 5; ++h)
        partials.push_back(
            {grid.cycles() * h, chiff[h - 1] * taper(h * f, 10000), steady[h - 1] * taper(h * f, 10000), 0.03, 0});
    synth::add_partials(s, grid, partials);
    const std::vector<double> breath =
        synth::loop_noise(grid.length(), 74u + static_cast<std::uint32_t>(key),
                          {synth::Biquad::highpass(900, 0.7), synth::Biquad::lowpass(5500, 0.7),
                           synth::Biquad::bandpass(std::min(3 * f, 4000.0), 0.8)});
    synth::add_periodic(s, breath, {0, 0.09, 0.022, 0.025, 0});
    return finish(std::move(s), grid, points(0.004));
}

}  // namespace

std::vector<MelodicInstrument> melodic_instruments() {
    // Envelope: attack, hold, decay, sustain drop (dB), release. LFOs: delay, rate, cents, dB.
    return {
        {"Square Lead", 81, {48, 60, 72, 84, 96}, square_lead, {0.004, 0, 0, 0, 0.09}, {0.28, 5.6, 12, 0}, {}, -6},
        {"Vibraphone", 12, {48, 60, 72, 84, 96}, vibraphone, {0.002, 0, 14, 100, 0.3}, {}, {0.05, 5.2, 0, 2.0}, 0},
        {"Strings", 49, {48, 60, 72, 84}, strings, {0.16, 0, 0, 0, 0.45}, {}, {}, 0},
        {"Clean Guitar", 28, {48, 60, 72, 84}, clean_guitar, {0.002, 0, 3.5, 100, 0.12}, {}, {}, -2},
        {"Synth Bass", 39, {24, 36, 48, 60, 72}, synth_bass, {0.003, 0, 4, 5, 0.07}, {}, {}, -2.5},
        {"French Horn", 61, {48, 60, 72, 84}, french_horn, {0.05, 0, 0, 0, 0.22}, {0.45, 4.8, 6, 0}, {}, -5.5},
        {"Brass Section", 62, {60, 72, 84, 96}, brass_section, {0.03, 0, 5, 2.5, 0.2}, {0.35, 5.2, 9, 0}, {}, 0},
        {"Flute", 74, {60, 72, 84, 96}, flute, {0.05, 0, 0, 0, 0.16}, {0.3, 5.0, 7, 0}, {0.3, 5.0, 0, 1.5}, -1},
    };
}

}  // namespace assetgen
