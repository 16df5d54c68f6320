// Sound file checks: a MIDI walk that knows what the synthesiser loops for ever, a frame count of
// MPEG audio, and a SoundFont's chunk layout.
#include "formats/sound_files.hpp"

#include <algorithm>
#include <cstring>
#include <vector>

namespace formats {
namespace {

std::uint32_t be32(const std::uint8_t* p) {
    return (std::uint32_t(p[0]) << 24) | (std::uint32_t(p[1]) << 16) | (std::uint32_t(p[2]) << 8) | p[3];
}
std::uint32_t le32(const std::uint8_t* p) {
    return (std::uint32_t(p[3]) << 24) | (std::uint32_t(p[2]) << 16) | (std::uint32_t(p[1]) << 8) | p[0];
}

// Tempos (microseconds a quarter note) a song may set: from 1200 beats a minute down to the
// slowest a file can say.
constexpr std::uint32_t FastestTempo = 50000;
constexpr std::uint32_t DefaultTempo = 500000;
// More events than this is no song: ours has a few thousand.
constexpr std::size_t MostEvents = 500000;
// No more notes may start within any tenth of a second: the synthesiser's queue overflows
// long before a player's hands (or a score's tutti) come near.
constexpr std::size_t MostNotesAtOnce = 512;
constexpr double NoteWindowSeconds = 0.1;
constexpr double ShortestSong = 0.1;
constexpr double LongestSong = 2 * 60 * 60;

struct Tempo {
    std::uint64_t tick;
    std::uint32_t micros;
};

struct SongEvents {
    std::vector<std::uint64_t> notes;  // the tick of every sounding note-on
    std::vector<Tempo> tempos;
    std::uint64_t last_tick = 0;
    std::size_t events = 0;
    std::string problem;
};

// Reads a variable-length number of at most four bytes; false past the end or when longer.
bool read_number(const std::uint8_t*& p, const std::uint8_t* end, std::uint32_t& value) {
    value = 0;
    for (int i = 0; i < 4; ++i) {
        if (p >= end) return false;
        const std::uint8_t byte = *p++;
        value = (value << 7) | (byte & 0x7F);
        if (!(byte & 0x80)) return true;
    }
    return false;
}

// Walks one track; false when it is malformed (song.problem says why when it is not plain
// damage).
bool walk_track(const std::uint8_t* p, const std::uint8_t* end, SongEvents& song) {
    std::uint64_t now = 0;
    std::uint8_t running = 0;
    while (p < end) {
        if (++song.events > MostEvents) {
            song.problem = "holds more events than any song";
            return false;
        }
        std::uint32_t delta;
        if (!read_number(p, end, delta)) return false;
        now += delta;
        if (p >= end) return false;
        std::uint8_t status = *p;
        if (status & 0x80) {
            ++p;
        } else if (running) {
            status = running;
        } else {
            return false;  // data bytes with no status
        }
        if (status == 0xFF || status == 0xF0 || status == 0xF7) {
            std::uint8_t type = 0;
            if (status == 0xFF) {
                if (p >= end) return false;
                type = *p++;
            }
            std::uint32_t length;
            if (!read_number(p, end, length) || length > std::uint32_t(end - p)) return false;
            if (status == 0xFF && type == 0x51) {
                if (length != 3) return false;
                const std::uint32_t micros = (std::uint32_t(p[0]) << 16) | (std::uint32_t(p[1]) << 8) | p[2];
                if (micros < FastestTempo) {
                    song.problem = "sets a tempo faster than any song";
                    return false;
                }
                song.tempos.push_back(Tempo{now, micros});
            }
            p += length;
            running = 0;
            if (status == 0xFF && type == 0x2F) break;
            continue;
        }
        if (status >= 0xF0) return false;  // system messages have no place in a file
        running = status;
        const int data = (status & 0xE0) == 0xC0 ? 1 : 2;
        if (end - p < data) return false;
        if ((status & 0xF0) == 0x90 && p[1] > 0) song.notes.push_back(now);
        p += data;
    }
    song.last_tick = std::max(song.last_tick, now);
    return true;
}

// Seconds from the start at each tick, through the song's tempo changes.
class Clock {
  public:
    Clock(std::vector<Tempo> tempos, int division) : division_(division) {
        std::stable_sort(tempos.begin(), tempos.end(), [](const Tempo& a, const Tempo& b) { return a.tick < b.tick; });
        double seconds = 0;
        Tempo last{0, DefaultTempo};
        for (const Tempo& t : tempos) {
            seconds += double(t.tick - last.tick) * last.micros / 1e6 / division_;
            marks_.push_back(Mark{t.tick, t.micros, seconds});
            last = t;
        }
    }
    double seconds_at(std::uint64_t tick) const {
        auto after = std::upper_bound(marks_.begin(), marks_.end(), tick,
                                      [](std::uint64_t t, const Mark& m) { return t < m.tick; });
        if (after == marks_.begin()) return double(tick) * DefaultTempo / 1e6 / division_;
        const Mark& m = *(after - 1);
        return m.seconds + double(tick - m.tick) * m.micros / 1e6 / division_;
    }

