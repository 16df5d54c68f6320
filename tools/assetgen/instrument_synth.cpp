// The building blocks of the music's instruments: whole-cycle loops, seamless noise, filters.
#include "instrument_synth.hpp"

#include <algorithm>
#include <cmath>

namespace assetgen::synth {

double key_hz(double key) { return 440.0 * std::pow(2.0, (key - 69.0) / 12.0); }

// Tries whole cycle counts k, rounds each one's length to whole points and measures the pitch
// error in octaves. For 440 Hz with no minimum, k = 1 gives 73 points, about 6 cents off; the
// search goes on to k = 11, exactly 800 points. freq must be above zero.
LoopGrid::LoopGrid(double freq, double min_seconds) {
    const int shortest = std::max(64, static_cast<int>(std::ceil(min_seconds * kRate)));
    const auto first = std::max<std::int64_t>(1, static_cast<std::int64_t>(std::ceil(freq * shortest / kRate)));
    // the shortest loop within a quarter of a cent, else the nearest of the next 64 lengths
    const double close_enough = 0.25 / 1200;
    double best = 1e9;
    for (std::int64_t k = first; k < first + 64 && best > close_enough; ++k) {
        const int length = static_cast<int>(std::lround(double(k) * kRate / freq));
        if (length < shortest) continue;
        const double miss = std::abs(std::log2(double(k) * kRate / length / freq));
        if (miss < best) {
            best = miss;
            cycles_ = k;
            length_ = length;
        }
    }
    table_.resize(static_cast<std::size_t>(length_));
    // One sine cycle spans the whole loop, so bin b steps b entries per point and lands back on
    // its starting entry after length_ points.
    for (int n = 0; n < length_; ++n) table_[static_cast<std::size_t>(n)] = std::sin(2 * kPi * n / length_);
}

// Bin 0 would be a constant rather than a tone, hence the floor of 1. With 40 Hz bins, 447 Hz
// gives bin 11 and 10 Hz gives bin 1.
std::int64_t LoopGrid::bin_of(double hz) const { return std::max<std::int64_t>(1, std::llround(hz / bin_hz())); }

// Subtracting the value at the head's end makes the curve land on 0 instead of merely nearing it:
// t = 0.05, settle = 0.05, head = 0.1 gives (0.368 - 0.135) / 0.865 = 0.27. The early return also
// keeps an empty head from dividing by zero.
double settle_weight(double t, double settle, double head) {
    if (t >= head || settle <= 0) return 0;
    const double now = std::exp(-t / settle), end = std::exp(-head / settle);
    return (now - end) / (1 - end);
}

Looped make_looped(const LoopGrid& grid, int head) {
    Looped sound;
    sound.loop_start = head;
    sound.loop_end = head + grid.length();
    sound.points.assign(static_cast<std::size_t>(sound.loop_end + kGuardPoints), 0.0);
    return sound;
}

namespace {

// The amplitude of a settling partial at every point.
std::vector<double> amplitudes(const Looped& sound, const Partial& p) {
    // The loop and guard points keep the steady level; only the head is overwritten, since a level
    // still moving inside the loop would jump at each repeat.
    std::vector<double> a(sound.points.size(), p.steady);
    const double head = double(sound.loop_start) / kRate;
    for (int i = 0; i < sound.loop_start; ++i)
        a[static_cast<std::size_t>(i)] =
            p.steady + (p.start - p.steady) * settle_weight(double(i) / kRate, p.settle, head);
    return a;
}

}  // namespace

// The point index runs on from the head into the loop, so the phase does not break at loop_start.
// Bins and phases must not be negative, as their sum indexes the sine table.
void add_partials(Looped& sound, const LoopGrid& grid, const std::vector<Partial>& partials) {
    for (const Partial& p : partials) {
        if (p.start == 0 && p.steady == 0) continue;
        const std::vector<double> a = amplitudes(sound, p);
        for (std::size_t i = 0; i < sound.points.size(); ++i)
            sound.points[i] += a[i] * grid.sine(p.bin, p.phase, static_cast<std::int64_t>(i));
    }
}

// The loop must not be empty, and its length must divide the sound's loop length for the seam to
// hold. Only the amplitude fields of the Partial are used, not its bin or phase.
void add_periodic(Looped& sound, const std::vector<double>& loop, const Partial& amplitude) {
    const std::vector<double> a = amplitudes(sound, amplitude);
    for (std::size_t i = 0; i < sound.points.size(); ++i) sound.points[i] += a[i] * loop[i % loop.size()];
}

// A longer burst is cut at loop_start, because anything added inside the loop would sound again on
// each repeat.
void add_transient(Looped& sound, const std::vector<double>& burst) {
    const std::size_t n = std::min(burst.size(), static_cast<std::size_t>(sound.loop_start));
    for (std::size_t i = 0; i < n; ++i) sound.points[i] += burst[i];
}

// A xorshift step never turns a nonzero state into zero, where it would stick; the constructor
// replaces a zero seed for that reason.
double Noise::next() {
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    return double(state_) / 2147483648.0 - 1.0;
}

namespace {

struct Coefficients {
    double w0, cosw, alpha;
};

// The clamp holds the frequency between 10 Hz and 14400 Hz, below half the sample rate. q must be
// above zero.
Coefficients coefficients(double hz, double q) {
    const double w0 = 2 * kPi * std::clamp(hz, 10.0, 0.45 * kRate) / kRate;
    return {w0, std::cos(w0), std::sin(w0) / (2 * q)};
}

}  // namespace

// Coefficients are divided by a0 so that run needs no division; the gain at 0 Hz is 1.
Biquad Biquad::lowpass(double hz, double q) {
    const Coefficients c = coefficients(hz, q);
    Biquad f;
    const double a0 = 1 + c.alpha;
    f.b0_ = (1 - c.cosw) / 2 / a0;
    f.b1_ = (1 - c.cosw) / a0;
    f.b2_ = f.b0_;
    f.a1_ = -2 * c.cosw / a0;
    f.a2_ = (1 - c.alpha) / a0;
    return f;
}

Biquad Biquad::highpass(double hz, double q) {
    const Coefficients c = coefficients(hz, q);
    Biquad f;
    const double a0 = 1 + c.alpha;
    f.b0_ = (1 + c.cosw) / 2 / a0;
    f.b1_ = -(1 + c.cosw) / a0;
    f.b2_ = f.b0_;
    f.a1_ = -2 * c.cosw / a0;
    f.a2_ = (1 - c.alpha) / a0;
    return f;
}

// The gain at the centre frequency is 1 whatever q is, so q changes only the width of the band.
Biquad Biquad::bandpass(double hz, double q) {
    const Coefficients c = coefficients(hz, q);
    Biquad f;
    const double a0 = 1 + c.alpha;
    f.b0_ = c.alpha / a0;
    f.b1_ = 0;
    f.b2_ = -c.alpha / a0;
    f.a1_ = -2 * c.cosw / a0;
    f.a2_ = (1 - c.alpha) / a0;
    return f;
}

// The last two inputs and outputs stay in the object, so points must come in order and a separate
// signal needs a fresh filter.
double Biquad::run(double x) {
    const double y = b0_ * x + b1_ * x1_ + b2_ * x2_ - a1_ * y1_ - a2_ * y2_;
    x2_ = x1_;
    x1_ = x;
    y2_ = y1_;
    y1_ = y;
    return y;
}

std::vector<double> loop_noise(int length, std::uint32_t seed, std::vector<Biquad> filters) {
    Noise noise(seed);
    std::vector<double> white(static_cast<std::size_t>(length)), out(white.size());
    for (double& x : white) x = noise.next();
    // Each pass starts with the filter history left by the end of the one before, so in the last
    // pass the first point follows on from the last.
    for (int pass = 0; pass < 3; ++pass)
        for (std::size_t i = 0; i < white.size(); ++i) {
            double x = white[i];
            for (Biquad& f : filters) x = f.run(x);
            out[i] = x;
        }
    const double level = rms(out, 0, out.size());
    if (level > 0)
        for (double& x : out) x /= level;
    return out;
}

// At the cutoff itself the gain equals q; an octave above, with q = 1, it is 1 / sqrt(9 + 4) =
// 0.28.
double lowpass_gain(double hz, double cutoff, double q) {
    const double x = hz / cutoff;
    return 1.0 / std::sqrt((1 - x * x) * (1 - x * x) + (x / q) * (x / q));
}

// Dividing by tanh(drive) maps the peak onto itself and lifts what lies below: at drive 2, half
// the peak becomes 0.79 of it. drive must not be zero.
void saturate(std::vector<double>& points, double drive) {
    const double top = peak(points);
    if (top <= 0) return;
    for (double& x : points) x = top * std::tanh(drive * x / top) / std::tanh(drive);
}

void fade_in(std::vector<double>& points, int count) {
    for (int i = 0; i < count && i < static_cast<int>(points.size()); ++i)
        points[static_cast<std::size_t>(i)] *= 0.5 - 0.5 * std::cos(kPi * i / count);
}

// Mirrors fade_in from the far end, so the very last point becomes 0.
void fade_out(std::vector<double>& points, int count) {
    const int n = static_cast<int>(points.size());
    for (int i = 0; i < count && i < n; ++i)
        points[static_cast<std::size_t>(n - 1 - i)] *= 0.5 - 0.5 * std::cos(kPi * i / count);
}

double peak(const std::vector<double>& points) {
    double p = 0;
    for (double x : points) p = std::max(p, std::abs(x));
    return p;
}

double rms(const std::vector<double>& points, std::size_t from, std::size_t to) {
    to = std::min(to, points.size());
    if (to <= from) return 0;
    double sum = 0;
    for (std::size_t i = from; i < to; ++i) sum += points[i] * points[i];
    return std::sqrt(sum / double(to - from));
}

// Silence stays silence, with a scale of 0. For a peak of 2 and peak_level 0.5 the scale is
// 8191.75 and the peak becomes 16384; the clamp matters once peak_level exceeds 1.
std::vector<std::int16_t> to_points(const std::vector<double>& points, double peak_level) {
    const double top = peak(points);
    const double scale = top > 0 ? peak_level * 32767.0 / top : 0;
    std::vector<std::int16_t> out(points.size());
    for (std::size_t i = 0; i < points.size(); ++i)
        out[i] = static_cast<std::int16_t>(std::clamp(std::lround(points[i] * scale), -32767L, 32767L));
    return out;
}

}  // namespace assetgen::synth
