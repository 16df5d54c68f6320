// Our Standard MIDI File writer.
#include "midi_file.hpp"

#include <algorithm>

namespace assetgen {

namespace {

// Builds the file as big-endian and variable-length byte runs appended to vectors. write_midi_file
// writes the header, then has track_chunk turn each track into a chunk: name event added, events
// sorted, absolute ticks turned into deltas. midi_note stands apart and only maps note names to
// keys.
void put_be(std::vector<std::uint8_t>& out, std::uint32_t value, int bytes) {
    for (int shift = 8 * (bytes - 1); shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>(value >> shift));
}

// A variable-length quantity: seven bits a byte, high bit set on all but the last.
void put_vlq(std::vector<std::uint8_t>& out, std::uint32_t value) {
    // Five groups of seven bits are enough for a 32-bit value. They fill lowest first and are
    // written in reverse: 480 gives 0x60, 0x03 here and 0x83, 0x60 in the file.
    std::uint8_t groups[5];
    int n = 0;
    do {
        groups[n++] = value & 0x7F;
        value >>= 7;
    } while (value);
    while (n--) out.push_back(static_cast<std::uint8_t>(groups[n] | (n ? 0x80 : 0)));
}

std::vector<std::uint8_t> track_chunk(MidiTrack track, std::uint32_t end_tick) {
    if (!track.name.empty()) {
        MidiEvent name{0, -100, {0xFF, 0x03, static_cast<std::uint8_t>(track.name.size())}};
        name.bytes.insert(name.bytes.end(), track.name.begin(), track.name.end());
        track.events.push_back(name);
    }
    // Stable, so events equal in both tick and order keep the sequence in which they were added.
    std::stable_sort(track.events.begin(), track.events.end(), [](const MidiEvent& a, const MidiEvent& b) {
        return a.tick != b.tick ? a.tick < b.tick : a.order < b.order;
    });
    std::vector<std::uint8_t> body;
    std::uint32_t now = 0;
    for (const MidiEvent& event : track.events) {
        put_vlq(body, event.tick - now);
        now = event.tick;
        body.insert(body.end(), event.bytes.begin(), event.bytes.end());
    }
    // Unsigned subtraction: an end_tick before the last event would wrap to a huge delta.
    put_vlq(body, end_tick - now);
    body.insert(body.end(), {0xFF, 0x2F, 0x00});
    std::vector<std::uint8_t> chunk = {'M', 'T', 'r', 'k'};
    put_be(chunk, static_cast<std::uint32_t>(body.size()), 4);
    chunk.insert(chunk.end(), body.begin(), body.end());
    return chunk;
}

}  // namespace

bool midi_note(const std::string& name, int& key) {
    static constexpr int steps[7] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
    if (name.size() < 2 || name[0] < 'A' || name[0] > 'G') return false;
    int semitone = steps[name[0] - 'A'];
    std::size_t i = 1;
    if (name[i] == '#' || name[i] == 'b') semitone += name[i++] == '#' ? 1 : -1;
    if (i + 1 != name.size() || name[i] < '0' || name[i] > '9') return false;
    // "Cb4" gives 12 * 5 + 0 - 1 = 59. The range check matters at the top, where "G9" is 127 and
    // "A9" fails.
    key = 12 * (name[i] - '0' + 1) + semitone;
    return key >= 0 && key <= 127;
}

std::vector<std::uint8_t> write_midi_file(int ticks_per_quarter, std::vector<MidiTrack> tracks,
                                          std::uint32_t end_tick) {
    std::vector<std::uint8_t> out = {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 1};
    put_be(out, static_cast<std::uint32_t>(tracks.size()), 2);
    put_be(out, static_cast<std::uint32_t>(ticks_per_quarter), 2);
    for (MidiTrack& track : tracks) {
        const std::vector<std::uint8_t> chunk = track_chunk(std::move(track), end_tick);
        out.insert(out.end(), chunk.begin(), chunk.end());
    }
    return out;
}

}  // namespace assetgen
