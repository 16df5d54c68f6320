// The theme's drum kit: kick, snare, hi-hats, crash, ride and toms, each a one-shot with its
// own natural decay, ending in silence. The kit keys follow General MIDI's percussion map.
#include <algorithm>
#include <cmath>

#include "instruments.hpp"

namespace assetgen {

namespace {

using synth::kPi;
using synth::kRate;

std::size_t points(double seconds) { return static_cast<std::size_t>(std::lround(seconds * kRate)); }

// A sine whose pitch falls from `from` to `to` (time constant `drop`), decaying with `decay`.
std::vector<double> falling_tone(double seconds, double from, double to, double drop, double decay) {
    std::vector<double> out(points(seconds));
    double phase = 0;
    for (std::size_t i = 0; i < out.size(); ++i) {
        const double t = double(i) / kRate;
        out[i] = std::sin(phase) * std::exp(-t / decay);
        phase += 2 * kPi * (to + (from - to) * std::exp(-t / drop)) / kRate;
    }
    return out;
}

// Filtered noise with an exponential decay.
std::vector<double> noise_hit(double seconds, std::uint32_t seed, std::vector<synth::Biquad> filters, double decay) {
    synth::Noise noise(seed);
    std::vector<double> out(points(seconds));
    for (std::size_t i = 0; i < out.size(); ++i) {
        double x = noise.next();
        for (synth::Biquad& f : filters) x = f.run(x);
        out[i] = x * std::exp(-double(i) / kRate / decay);
    }
    return out;
}

// A metallic cluster: square waves (band-limited, odd harmonics to 14 kHz) at unrelated
// frequencies, as cymbals have, through a band of filters and a decay.
std::vector<double> metal(double seconds, const std::vector<double>& freqs, std::vector<synth::Biquad> filters,
                          double decay) {
    std::vector<double> out(points(seconds));
    for (double f : freqs)
        for (int h = 1; h * f < 14000; h += 2)
            for (std::size_t i = 0; i < out.size(); ++i) out[i] += std::sin(2 * kPi * h * f * double(i) / kRate) / h;
    for (std::size_t i = 0; i < out.size(); ++i) {
        double x = out[i];
        for (synth::Biquad& f : filters) x = f.run(x);
        out[i] = x * std::exp(-double(i) / kRate / decay);
    }
    return out;
}

std::vector<double> mix(std::vector<std::vector<double>> parts, std::vector<double> gains) {
    std::size_t n = 0;
    for (const auto& p : parts) n = std::max(n, p.size());
    std::vector<double> out(n, 0.0);
    for (std::size_t k = 0; k < parts.size(); ++k) {
        const double scale = gains[k] / std::max(synth::peak(parts[k]), 1e-12);
        for (std::size_t i = 0; i < parts[k].size(); ++i) out[i] += scale * parts[k][i];
    }
    return out;
}

// Every drum starts from silence and fades to exact silence at its end.
std::vector<double> shaped(std::vector<double> points, double fade_out_seconds) {
    synth::fade_in(points, static_cast<int>(kRate / 2000));  // half a millisecond
    synth::fade_out(points, static_cast<int>(std::lround(fade_out_seconds * kRate)));
    return points;
}

std::vector<double> kick() {
    std::vector<double> body = falling_tone(0.42, 150, 46, 0.028, 0.16);
    std::vector<double> click = noise_hit(0.03, 36, {synth::Biquad::bandpass(1800, 0.8)}, 0.004);
    std::vector<double> k = mix({body, click}, {1.0, 0.22});
    for (double& x : k) x = std::tanh(1.6 * x) / std::tanh(1.6);  // a little warmth
    return shaped(k, 0.03);
}

std::vector<double> snare() {
    std::vector<double> low = falling_tone(0.32, 240, 180, 0.02, 0.07);
    std::vector<double> high = falling_tone(0.32, 360, 330, 0.015, 0.05);
    std::vector<double> rattle =
        noise_hit(0.32, 38, {synth::Biquad::highpass(1200, 0.7), synth::Biquad::lowpass(7500, 0.7)}, 0.085);
    return shaped(mix({low, high, rattle}, {0.55, 0.25, 0.8}), 0.03);
}

// Ratios of a classic drum machine's six-oscillator cymbal.
const std::vector<double> kHatFreqs = {390, 578, 702, 993, 1026, 1520};

std::vector<double> hat(double seconds, double decay, std::uint32_t seed) {
    std::vector<double> shine = metal(
        seconds, kHatFreqs,
        {synth::Biquad::highpass(6500, 0.7), synth::Biquad::highpass(6500, 0.7), synth::Biquad::lowpass(11500, 0.7)},
        decay);
    std::vector<double> hiss =
        noise_hit(seconds, seed, {synth::Biquad::highpass(7000, 0.7), synth::Biquad::lowpass(11000, 0.7)}, decay);
    return shaped(mix({shine, hiss}, {0.6, 0.5}), std::min(0.03, seconds / 4));
}

std::vector<double> crash() {
    std::vector<double> shine = metal(1.3, {270, 400, 486, 687, 710, 1052},
                                      {synth::Biquad::highpass(3500, 0.7), synth::Biquad::lowpass(10500, 0.7)}, 0.42);
    std::vector<double> wash =
        noise_hit(1.3, 49, {synth::Biquad::highpass(3000, 0.7), synth::Biquad::lowpass(10000, 0.7)}, 0.45);
    std::vector<double> splash = noise_hit(1.3, 57, {synth::Biquad::bandpass(5000, 0.7)}, 0.06);
    return shaped(mix({shine, wash, splash}, {0.5, 0.8, 0.35}), 0.12);
}

// A ride's ping: a cluster of inharmonic partials ringing for a second over a little hiss.
std::vector<double> ride() {
    const double ratios[] = {1.0, 1.34, 1.78, 2.11, 2.87, 3.2, 4.15, 5.6, 6.7, 7.9};
    std::vector<double> ping(points(1.05), 0.0);
    for (int n = 0; n < 10; ++n) {
        const double f = 780 * ratios[n], decay = 0.9 - 0.06 * n;
        for (std::size_t i = 0; i < ping.size(); ++i) {
            const double t = double(i) / kRate;
            ping[i] += std::sin(2 * kPi * f * t + n) * std::exp(-t / decay) / (1 + 0.15 * n);
        }
    }
    synth::Biquad soft = synth::Biquad::lowpass(9000, 0.7);
    for (double& x : ping) x = soft.run(x);
    std::vector<double> hiss =
        noise_hit(1.05, 51, {synth::Biquad::highpass(5000, 0.7), synth::Biquad::lowpass(10000, 0.7)}, 0.25);
    return shaped(mix({ping, hiss}, {0.8, 0.3}), 0.1);
}

std::vector<double> tom() {
    std::vector<double> body = falling_tone(0.55, 165, 110, 0.04, 0.16);
    std::vector<double> stick = noise_hit(0.03, 45, {synth::Biquad::bandpass(1200, 0.8)}, 0.005);
    return shaped(mix({body, stick}, {1.0, 0.15}), 0.04);
}

}  // namespace

std::vector<DrumSound> drum_kit() {
    // keys: {key, cents against the sound as made, dB against the drum's level}
    return {
        {"Kick", kick(), {{36}, {35, -200, -1}}, -3},
        {"Snare", snare(), {{38}, {40, 100, -1}}, -4},
        {"Closed Hat", hat(0.11, 0.022, 42), {{42}, {44, -100, -3}}, -13, 1},
        {"Open Hat", hat(0.5, 0.14, 46), {{46}}, -14, 1},
        {"Crash", crash(), {{49}, {57, 100}, {52, -200, -2}, {55, 500, -3}}, -10},
        {"Ride", ride(), {{51}, {59, -100}, {53, 300, -1}}, -12},
        {"Tom", tom(), {{41, -500}, {43, -300}, {45, 0}, {47, 200}, {48, 400}, {50, 700}}, -6},
    };
}

}  // namespace assetgen
