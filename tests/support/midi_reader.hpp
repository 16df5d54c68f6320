// A Standard MIDI File read back, for the tests of the music: what the synthesiser is asked to
// play, where each channel starts and ends, and the faults a player would hear.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <vector>

namespace support {

// A Standard MIDI File read back: enough of it to check what the player hears and the loop.
struct Midi {
    int format = -1, tracks = 0, ppq = 0;
    std::uint32_t tempo = 500000, beats = 4, unit = 4;
    int key_mode = -1;
    std::vector<std::uint32_t> track_ends;
    std::map<int, std::uint32_t> first_note, first_program, last_note_on;  // by channel
    std::uint32_t earliest_note = UINT32_MAX;
    int hanging = 0, bad_offs = 0;
    std::uint32_t last_release = 0;
    // what the synthesiser is asked to play: bank, program (from 0), key, velocity
    std::set<std::tuple<int, int, int, int>> played;
    std::map<int, int> program_now;            // by channel
    std::map<int, std::string> channel_names;  // each track's name, by its channel
};

constexpr int kDrumChannel = 9;
constexpr int kDrumBank = 128;

// The file's header and every track; format -1 when it is not a MIDI file. Throws
// std::runtime_error on a track that breaks the format.
Midi read_midi(const std::filesystem::path& file);

}  // namespace support
