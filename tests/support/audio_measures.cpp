// Pitch by YIN and clicks by linear prediction, over mono samples at 44.1 kHz.
#include "support/audio_measures.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

namespace support {

double fundamental(const std::vector<float>& s, std::size_t from, double lowest_hz, double highest_hz) {
    // Lags are periods in samples, so the lowest pitch gives the longest. For 200 to 968 Hz they
    // run from 45 to 220. The floor of 2 keeps the neighbour below the chosen lag within the
    // computed ones.
    const std::size_t max_lag = std::size_t(kAudioRate / lowest_hz),
                      min_lag = std::max<std::size_t>(2, std::size_t(kAudioRate / highest_hz));
    const std::size_t window = std::max<std::size_t>(2048, 2 * max_lag);
    // The furthest sample read is at from + window + max_lag, as the lags go one past max_lag to
    // give the parabola its right-hand neighbour.
    if (from + window + max_lag + 2 > s.size()) return 0;
    std::vector<double> d(max_lag + 2, 0.0), normalised(max_lag + 2, 1.0);
    double running = 0;
    // Starts at 1 rather than min_lag because the running mean needs all the shorter lags.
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
    // The first dip is taken, not the deepest, because multiples of the period dip as well and
    // would give a pitch an octave or more too low. From there it walks down to the bottom of that
    // dip.
    for (std::size_t lag = min_lag; lag <= max_lag; ++lag)
        if (normalised[lag] < 0.15) {
            best = lag;
            while (best + 1 <= max_lag && normalised[best + 1] < normalised[best]) ++best;
            break;
        }
    const double a = d[best - 1], b = d[best], c = d[best + 1];
    const double bend = a - 2 * b + c;
    // With a = 4, b = 1 and c = 2 the bend is 4 and the shift 0.25, towards the lower neighbour.
    // Without an upward bend there is no minimum to refine, and the whole lag stands.
    const double lag = double(best) + (bend > 0 ? 0.5 * (a - c) / bend : 0);
    return kAudioRate / lag;
}

double cents_off(const std::vector<float>& s, double from_seconds, double to_seconds, double expected) {
    double sum = 0;
    const int frames = 12;
    for (int k = 0; k < frames; ++k) {
        const double at = from_seconds + (to_seconds - from_seconds) * k / frames;
        // A little over an octave is searched each way, so a note an octave wrong is measured as
        // about 1200 cents off instead of being shut out of the range.
        const double hz = fundamental(s, std::size_t(at * kAudioRate), expected / 2.2, expected * 2.2);
        if (hz <= 0) return std::numeric_limits<double>::quiet_NaN();
        sum += 1200 * std::log2(hz / expected);
    }
    return sum / frames;
}

double key_hz(int key) { return 440.0 * std::pow(2.0, (key - 69) / 12.0); }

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
        // Each new coefficient needs two old ones, a[j] and a[k - j], so the update is written to
        // a copy and not in place.
        next = a;
        for (int j = 1; j < k; ++j) next[j] = a[j] + reflection * a[k - j];
        next[k] = reflection;
        a = next;
        error *= 1 - reflection * reflection;
    }
    std::vector<double> surprise;
    // At 440 Hz two periods are 200 samples, so the floor of 256 holds; at 100 Hz the block is
    // 882.
    const std::size_t block = std::max<std::size_t>(256, std::size_t(2 * kAudioRate / hz));
    // Begins order samples in, so that the predictor's look back stays inside the stretch.
    for (std::size_t start = from + order; start + block <= to; start += block) {
        double level = 0, worst = 0;
        for (std::size_t i = start; i < start + block; ++i) {
            double e = s[i];
            for (int j = 1; j <= order; ++j) e += a[j] * s[i - j];
            level += double(s[i]) * s[i];
            worst = std::max(worst, std::abs(e));
        }
        // Silent blocks are left out, as they have no level to divide by.
        if (level > 0) surprise.push_back(worst / std::sqrt(level / block));
    }
    if (surprise.size() < 8) return unmeasured;
    std::sort(surprise.begin(), surprise.end());
    // After sorting, the entry a quarter of the way up stands for a quiet block: of 20 blocks, the
    // one at index 5.
    return surprise.back() / surprise[surprise.size() / 4];
}

double largest_step(const std::vector<float>& s, std::size_t from, std::size_t to) {
    double step = 0;
    // Starts no lower than 1 so that there is a sample before. When from is above 0, the step into
    // the stretch counts too.
    for (std::size_t i = std::max<std::size_t>(from, 1); i < std::min(to, s.size()); ++i)
        step = std::max(step, double(std::abs(s[i] - s[i - 1])));
    return step;
}

}  // namespace support
