// The effects' synthesiser: reads a recipe of tones and renders it to samples.
#include "sound_synth.hpp"

#include "midi_file.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <sstream>

namespace assetgen {

namespace {

// Turns recipe text into tones, and tones into one mono buffer of samples. The parser fills a
// fresh tone per line and stops at the first bad word, so rendering starts from values already
// checked for range where a check exists. Rendering sizes the mix to the latest tone's end, then
// adds each repeat of each tone, sample by sample: pitch, wave, filter, envelope. Only the
// complete mix is faded, scaled to its peak and placed after the leading silence. Oscillator,
// noise and filter state belong to a single pass, so repeats do not influence each other.
constexpr double kPi = 3.14159265358979323846;

// "A4" -> 440 Hz, "C#5", "Bb3"; plain numbers are Hz. Returns a negative value when neither.
double parse_pitch(const std::string& word) {
    int midi = 0;
    // Equal temperament around note 69 at 440 Hz: note 81 is 12 semitones up and gives 440 * 2 =
    // 880 Hz.
    if (midi_note(word, midi)) return 440.0 * std::pow(2.0, (midi - 69) / 12.0);
    char* end = nullptr;
    const double hz = std::strtod(word.c_str(), &end);
    // The whole word must be used up, so "440x" fails, and so does zero. A sweep target of 0,
    // meaning no sweep, can therefore only come from the default.
    return (end && *end == '\0' && hz > 0) ? hz : -1;
}

bool parse_wave(const std::string& word, Tone& tone) {
    static const std::map<std::string, Wave> waves = {{"sine", Wave::Sine},     {"triangle", Wave::Triangle},
                                                      {"square", Wave::Square}, {"saw", Wave::Saw},
                                                      {"noise", Wave::Noise},   {"fm", Wave::Fm}};
    const auto it = waves.find(word);
    if (it == waves.end()) return false;
    tone.wave = it->second;
    // Set before the tone's keys are read, so a freq key on the same line still overrides it.
    if (tone.wave == Wave::Noise) tone.freq = kSoundRate;  // a fresh value every sample
    return true;
}

// Reads "key value..." pairs of one tone line; false on an unknown key or a bad value.
bool parse_tone_keys(std::istringstream& in, Tone& tone, std::string& error) {
    std::string key;
    // Both readers store into the tone even when they then report failure; this does no harm
    // because parse_recipe drops a tone whose line fails.
    auto number = [&](double& into) {
        std::string word;
        char* end = nullptr;
        if (!(in >> word)) return false;
        into = std::strtod(word.c_str(), &end);
        return *end == '\0';
    };
    auto pitch = [&](double& into) {
        std::string word;
        return (in >> word) && (into = parse_pitch(word)) > 0;
    };
    // Keys apply in the order written, so a repeated key replaces the earlier value.
    while (in >> key) {
        double n = 0;
        bool ok = true;
        if (key == "at") ok = number(tone.at) && tone.at >= 0 && tone.at < 10;
        else if (key == "for") ok = number(tone.length) && tone.length > 0 && tone.length < 10;
        else if (key == "freq") ok = pitch(tone.freq);
        else if (key == "to") ok = pitch(tone.freq_to);
        else if (key == "linear") tone.linear_sweep = true;
        else if (key == "amp") ok = number(tone.amp);
        else if (key == "attack") ok = number(tone.attack);
        else if (key == "decay") ok = number(tone.decay);
        else if (key == "release") ok = number(tone.release);
        else if (key == "vibrato") ok = number(tone.vibrato_rate) && number(tone.vibrato_depth);
        else if (key == "tremolo") ok = number(tone.tremolo_rate) && number(tone.tremolo_depth);
        else if (key == "duty") ok = number(tone.duty) && tone.duty > 0 && tone.duty < 1;
        else if (key == "ratio") ok = number(tone.fm_ratio);
        else if (key == "index") ok = number(tone.fm_index);
        else if (key == "index-to") ok = number(tone.fm_index_to);
        else if (key == "seed") {
            // Zero is refused because xorshift never leaves zero: the noise would be a constant.
            // The upper bound keeps the value within 32 bits.
            ok = number(n) && n >= 1 && n < 4294967296.0;
            tone.seed = static_cast<std::uint32_t>(n);
        } else if (key == "lowpass" || key == "bandpass" || key == "highpass") {
            // A tone has one filter: a second filter key on the line replaces both the mode and
            // the cutoff of the first.
            tone.filter = key == "lowpass"    ? FilterMode::Lowpass
                          : key == "bandpass" ? FilterMode::Bandpass
                                              : FilterMode::Highpass;
            ok = pitch(tone.cutoff);
        } else if (key == "cutoff-to") ok = pitch(tone.cutoff_to);
        else if (key == "q") ok = number(tone.resonance) && tone.resonance > 0.1;
        else if (key == "repeat") {
            // Together with the limits on at, for and every, this bounds the mix: less than 10 +
            // 63 * 1 + 10 = 83 seconds.
            ok = number(n) && n >= 1 && n <= 64;
            tone.repeats = static_cast<int>(n);
        } else if (key == "every") ok = number(tone.repeat_every) && tone.repeat_every >= 0 && tone.repeat_every < 1;
        else if (key == "transpose") ok = number(tone.repeat_transpose);
        else if (key == "gain") ok = number(tone.repeat_gain);
        else {
            error = "unknown key '" + key + "'";
            return false;
        }
        if (!ok) {
            error = "bad value after '" + key + "'";
            return false;
        }
    }
    return true;
}

// Band-limiting correction for the jumps of square and saw waves.
double poly_blep(double t, double dt) {
    // t is the phase in cycles and dt the phase step per sample. Only the samples within one step
    // of the jump are changed: the result climbs from 0 to 1 just before it and from -1 to 0 just
    // after. Subtracted from a saw, this brings both sides to 0 at the jump, since 1 - 1 = 0 and
    // -1 + 1 = 0.
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1.0;
    }
    if (t > 1.0 - dt) {
        t = (t - 1.0) / dt;
        return t * t + t + t + 1.0;
    }
    return 0.0;
}

// A state-variable filter (trapezoidal form: stable under fast cutoff sweeps).
struct Filter {
    // The filter's memory from one sample to the next. It must start at zero and see the samples
    // in order, so each pass of a tone has its own Filter.
    double ic1 = 0, ic2 = 0;
    double run(double x, double cutoff, double q, FilterMode mode) {
        // The tangent grows without limit towards half the sample rate, so the cutoff is held to
        // 0.45 * 44100 = 19845 Hz.
        const double g = std::tan(kPi * std::min(cutoff, 0.45 * kSoundRate) / kSoundRate);
        const double k = 1.0 / q;
        const double a1 = 1.0 / (1.0 + g * (g + k)), a2 = g * a1, a3 = g * a2;
        const double v3 = x - ic2;
        const double v1 = a1 * ic1 + a2 * v3;
        const double v2 = ic2 + a2 * ic1 + a3 * v3;
        ic1 = 2 * v1 - ic1;
        ic2 = 2 * v2 - ic2;
        if (mode == FilterMode::Lowpass) return v2;
        if (mode == FilterMode::Bandpass) return v1;
        // The highpass is what remains of the input once the lowpass and the damped bandpass are
        // taken away.
        return x - k * v1 - v2;
    }
};

// A target of 0 or less means no sweep. Halfway from 440 to 880, the linear form gives 660 and the
// exponential one about 622, which is the middle in pitch. The exponential form divides by from,
// so from must be positive.
double sweep(double from, double to, double progress, bool linear) {
    if (to <= 0) return from;
    return linear ? from + (to - from) * progress : from * std::pow(to / from, progress);
}

// Attack, decay, release and tremolo are factors multiplied together, so they may overlap in a
// short tone. With the default attack of 0.004 s, the level at 0.002 s is 0.5; one decay time
// after the attack ends, the decay factor is about 0.37.
double envelope(const Tone& tone, double t) {
    double level = tone.attack > 0 ? std::min(1.0, t / tone.attack) : 1.0;
    if (tone.decay > 0 && t > tone.attack) level *= std::exp(-(t - tone.attack) / tone.decay);
    const double left = tone.length - t;
    if (tone.release > 0 && left < tone.release) level *= std::max(0.0, left / tone.release);
    // Tremolo only lowers the level: at depth 0.4 the factor moves between 0.6 and 1.
    if (tone.tremolo_depth > 0)
        level *= 1.0 - tone.tremolo_depth * (0.5 + 0.5 * std::sin(2 * kPi * tone.tremolo_rate * t));
    return level;
}

// Adds one pass of a tone (start in seconds, pitch factor, gain) into the mix.
void add_tone(const Tone& tone, double start, double pitch_factor, double gain, std::vector<double>& mix) {
    const int first = static_cast<int>(std::lround(start * kSoundRate));
    const int count = static_cast<int>(std::lround(tone.length * kSoundRate));
    // Phases count cycles from 0 to 1, not radians. hold_phase starts at 1 so that the very first
    // sample draws a noise value instead of the initial 0.
    double phase = 0, mod_phase = 0, held = 0, hold_phase = 1;
    std::uint32_t noise = tone.seed;
    Filter filter;
    // Start and length are rounded separately, so their sum can pass the end of a mix whose size
    // was rounded once; the second test stops the write there.
    for (int i = 0; i < count && first + i < static_cast<int>(mix.size()); ++i) {
        const double t = static_cast<double>(i) / kSoundRate;
        const double progress = static_cast<double>(i) / count;
        double freq = sweep(tone.freq, tone.freq_to, progress, tone.linear_sweep) * pitch_factor;
        if (tone.vibrato_depth > 0)
            freq *= std::pow(2.0, tone.vibrato_depth * std::sin(2 * kPi * tone.vibrato_rate * t) / 12);
        // Capped at half a cycle so that the two correction zones in poly_blep cannot overlap at
        // very high pitches.
        const double dt = std::min(freq / kSoundRate, 0.5);
        double value = 0;
        switch (tone.wave) {
            case Wave::Sine: value = std::sin(2 * kPi * phase); break;
            case Wave::Triangle: value = 1.0 - 4.0 * std::abs(phase - 0.5); break;
            case Wave::Saw: value = 2.0 * phase - 1.0 - poly_blep(phase, dt); break;
            case Wave::Square: {
                value = phase < tone.duty ? 1.0 : -1.0;
                // The wave jumps up at phase 0 and down at the duty point, so one correction is
                // added and the other subtracted. The shift moves the falling edge to phase 0 for
                // poly_blep: with duty 0.25, phase 0.25 becomes 0.
                value += poly_blep(phase, dt);
                value -= poly_blep(std::fmod(phase + 1.0 - tone.duty, 1.0), dt);
                break;
            }
            case Wave::Noise:
                // At a freq of 11025, a quarter is added per sample, so the value changes every
                // fourth sample once running; at the full sample rate it changes every sample.
                hold_phase += freq / kSoundRate;
                if (hold_phase >= 1) {  // xorshift: the same seed gives the same noise everywhere
                    hold_phase -= std::floor(hold_phase);
                    noise ^= noise << 13, noise ^= noise >> 17, noise ^= noise << 5;
                    held = noise / 2147483648.0 - 1.0;
                }
                value = held;
                break;
            case Wave::Fm: {
                const double index = tone.fm_index_to >= 0
                                         ? tone.fm_index + (tone.fm_index_to - tone.fm_index) * progress
                                         : tone.fm_index;
                // The index is the largest phase shift in radians; the modulator runs at fm_ratio
                // times the current pitch and so follows sweeps and vibrato.
                value = std::sin(2 * kPi * phase + index * std::sin(2 * kPi * mod_phase));
                mod_phase += freq * tone.fm_ratio / kSoundRate;
                mod_phase -= std::floor(mod_phase);
                break;
            }
        }
        // Phase is accumulated rather than computed as frequency times time, so a changing pitch
        // alters the speed of the wave without making it jump.
        phase += freq / kSoundRate;
        phase -= std::floor(phase);
        // The filter runs before the envelope, so its ringing is shaped and released along with
        // the tone.
        if (tone.filter != FilterMode::None) {
            const double cutoff = sweep(tone.cutoff, tone.cutoff_to, progress, false);
            value = filter.run(value, cutoff, tone.resonance, tone.filter);
        }
        mix[first + i] += value * tone.amp * gain * envelope(tone, t);
    }
}

}  // namespace

