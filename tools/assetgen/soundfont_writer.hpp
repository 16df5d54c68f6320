// Our SoundFont 2.01 writer: samples, instruments and presets into the bytes of an .sf2 file.
//
// The file is RIFF 'sfbk' with three lists: INFO (version, sound engine, name), sdta (the 16-bit
// mono samples, each followed by 46 zero points) and pdta (the nine tables of presets, zones,
// modulators, generators, instruments and sample headers, each closed by its terminal record).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace assetgen::sf2 {

// The generators the game's instruments use, by their numbers in the SoundFont format.
enum class Gen : std::uint16_t {
    ModLfoToPitch = 5,
    VibLfoToPitch = 6,
    InitialFilterFc = 8,
    InitialFilterQ = 9,
    ModLfoToVolume = 13,
    ChorusSend = 15,
    ReverbSend = 16,
    Pan = 17,
    DelayModLfo = 21,
    FreqModLfo = 22,
    DelayVibLfo = 23,
    FreqVibLfo = 24,
    AttackVolEnv = 34,
    HoldVolEnv = 35,
    DecayVolEnv = 36,
    SustainVolEnv = 37,
    ReleaseVolEnv = 38,
    Instrument = 41,
    KeyRange = 43,
    VelRange = 44,
    InitialAttenuation = 48,
    CoarseTune = 51,
    FineTune = 52,
    SampleId = 53,
    SampleModes = 54,
    ScaleTuning = 56,
    ExclusiveClass = 57,
    OverridingRootKey = 58,
};

struct Generator {
    Gen oper;
    std::uint16_t amount;  // a signed value as its 16 bits, or a range as low | high << 8
};

Generator value(Gen oper, int amount);         // amount in -32768..32767
Generator range(Gen oper, int low, int high);  // keyRange, velRange: 0..127

// One sound: 16-bit mono points; a looped sound repeats [loop_start, loop_end) while it plays.
struct Sample {
    std::string name;  // up to 19 characters
    std::vector<std::int16_t> points;
    std::uint32_t loop_start = 0, loop_end = 0;  // indices into points
    std::uint32_t rate = 32000;
    std::uint8_t root_key = 60;  // the MIDI key the sound was made at
    std::int8_t correction = 0;  // cents to add to bring it onto that key exactly
};

// A zone: its generators in any order (the writer puts keyRange first, velRange next, and
// sampleID or instrument last, as the format requires).
struct Zone {
    std::vector<Generator> generators;
};

struct Instrument {
    std::string name;
    std::vector<Zone> zones;  // each ends in a sampleID
};

struct Preset {
    std::string name;
    int program = 0, bank = 0;  // 0-based program; bank 128 holds the drum kits
    std::vector<Zone> zones;    // each ends in an instrument
};

struct SoundFont {
    std::string name, comment;
    std::vector<Sample> samples;
    std::vector<Instrument> instruments;
    std::vector<Preset> presets;
};

// The bytes of the file; an empty result and a message in error when the font breaks a rule of
// the format (a zone without its sample or instrument, an index out of range, a loop outside
// its sample, a name too long).
std::vector<std::uint8_t> write_soundfont(const SoundFont& font, std::string& error);

}  // namespace assetgen::sf2
