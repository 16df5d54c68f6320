// Things a data file can be replaced by that a game must not read as one: named pipes, devices,
// links to nothing or to themselves, folders, huge sparse files, pictures and sounds that claim
// far more than their place, and songs the synthesiser cannot play. Shared by the headless and
// the real-window tables.
#pragma once

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "formats/sound_files.hpp"

namespace hostile {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

inline void write(const fs::path& path, const Bytes& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

inline Bytes read(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void put16(Bytes& b, std::size_t at, std::uint32_t v) {
    b[at] = std::uint8_t(v);
    b[at + 1] = std::uint8_t(v >> 8);
}
inline void put32(Bytes& b, std::size_t at, std::uint32_t v) {
    put16(b, at, v & 0xFFFF);
    put16(b, at + 2, v >> 16);
}
inline void append_be32(Bytes& b, std::uint32_t v) {
    for (int shift : {24, 16, 8, 0}) b.push_back(std::uint8_t(v >> shift));
}

// A 1 kB run-length picture claiming 4096 x 4096 pixels: a few runs, then the end mark.
inline Bytes huge_rle_picture() {
    Bytes b(54 + 1024, 0);
    b[0] = 'B';
    b[1] = 'M';
    put32(b, 2, std::uint32_t(b.size()));
    put32(b, 10, 54 + 1024 - 64);
    put32(b, 14, 40);
    put32(b, 18, 4096);
    put32(b, 22, 4096);
    put16(b, 26, 1);
    put16(b, 28, 8);
    put32(b, 30, 1);  // RLE8
    const std::size_t at = 54 + 1024 - 64;
    b[at] = 200;  // 200 pixels of colour 1
    b[at + 1] = 1;
    b[at + 2] = 0;  // end of picture
    b[at + 3] = 1;
    return b;
}

// A standard MIDI file: format 1, the division given, the tracks' bodies given.
inline Bytes midi(std::uint16_t division, const std::vector<Bytes>& tracks) {
    Bytes b = {'M',
               'T',
               'h',
               'd',
               0,
               0,
               0,
               6,
               0,
               1,
               std::uint8_t(tracks.size() >> 8),
               std::uint8_t(tracks.size()),
               std::uint8_t(division >> 8),
               std::uint8_t(division)};
    for (const Bytes& t : tracks) {
        b.insert(b.end(), {'M', 'T', 'r', 'k'});
        append_be32(b, std::uint32_t(t.size()));
        b.insert(b.end(), t.begin(), t.end());
    }
    return b;
}
// One note of a quarter at division 96, then the end of the track.
inline Bytes one_note_track() { return {0x00, 0x90, 0x3C, 0x40, 0x60, 0x80, 0x3C, 0x00, 0x00, 0xFF, 0x2F, 0x00}; }

inline Bytes many_tracks_song(int tracks) {
    return midi(96, std::vector<Bytes>(std::size_t(tracks), one_note_track()));
}
inline Bytes smpte_song() { return midi(0xE728, {one_note_track()}); }
// 20,000 notes on 8 tracks, all starting at once.
inline Bytes crowded_song() {
    Bytes track;
    for (int n = 0; n < 2500; ++n) track.insert(track.end(), {0x00, 0x90, std::uint8_t(n % 128), 0x40});
    track.insert(track.end(), {0x60, 0x80, 0x3C, 0x00, 0x00, 0xFF, 0x2F, 0x00});
    return midi(96, std::vector<Bytes>(8, track));
}
// A tempo of one microsecond a quarter note: the song would loop a million times a second.
inline Bytes racing_song() {
    Bytes track = {0x00, 0xFF, 0x51, 0x03, 0x00, 0x00, 0x01};
    const Bytes note = one_note_track();
    track.insert(track.end(), note.begin(), note.end());
    return midi(96, {track});
}

// A song the checks pass that asks, a thousand times over two seconds, for an instrument no
// SoundFont has: the synthesiser says so each time.
inline Bytes missing_instrument_song() {
    Bytes track;
    for (int n = 0; n < 1000; ++n)
        track.insert(track.end(), {0x00, 0xB0, 0x00, 0x7E, 0x00, 0xC0, std::uint8_t(n % 128)});
    const Bytes note = one_note_track();
    track.insert(track.end(), note.begin(), note.end());
    return midi(96, {track});
}

// A plain WAVE file of silence: 8 kHz, 8-bit mono, the seconds given.
inline Bytes long_wave(int seconds) {
    const std::uint32_t samples = std::uint32_t(8000 * seconds);
    Bytes b(44 + samples, 0x80);
    const char* riff = "RIFF\0\0\0\0WAVEfmt ";
    std::copy(riff, riff + 16, b.begin());
    put32(b, 4, 36 + samples);
    put32(b, 16, 16);
    put16(b, 20, 1);  // PCM
    put16(b, 22, 1);  // mono
    put32(b, 24, 8000);
    put32(b, 28, 8000);
    put16(b, 32, 1);
    put16(b, 34, 8);
    std::copy_n("data", 4, b.begin() + 36);
    put32(b, 40, samples);
    return b;
}

// The shipped effect's frames over and over: an MPEG stream of about the seconds given.
inline Bytes long_effect(const fs::path& shipped, double seconds) {
    const Bytes one = read(shipped);
    std::size_t first = 0;  // the first frame header
    while (first + 1 < one.size() && !(one[first] == 0xFF && (one[first + 1] & 0xE0) == 0xE0)) ++first;
    const Bytes frames(one.begin() + std::ptrdiff_t(first), one.end());
    Bytes out;
    if (frames.empty()) return out;
    while (formats::mpeg_audio_seconds(out.data(), out.size()) < seconds)
        out.insert(out.end(), frames.begin(), frames.end());
    return out;
}

// A named socket in the file's place.
inline void make_socket(const fs::path& path) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
    ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    ::close(fd);
}

// A file of the size given with no blocks behind it.
inline void make_sparse(const fs::path& path, std::uint64_t size) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd >= 0) {
        if (::ftruncate(fd, off_t(size)) != 0) {}
        ::close(fd);
    }
}

// One kind of replacement: a name, and how to put it at a path (the shipped file given for
// kinds made from it).
struct Kind {
    const char* name;
    std::function<void(const fs::path& at, const fs::path& shipped)> make;
};

inline std::vector<Kind> file_kinds() {
    return {
        {"a named pipe", [](const fs::path& at, const fs::path&) { ::mkfifo(at.c_str(), 0644); }},
        {"a link to /dev/zero", [](const fs::path& at, const fs::path&) { fs::create_symlink("/dev/zero", at); }},
        {"a 3 GB sparse file", [](const fs::path& at, const fs::path&) { make_sparse(at, 3ull << 30); }},
        {"a link to nothing",
         [](const fs::path& at, const fs::path&) { fs::create_symlink(at.string() + ".gone", at); }},
        {"a link to itself", [](const fs::path& at, const fs::path&) { fs::create_symlink(at.filename(), at); }},
        {"a folder", [](const fs::path& at, const fs::path&) { fs::create_directory(at); }},
        {"a socket", [](const fs::path& at, const fs::path&) { make_socket(at); }},
    };
}

}  // namespace hostile
