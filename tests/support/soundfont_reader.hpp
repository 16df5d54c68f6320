// A SoundFont 2 file read back, for the tests of the music's own font: its presets,
// instruments, samples and every break of the format's rules it shows.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace support {

// A SoundFont 2 file read back, with every break of the format's rules it shows.
struct Sf2Zone {
    std::vector<std::pair<std::uint16_t, std::uint16_t>> generators;  // operator, amount
};
struct Sf2Preset {
    std::string name;
    int program = 0, bank = 0;
    std::vector<Sf2Zone> zones;
};
struct Sf2Instrument {
    std::string name;
    std::vector<Sf2Zone> zones;
};
struct Sf2Sample {
    std::string name;
    std::uint32_t start = 0, end = 0, loop_start = 0, loop_end = 0, rate = 0;
    int root = 0, correction = 0, type = 0;
};
struct Sf2 {
    std::vector<std::uint8_t> bytes;
    std::vector<std::string> faults;
    std::map<std::string, std::string> info;
    std::vector<std::int16_t> points;
    std::vector<Sf2Preset> presets;
    std::vector<Sf2Instrument> instruments;
    std::vector<Sf2Sample> samples;
    std::size_t sample_headers = 0;  // where the shdr records start in the file
};

constexpr std::uint16_t kInstrumentGen = 41, kKeyRangeGen = 43, kVelRangeGen = 44, kSampleIdGen = 53,
                        kSampleModesGen = 54;
constexpr std::size_t kShdrSize = 46;

// The whole file; what breaks the format is listed in faults (reading stops at the first
// fault that leaves the rest unreadable).
Sf2 read_soundfont(const std::filesystem::path& file);

// Whether a zone's range generator (absent: every value) holds the value.
bool in_range(const Sf2Zone& zone, std::uint16_t oper, int value);
// The zone's link (the last generator, when it is `link`), or -1.
int link_of(const Sf2Zone& zone, std::uint16_t link);
// The sample a note plays (through its preset's zone and its instrument's zone), or -1.
int sample_for(const Sf2& f, int bank, int program, int key, int velocity);

}  // namespace support