bool parse_recipe(const std::string& text, Recipe& recipe, std::string& error) {
    std::istringstream lines(text);
    std::string line;
    int number = 0;
    // Values from an earlier use are cleared first. After a failure, the recipe holds whatever was
    // read before the bad line.
    recipe = Recipe{};
    while (std::getline(lines, line)) {
        ++number;
        // Without a '#', find returns npos and substr keeps the whole line.
        line = line.substr(0, line.find('#'));
        std::istringstream in(line);
        std::string word;
        // Blank and comment lines are skipped after being counted, so the number in an error
        // matches the text.
        if (!(in >> word)) continue;
        bool ok = true;
        std::string why = "bad value";
        if (word == "peak") ok = static_cast<bool>(in >> recipe.peak_db) && recipe.peak_db < 0;
        else if (word == "fade") ok = static_cast<bool>(in >> recipe.fade_in >> recipe.fade_out);
        else if (word == "lead") ok = static_cast<bool>(in >> recipe.lead) && recipe.lead >= 0;
        else if (word == "tone") {
            Tone tone;
            std::string wave;
            ok = (in >> wave) && parse_wave(wave, tone);
            if (!ok) why = "unknown wave '" + wave + "'";
            else if ((ok = parse_tone_keys(in, tone, why))) recipe.tones.push_back(tone);
        } else {
            ok = false;
            why = "unknown word '" + word + "'";
        }
        if (!ok) {
            error = "line " + std::to_string(number) + ": " + why;
            return false;
        }
    }
    if (recipe.tones.empty()) {
        error = "no tone";
        return false;
    }
    return true;
}