  private:
    struct Mark {
        std::uint64_t tick;
        std::uint32_t micros;
        double seconds;
    };
    int division_;
    std::vector<Mark> marks_;
};

}  // namespace

std::string midi_problem(const std::uint8_t* data, std::size_t size) {
    if (data == nullptr) return "is empty";
    const std::uint8_t* p = data;
    const std::uint8_t* end = p + size;
    if (size >= 20 && std::memcmp(p, "RIFF", 4) == 0 && std::memcmp(p + 8, "RMIDdata", 8) == 0) {
        const std::uint32_t length = le32(p + 16);
        if (length > size - 20) return "is not a MIDI song the game can play";
        p += 20;
        end = p + length;
    }
    const std::string damaged = "is not a MIDI song the game can play";
    if (end - p < 14 || std::memcmp(p, "MThd", 4) != 0) return damaged;
    const std::uint32_t header = be32(p + 4);
    if (header < 6 || header > std::uint32_t(end - p - 8)) return damaged;
    const int declared_tracks = (p[10] << 8) | p[11];
    const int division = (p[12] << 8) | p[13];
    if (division & 0x8000) return "counts time in SMPTE frames, which the synthesiser cannot play";
    if (division == 0 || declared_tracks == 0) return damaged;
    if (declared_tracks > MostSongTracks) return "has more tracks than the synthesiser plays";
    p += 8 + header;
    int tracks = 0;
    SongEvents song;
    while (end - p >= 8) {
        const std::uint32_t length = be32(p + 4);
        if (length > std::uint32_t(end - p - 8)) return damaged;
        if (std::memcmp(p, "MTrk", 4) == 0) {
            if (++tracks > MostSongTracks) return "has more tracks than the synthesiser plays";
            if (!walk_track(p + 8, p + 8 + length, song)) return song.problem.empty() ? damaged : song.problem;
        }
        p += 8 + length;
    }
    if (tracks == 0 || song.notes.empty() || song.last_tick == 0) return damaged;
    const Clock clock(std::move(song.tempos), division);
    const double length = clock.seconds_at(song.last_tick);
    if (length < ShortestSong) return "is too short to loop";
    if (length > LongestSong) return "lasts longer than any song";
    std::sort(song.notes.begin(), song.notes.end());
    std::size_t first = 0;
    double first_time = clock.seconds_at(song.notes[0]);
    for (std::size_t i = 0; i < song.notes.size(); ++i) {
        const double now = clock.seconds_at(song.notes[i]);
        while (now - first_time >= NoteWindowSeconds) first_time = clock.seconds_at(song.notes[++first]);
        if (i - first + 1 > MostNotesAtOnce) return "starts more notes at once than the synthesiser can take";
    }
    return "";
}

double mpeg_audio_seconds(const std::uint8_t* data, std::size_t size) {
    if (data == nullptr) return 0;
    std::size_t at = 0;
    // An ID3v2 tag: ten bytes, then a size of four seven-bit bytes, and a footer when flagged.
    if (size >= 10 && std::memcmp(data, "ID3", 3) == 0) {
        const std::size_t tag = (std::size_t(data[6] & 0x7F) << 21) | (std::size_t(data[7] & 0x7F) << 14) |
                                (std::size_t(data[8] & 0x7F) << 7) | std::size_t(data[9] & 0x7F);
        at = 10 + tag + ((data[5] & 0x10) ? 10 : 0);
    }
    static constexpr int Rates[3] = {44100, 48000, 32000};
    static constexpr int Bitrates[2][3][16] = {
        // MPEG-1: layers I, II, III
        {{0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448, 0},
         {0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384, 0},
         {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 0}},
        // MPEG-2 and 2.5: layers I, II, III
        {{0, 32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256, 0},
         {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160, 0},
         {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160, 0}}};
    double seconds = 0;
    while (at + 4 <= size) {
        const std::uint8_t* h = data + at;
        const int version = (h[1] >> 3) & 3;      // 0 MPEG-2.5, 2 MPEG-2, 3 MPEG-1
        const int layer = 4 - ((h[1] >> 1) & 3);  // 1..3; 4 is reserved
        const int bitrate_index = h[2] >> 4;
        const int rate_index = (h[2] >> 2) & 3;
        if (h[0] != 0xFF || (h[1] & 0xE0) != 0xE0 || version == 1 || layer == 4 || bitrate_index == 0 ||
            bitrate_index == 15 || rate_index == 3) {
            ++at;  // not a frame header: the decoder searches on, and so do we
            continue;
        }
        const bool mpeg1 = version == 3;
        const int rate = Rates[rate_index] >> (version == 3 ? 0 : version == 2 ? 1 : 2);
        const int kbps = Bitrates[mpeg1 ? 0 : 1][layer - 1][bitrate_index];
        const int padding = (h[2] >> 1) & 1;
        const int samples = layer == 1 ? 384 : (layer == 3 && !mpeg1) ? 576 : 1152;
        const std::size_t frame = layer == 1 ? std::size_t((12 * kbps * 1000 / rate + padding) * 4)
                                             : std::size_t(samples / 8 * kbps * 1000 / rate + padding);
        seconds += double(samples) / rate;
        at += std::max<std::size_t>(frame, 4);
    }
    return seconds;
}

std::string effect_problem(const std::uint8_t* data, std::size_t size) {
    if (mpeg_audio_seconds(data, size) > MostEffectSeconds) return "lasts longer than any sound effect";
    return "";
}

std::string soundfont_problem(const std::uint8_t* data, std::size_t size) {
    const std::string broken = "is not a whole SoundFont";
    if (data == nullptr || size < 12 || std::memcmp(data, "RIFF", 4) != 0 || std::memcmp(data + 8, "sfbk", 4) != 0)
        return broken;
    if (std::size_t(le32(data + 4)) + 8 > size) return broken;
    const std::size_t end = std::size_t(le32(data + 4)) + 8;
    bool info = false, samples = false, presets = false;
    for (std::size_t at = 12; at + 8 <= end;) {
        const std::uint32_t length = le32(data + at + 4);
        if (length > end - at - 8) return broken;
        if (std::memcmp(data + at, "LIST", 4) == 0 && length >= 4) {
            const std::uint8_t* kind = data + at + 8;
            info = info || std::memcmp(kind, "INFO", 4) == 0;
            samples = samples || std::memcmp(kind, "sdta", 4) == 0;
            presets = presets || std::memcmp(kind, "pdta", 4) == 0;
        }
        at += 8 + length + (length & 1);
    }
    return info && samples && presets ? "" : broken;
}

}  // namespace formats
