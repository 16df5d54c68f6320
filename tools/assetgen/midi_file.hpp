// Our Standard MIDI File writer: format 1, one chunk per track, events in time order.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace assetgen {

struct MidiEvent {
    std::uint32_t tick = 0;
    int order = 0;                    // among events of one tick: lower first (offs before ons)
    std::vector<std::uint8_t> bytes;  // status and data, or FF type length data for a meta event
};

struct MidiTrack {
    std::string name;
    std::vector<MidiEvent> events;  // any order; the end of track is added at end_tick
};

// A note name as a MIDI key: "C4" is 60, "F#5" 78, "Bb3" 58; false when the word is no note.
bool midi_note(const std::string& name, int& key);

// The bytes of a format 1 file; every track ends at end_tick, which must follow its events.
std::vector<std::uint8_t> write_midi_file(int ticks_per_quarter, std::vector<MidiTrack> tracks, std::uint32_t end_tick);

}  // namespace assetgen
