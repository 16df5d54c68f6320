// The music's instruments: how each General MIDI program and drum of the theme sounds, made by
// our own synthesis (instrument_synth.hpp) and played through the SoundFont (soundfont.cpp).
#pragma once

#include <vector>

#include "instrument_synth.hpp"

namespace assetgen {

// The volume envelope a zone plays its sample with (seconds; sustain as a drop in dB).
struct Envelope {
    double attack = 0.002, hold = 0, decay = 0, sustain_db = 0, release = 0.1;
};

// A low-frequency oscillator: the vibrato one bends pitch, the modulation one swings volume.
struct Lfo {
    double delay = 0, hz = 5;
    int cents = 0;  // vibrato depth, either way
    double db = 0;  // tremolo depth, either way
};

// One key of a melodic instrument as made: the looped sound and the pitch it sounds at.
struct KeySound {
    synth::Looped sound;
    double hz = 0;
};

struct MelodicInstrument {
    const char* name;
    int program;            // General MIDI program, counted from 1 as in the score
    std::vector<int> keys;  // the keys its samples are made at, low to high
    KeySound (*make)(int key);
    Envelope envelope;
    Lfo vibrato, tremolo;
    double level_db;  // its place in the mix
};

// A drum of the kit: one sound, played by one or more keys each with its own tuning and level.
struct DrumKey {
    int key;
    int cents = 0;        // the key's tuning against the sound as made
    double level_db = 0;  // against the drum's level
};

struct DrumSound {
    const char* name;
    std::vector<double> points;  // a one-shot that ends in silence
    std::vector<DrumKey> keys;
    double level_db;
    int exclusive_class = 0;  // drums of one class cut each other off (the hi-hat's pedal)
};

std::vector<MelodicInstrument> melodic_instruments();
std::vector<DrumSound> drum_kit();

}  // namespace assetgen
