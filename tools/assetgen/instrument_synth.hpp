// The building blocks of the music's instruments: sounds made of whole-cycle loops, noise that
// repeats exactly, filters, and the conversion to the SoundFont's 16-bit points.
//
// A sustained note is a head (where the tone may brighten, darken or lose partials) followed by
// one loop in which every partial makes a whole number of cycles, so that the loop repeats
// seamlessly: each partial's frequency is a whole multiple of rate / loop length (a "bin").
#pragma once

#include <cstdint>
#include <vector>

namespace assetgen::synth {

inline constexpr int kRate = 32000;  // every instrument sample: 32 kHz, 16-bit, mono
inline constexpr double kPi = 3.14159265358979323846;

double key_hz(double key);  // MIDI key to Hz (69 is 440 Hz)

// A loop of `length` points holding `cycles` cycles of the fundamental.
class LoopGrid {
  public:
    // The loop at least min_seconds long whose pitch comes nearest to freq.
    LoopGrid(double freq, double min_seconds);
    int length() const { return length_; }
    std::int64_t cycles() const { return cycles_; }
    double frequency() const { return double(cycles_) * kRate / length_; }  // of bin `cycles`
    double bin_hz() const { return double(kRate) / length_; }
    // sin(2 pi (bin * i + phase) / length): exactly periodic over the loop
    double sine(std::int64_t bin, std::int64_t phase, std::int64_t i) const {
        return table_[static_cast<std::size_t>((bin * i + phase) % length_)];
    }
    std::int64_t bin_of(double hz) const;  // the nearest bin, at least 1

  private:
    int length_ = 0;
    std::int64_t cycles_ = 0;
    std::vector<double> table_;
};

// One partial: its bin and how its amplitude moves from `start` to `steady` over the head
// (an exponential approach with time constant `settle`, reaching steady exactly at the loop).
struct Partial {
    std::int64_t bin = 1;
    double start = 0, steady = 0;
    double settle = 0.05;    // seconds
    std::int64_t phase = 0;  // in table points
};

// A sound with its loop: points [loop_start, loop_end) repeat; the points after loop_end repeat
// the loop's first ones, so a player reading ahead across the seam sees the loop go on.
struct Looped {
    std::vector<double> points;
    int loop_start = 0, loop_end = 0;
};

inline constexpr int kGuardPoints = 16;

// An empty sound of `head` points, one loop and the guard points after it.
Looped make_looped(const LoopGrid& grid, int head);
// Adds partials; the head's amplitude moves settle to steady exactly at loop_start.
void add_partials(Looped& sound, const LoopGrid& grid, const std::vector<Partial>& partials);
// Adds a loop-periodic signal (one loop of points) with an amplitude that settles like a partial.
void add_periodic(Looped& sound, const std::vector<double>& loop, const Partial& amplitude);
// Adds a one-off signal at the start of the head; it must end before the loop.
void add_transient(Looped& sound, const std::vector<double>& burst);

// The start-to-steady weight at time t of a head of `head` seconds: 1 at t = 0, 0 from the end of
// the head on, falling as exp(-t / settle) in between.
double settle_weight(double t, double settle, double head);

// Uniform noise in -1..1 from a seeded generator: the same seed, the same noise.
class Noise {
  public:
    explicit Noise(std::uint32_t seed) : state_(seed ? seed : 0x9E3779B9u) {}
    double next();

  private:
    std::uint32_t state_;
};

// A biquad filter (the usual cookbook forms), run point by point.
class Biquad {
  public:
    static Biquad lowpass(double hz, double q);
    static Biquad highpass(double hz, double q);
    static Biquad bandpass(double hz, double q);
    double run(double x);

  private:
    double b0_ = 1, b1_ = 0, b2_ = 0, a1_ = 0, a2_ = 0;
    double x1_ = 0, x2_ = 0, y1_ = 0, y2_ = 0;
};

// White noise of one loop, filtered around the loop (run three times, the last pass kept) so
// that it repeats without a seam; scaled to an RMS of 1.
std::vector<double> loop_noise(int length, std::uint32_t seed, std::vector<Biquad> filters);

// A harmonic's amplitude through a two-pole low-pass with the given cutoff and resonance.
double lowpass_gain(double hz, double cutoff, double q);

// A gentle tanh saturation, scaled so the peak stays where it was: rounds the peaks where
// detuned voices meet (a pointwise change, so a loop stays seamless).
void saturate(std::vector<double>& points, double drive);

// Raised-cosine fades on the ends of a sound, in points.
void fade_in(std::vector<double>& points, int count);
void fade_out(std::vector<double>& points, int count);

double peak(const std::vector<double>& points);
double rms(const std::vector<double>& points, std::size_t from, std::size_t to);

// The sound as 16-bit points whose peak is `peak_level` of full scale.
std::vector<std::int16_t> to_points(const std::vector<double>& points, double peak_level);

}  // namespace assetgen::synth
