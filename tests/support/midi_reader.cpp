// Reading a Standard MIDI File: the header, then each track's events.
#include "support/midi_reader.hpp"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace support {
namespace {

// Most significant byte first, so 01 E0 gives 480. The checked at() turns a read past the end of
// the file into std::out_of_range.
std::uint32_t read_be(const std::vector<std::uint8_t>& d, std::size_t at, int n) {
    std::uint32_t v = 0;
    for (int i = 0; i < n; ++i) v = v << 8 | d.at(at + i);
    return v;
}

// Each byte carries seven bits, and a set high bit says another follows: 81 48 gives 1 * 128 + 72
// = 200. The caller's offset ends just past the number.
std::uint32_t read_vlq(const std::vector<std::uint8_t>& d, std::size_t& at) {
    std::uint32_t v = 0;
    for (int i = 0; i < 4; ++i) {
        const std::uint8_t byte = d.at(at++);
        v = v << 7 | (byte & 0x7F);
        if (!(byte & 0x80)) return v;
    }
    throw std::runtime_error("variable-length number too long");
}

void read_track(const std::vector<std::uint8_t>& d, std::size_t at, std::size_t end, Midi& m) {
    std::uint32_t tick = 0;
    std::uint8_t status = 0;
    // A count and not a flag, since a key can be struck again before its first release.
    std::map<int, int> sounding;  // channel * 128 + key -> count
    std::string name;
    while (at < end) {
        tick += read_vlq(d, at);
        // Running status: a byte below 0x80 is already data, so the last status holds and the
        // offset stays put.
        if (d.at(at) & 0x80) status = d.at(at++);
        if (status == 0xFF) {
            const std::uint8_t type = d.at(at++);
            const std::uint32_t len = read_vlq(d, at);
            if (type == 0x51) m.tempo = read_be(d, at, 3);
            // The unit is stored as a power of two: 06 03 means 6/8.
            if (type == 0x58) m.beats = d.at(at), m.unit = 1u << d.at(at + 1);
            if (type == 0x59) m.key_mode = d.at(at + 1);
            if (type == 0x03) name.assign(d.begin() + at, d.begin() + at + len);
            if (type == 0x2F) {
                m.track_ends.push_back(tick);
                for (const auto& [note, count] : sounding) m.hanging += count;
                return;
            }
            at += len;
        } else if (status == 0xF0 || status == 0xF7) {
            // The right side is evaluated first, so the length is added to an offset already past
            // the length bytes.
            at += read_vlq(d, at);
        } else {
            const int kind = status >> 4, channel = status & 15;
            const std::uint8_t a = d.at(at++);
            // Program change and channel pressure carry one data byte; reading a second would
            // swallow the next event's delta time.
            const std::uint8_t b = (kind == 0xC || kind == 0xD) ? 0 : d.at(at++);
            if (kind == 0xC && !m.first_program.count(channel)) m.first_program[channel] = tick;
            if (kind == 0xC) m.program_now[channel] = a;
            if (!name.empty() && !m.channel_names.count(channel)) m.channel_names[channel] = name;
            // A note-on with velocity 0 is a release and falls to the branch below.
            if (kind == 0x9 && b > 0) {
                m.played.insert({channel == kDrumChannel ? kDrumBank : 0, m.program_now[channel], a, b});
                if (!m.first_note.count(channel)) m.first_note[channel] = tick;
                m.last_note_on[channel] = std::max(m.last_note_on[channel], tick);
                m.earliest_note = std::min(m.earliest_note, tick);
                sounding[channel * 128 + a]++;
            } else if (kind == 0x8 || kind == 0x9) {
                int& count = sounding[channel * 128 + a];
                // An unmatched release is counted apart; letting the count go negative would hide
                // a later hanging note.
                if (count == 0) m.bad_offs++;
                else count--;
                m.last_release = std::max(m.last_release, tick);
            }
        }
    }
    throw std::runtime_error("track without an end");
}

}  // namespace

Midi read_midi(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    const std::vector<std::uint8_t> d{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    Midi m;
    if (d.size() < 14 || std::string(d.begin(), d.begin() + 4) != "MThd") return m;
    m.format = static_cast<int>(read_be(d, 8, 2));
    m.tracks = static_cast<int>(read_be(d, 10, 2));
    m.ppq = static_cast<int>(read_be(d, 12, 2));
    // The header's own length is used, so a header longer than the usual 6 bytes is stepped over.
    std::size_t at = 8 + read_be(d, 4, 4);
    for (int t = 0; t < m.tracks; ++t) {
        if (std::string(d.begin() + at, d.begin() + at + 4) != "MTrk") throw std::runtime_error("not a track");
        const std::size_t length = read_be(d, at + 4, 4);
        read_track(d, at + 8, at + 8 + length, m);
        // The next track is found from the declared length, wherever the end event stood.
        at += 8 + length;
    }
    return m;
}

}  // namespace support
