// The effects' synthesiser: a recipe of tones (waves, sweeps, envelopes, filters) into samples.
//
// A recipe (assets/sound/N.txt) is lines of words; "#" starts a comment.
//   peak DB            the finished effect's peak in dBFS (default -3)
//   fade IN OUT        raised-cosine fades on the whole effect, in seconds
//   lead SECONDS       silence before the first sound (default 0.007)
//   tone WAVE KEY VALUE...   one voice; WAVE is sine, triangle, square, saw, noise or fm
// Tone keys: at, for (seconds); freq, to (Hz or a note such as E6: a sweep, even in pitch
// unless "linear"); amp; attack (linear), decay (time constant), release (linear, at the end);
// vibrato RATE SEMITONES; tremolo RATE DEPTH; duty (square); ratio, index, index-to (fm);
// seed (noise; freq is then its sample-and-hold rate); lowpass, bandpass or highpass HZ with
// cutoff-to and q; repeat N every SECONDS transpose SEMITONES gain FACTOR (echoes, arpeggios).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace assetgen {

inline constexpr int kSoundRate = 44100;

enum class Wave { Sine, Triangle, Square, Saw, Noise, Fm };
enum class FilterMode { None, Lowpass, Bandpass, Highpass };

// One voice of an effect: a wave with its own pitch sweep, envelope and filter.
struct Tone {
    Wave wave = Wave::Sine;
    double at = 0, length = 0.1;     // seconds
    double freq = 440, freq_to = 0;  // Hz; freq_to 0 keeps the pitch
    bool linear_sweep = false;       // otherwise exponential (even steps in pitch)
    double amp = 1;
    double attack = 0.004, decay = 0, release = 0.01;     // decay: time constant, 0 holds
    double vibrato_rate = 0, vibrato_depth = 0;           // Hz, semitones
    double tremolo_rate = 0, tremolo_depth = 0;           // Hz, 0..1
    double duty = 0.5;                                    // square waves
    double fm_ratio = 2, fm_index = 1, fm_index_to = -1;  // Fm: modulator ratio and depth
    std::uint32_t seed = 1;                               // noise
    FilterMode filter = FilterMode::None;
    double cutoff = 1000, cutoff_to = 0, resonance = 0.7;
    int repeats = 1;  // the tone again, later and shifted
    double repeat_every = 0.05, repeat_transpose = 0, repeat_gain = 1;
};

struct Recipe {
    double peak_db = -3;                       // the finished effect is scaled to this peak
    double fade_in = 0.003, fade_out = 0.008;  // seconds, on the whole effect
    // silence before the first sound: MP3's filter bank smears a sharp attack about 6 ms
    // backwards, and the decoded effect must still start from silence
    double lead = 0.007;
    std::vector<Tone> tones;
};

// Parses a recipe; on a bad line returns false with a message naming it in error.
bool parse_recipe(const std::string& text, Recipe& recipe, std::string& error);
// Renders a recipe to mono samples in -1..1 at kSoundRate, normalised and faded at both ends.
std::vector<float> render_recipe(const Recipe& recipe);

}  // namespace assetgen
