// Checks on the sound files before they reach a decoder: what the MIDI synthesiser can play to
// an end, how long an effect lasts, and whether a SoundFont is whole. Each gives "" for a file it
// passes and otherwise the reason, for the line on stderr.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace formats {

// Largest files the game reads as an effect, a song and its own SoundFont: far above ours
// (effects of a few kB, a song of 13 kB, a SoundFont of 1.2 MB), far below what could fill memory.
inline constexpr std::size_t MostEffectBytes = 512 * 1024;
inline constexpr std::size_t MostSongBytes = 2 * 1024 * 1024;
inline constexpr std::size_t MostSoundFontBytes = 32 * 1024 * 1024;
// The longest effect the game plays, in seconds: ours last under two.
inline constexpr double MostEffectSeconds = 10.0;

// A Standard MIDI File (or one in a RIFF wrapper) the synthesiser plays to its end and loops
// without spinning: well formed, ticks per quarter note (not SMPTE frames), at most
// MostSongTracks tracks, some notes, lasting between a tenth of a second and two hours, tempos
// between MostTempo and LeastTempo, and never more notes starting at once than a player could ask.
inline constexpr int MostSongTracks = 127;
std::string midi_problem(const std::uint8_t* data, std::size_t size);

// The length of an MPEG audio stream in seconds, counting its frames (0 when none is found; an
// ID3 tag in front is skipped). Other formats count as 0: the decoded length is checked again.
double mpeg_audio_seconds(const std::uint8_t* data, std::size_t size);
// "" for an effect no longer than MostEffectSeconds.
std::string effect_problem(const std::uint8_t* data, std::size_t size);

// A SoundFont 2 file whose RIFF chunks fit the file and hold its info, samples and presets.
std::string soundfont_problem(const std::uint8_t* data, std::size_t size);

}  // namespace formats
