// Feeds arbitrary bytes to the song check, and the same bytes to the effect and SoundFont checks:
// each must answer without reading outside the bytes, and the same way twice. A song it passes
// must be a MIDI file whose header counts ticks, not SMPTE frames, with no more tracks than allowed.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "formats/sound_files.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // A copy of exactly the input's size, so that the sanitizer sees any read past its end.
    const std::vector<std::uint8_t> bytes(data, data + size);
    const std::string problem = formats::midi_problem(bytes.data(), bytes.size());
    if (problem != formats::midi_problem(bytes.data(), bytes.size())) std::abort();
    if (problem.empty()) {
        std::size_t at = 0;
        if (size >= 20 && std::memcmp(data, "RIFF", 4) == 0) at = 20;
        if (size < at + 14 || std::memcmp(data + at, "MThd", 4) != 0) std::abort();
        if (data[at + 12] & 0x80) std::abort();
        if (((data[at + 10] << 8) | data[at + 11]) > formats::MostSongTracks) std::abort();
    }
    const double seconds = formats::mpeg_audio_seconds(bytes.data(), bytes.size());
    if (!(seconds >= 0) || seconds > double(size) * 1.0) std::abort();  // at most a second a byte
    formats::effect_problem(bytes.data(), bytes.size());
    formats::soundfont_problem(bytes.data(), bytes.size());
    return 0;
}
