// Measures of a mono signal at 44.1 kHz, for the tests of what the player hears: the pitch of
// a held note and how far a stretch holds a click.
#pragma once

#include <cstddef>
#include <vector>

namespace support {

inline constexpr int kAudioRate = 44100;

// The fundamental of a steady stretch by YIN: the first lag whose cumulative-mean-normalised
// difference dips under 0.15 (else the deepest), refined by a parabola through its neighbours.
// 0 when the signal is too short for the lowest frequency asked.
double fundamental(const std::vector<float>& s, std::size_t from, double lowest_hz, double highest_hz);

// The pitch over a held stretch: the mean, in cents against `expected`, of YIN over 12 frames
// spread across it (so a vibrato averages out); NaN where a frame finds no pitch.
double cents_off(const std::vector<float>& s, double from_seconds, double to_seconds, double expected);

// The frequency of a MIDI key in equal temperament, A4 (69) at 440 Hz.
double key_hz(int key);

// How far a held stretch has a sample its predecessors do not predict: the largest error of a
// linear predictor (order 32, fitted to the stretch) against the sound's level, in blocks of
// at least two periods of the note (the error of a periodic sound peaks once a period); the
// worst block over a quiet one (the lower quartile, as a short loop puts a seam in many
// blocks). A steady sound, however bright, scores 1 to 2 and a beating ensemble up to about 5;
// a click (a jump away from where the wave was going) stands far out. NaN (failing every
// check) on a stretch too short to measure.
double worst_surprise(const std::vector<float>& s, std::size_t from, std::size_t to, double hz);
inline constexpr double kClickScore = 5.5;  // a block that stands out this far holds a click

// The largest step between neighbouring samples over a stretch.
double largest_step(const std::vector<float>& s, std::size_t from, std::size_t to);

}  // namespace support