std::vector<float> render_recipe(const Recipe& recipe) {
    double end = 0;
    for (const Tone& tone : recipe.tones)
        end = std::max(end, tone.at + (tone.repeats - 1) * tone.repeat_every + tone.length);
    // The mix is kept in doubles, because overlapping tones may add up beyond 1 before scaling.
    std::vector<double> mix(static_cast<std::size_t>(std::lround(end * kSoundRate)), 0.0);
    for (const Tone& tone : recipe.tones)
        for (int r = 0; r < tone.repeats; ++r)
            add_tone(tone, tone.at + r * tone.repeat_every, std::pow(2.0, r * tone.repeat_transpose / 12),
                     std::pow(tone.repeat_gain, r), mix);

    const double n = static_cast<double>(mix.size());
    const double fade_in = recipe.fade_in * kSoundRate, fade_out = recipe.fade_out * kSoundRate;
    for (std::size_t i = 0; i < mix.size(); ++i) {
        // raised-cosine fades: no step at either end, and no corner either
        const double from_start = i / fade_in, to_end = (n - 1 - i) / fade_out;
        // The factor is 0 at the first sample and 0.5 halfway through the fade. A fade of 0
        // seconds makes the division infinite or NaN; both fail the test, so no fade is applied.
        if (from_start < 1) mix[i] *= 0.5 - 0.5 * std::cos(kPi * from_start);
        if (to_end < 1) mix[i] *= 0.5 - 0.5 * std::cos(kPi * std::max(0.0, to_end));
    }
    double peak = 0;
    for (double v : mix) peak = std::max(peak, std::abs(v));
    // Measured after the fades, so the finished sound really reaches the requested peak: -3 dB
    // gives about 0.708. A silent mix gets scale 0 instead of a division by zero.
    const double scale = peak > 0 ? std::pow(10.0, recipe.peak_db / 20) / peak : 0;
    const std::size_t lead = static_cast<std::size_t>(std::lround(recipe.lead * kSoundRate));
    // The silence is put in front after fading, so the fade-in acts on the sound and not on the
    // lead.
    std::vector<float> out(lead + mix.size(), 0.0f);
    for (std::size_t i = 0; i < mix.size(); ++i) out[lead + i] = static_cast<float>(mix[i] * scale);
    return out;
}

}  // namespace assetgen
