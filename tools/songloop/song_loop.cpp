// song_loop: renders the game's MIDI song through its SoundFont into one whole turn of the tune,
// as a 16-bit stereo WAV that loops without a seam: the reverb and the notes still ringing past
// the song's end are mixed back over its start, as they sound when the song goes round again.
// The web build plays the song from this recording (compressed by the build script). Given an
// OUT ending in .mp3, the turn is written as MP3 instead (libsndfile's encoder, whose LAME header
// lets a decoder drop the encoder's padding: it decodes to the turn's exact length), the desktop
// program's recording.
//
//   song_loop SONG.mid SOUNDFONT.sf2 OUT.wav|OUT.mp3 [RATE [GAIN]]
//
// GAIN is the synthesiser's (its own default, 0.2, unless given). SDL2_mixer plays a MIDI song
// at a gain of 1.2 at full volume, so a recording made at 1.2 and played at the same volume
// sounds as loud as the song synthesised while the game runs.
// Prints the loop's length in sample frames.
#include <fluidsynth.h>
#include <sndfile.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

void quiet(int, const char*, void*) {}

// The song's length in sample frames: its last tick at its tempo. The game's songs keep one
// tempo throughout; the player's own end (counted in blocks) must come soon after it.
long long song_frames(fluid_player_t* player, int division, int rate) {
    const double ticks = fluid_player_get_total_ticks(player);
    const double tempo = fluid_player_get_midi_tempo(player);  // microseconds a quarter note
    return std::llround(ticks / division * tempo / 1e6 * rate);
}

void put16(std::ofstream& out, int v) { out.put(char(v & 255)).put(char((v >> 8) & 255)); }
void put32(std::ofstream& out, std::uint32_t v) { put16(out, int(v & 0xFFFF)), put16(out, int(v >> 16)); }

bool write_wav(const std::string& path, const std::vector<float>& left, const std::vector<float>& right, int rate) {
    std::ofstream out(path, std::ios::binary);
    const std::uint32_t bytes = std::uint32_t(left.size() * 4);
    out.write("RIFF", 4);
    put32(out, 36 + bytes);
    out.write("WAVEfmt ", 8);
    put32(out, 16);
    put16(out, 1);
    put16(out, 2);
    put32(out, std::uint32_t(rate));
    put32(out, std::uint32_t(rate * 4));
    put16(out, 4);
    put16(out, 16);
    out.write("data", 4);
    put32(out, bytes);
    for (std::size_t i = 0; i < left.size(); ++i) {
        put16(out, int(std::lround(std::fmax(-1.0f, std::fmin(1.0f, left[i])) * 32767)));
        put16(out, int(std::lround(std::fmax(-1.0f, std::fmin(1.0f, right[i])) * 32767)));
    }
    return bool(out);
}

// MP3 at libsndfile's middle compression level: about 100 kbit/s for the song.
bool write_mp3(const std::string& path, const std::vector<float>& left, const std::vector<float>& right, int rate) {
    SF_INFO info{};
    info.samplerate = rate;
    info.channels = 2;
    info.format = SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III;
    SNDFILE* out = sf_open(path.c_str(), SFM_WRITE, &info);
    if (!out) return false;
    double level = 0.5;
    sf_command(out, SFC_SET_COMPRESSION_LEVEL, &level, sizeof level);
    std::vector<float> frames(left.size() * 2);
    for (std::size_t i = 0; i < left.size(); ++i) {
        frames[2 * i] = left[i];
        frames[2 * i + 1] = right[i];
    }
    const bool written = sf_writef_float(out, frames.data(), sf_count_t(left.size())) == sf_count_t(left.size());
    return sf_close(out) == 0 && written;
}

bool ends_with(const std::string& text, const std::string& end) {
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: song_loop SONG.mid SOUNDFONT.sf2 OUT.wav [RATE [GAIN]]\n");
        return 2;
    }
    const int rate = argc > 4 ? std::atoi(argv[4]) : 44100;
    const double gain = argc > 5 ? std::atof(argv[5]) : 0.0;
    std::ifstream in(argv[1], std::ios::binary);
    const std::vector<unsigned char> midi{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (midi.size() < 14 || std::string(midi.begin(), midi.begin() + 4) != "MThd" || (midi[12] & 0x80)) {
        std::fprintf(stderr, "song_loop: %s is not a MIDI file with a beat division\n", argv[1]);
        return 1;
    }
    const int division = midi[12] << 8 | midi[13];

    for (int level : {FLUID_PANIC, FLUID_ERR, FLUID_WARN, FLUID_INFO, FLUID_DBG})
        fluid_set_log_function(level, quiet, nullptr);
    fluid_settings_t* settings = new_fluid_settings();
    fluid_settings_setnum(settings, "synth.sample-rate", rate);
    fluid_settings_setstr(settings, "player.timing-source", "sample");
    fluid_settings_setint(settings, "synth.lock-memory", 0);
    if (gain > 0) fluid_settings_setnum(settings, "synth.gain", gain);
    fluid_synth_t* synth = new_fluid_synth(settings);
    fluid_player_t* player = new_fluid_player(synth);
    if (fluid_synth_sfload(synth, argv[2], 1) == FLUID_FAILED || fluid_player_add(player, argv[1]) != FLUID_OK) {
        std::fprintf(stderr, "song_loop: cannot load %s or %s\n", argv[2], argv[1]);
        return 1;
    }
    fluid_player_play(player);
    std::vector<float> left, right;
    constexpr int Block = 64;
    float l[Block], r[Block];
    long long loop = 0;
    while (fluid_player_get_status(player) == FLUID_PLAYER_PLAYING && left.size() < std::size_t(rate) * 900) {
        fluid_synth_write_float(synth, Block, l, 0, 1, r, 0, 1);
        left.insert(left.end(), l, l + Block);
        right.insert(right.end(), r, r + Block);
        loop = song_frames(player, division, rate);
    }
    const long long played = (long long)left.size();
    // What still rings after the last tick: six seconds covers the longest release and reverb.
    for (int i = 0; i < rate * 6 / Block; ++i) {
        fluid_synth_write_float(synth, Block, l, 0, 1, r, 0, 1);
        left.insert(left.end(), l, l + Block);
        right.insert(right.end(), r, r + Block);
    }
    delete_fluid_player(player);
    delete_fluid_synth(synth);
    delete_fluid_settings(settings);
    // The player says it is done a little after the last tick, never before it.
    if (loop <= 0 || played < loop - Block || played > loop + 5LL * rate) {
        std::fprintf(stderr, "song_loop: the song's length (%lld frames) and the player's end (%lld) disagree\n", loop,
                     played);
        return 1;
    }
    std::vector<float> loop_left(left.begin(), left.begin() + loop), loop_right(right.begin(), right.begin() + loop);
    for (std::size_t i = std::size_t(loop); i < left.size(); ++i) {
        loop_left[i % std::size_t(loop)] += left[i];
        loop_right[i % std::size_t(loop)] += right[i];
    }
    float peak = 0;
    for (std::size_t i = 0; i < loop_left.size(); ++i)
        peak = std::fmax(peak, std::fmax(std::fabs(loop_left[i]), std::fabs(loop_right[i])));
    if (peak > 1.0f) {
        std::fprintf(stderr, "song_loop: the song peaks at %.2f and would clip\n", peak);
        return 1;
    }
    const std::string out = argv[3];
    if (!(ends_with(out, ".mp3") ? write_mp3(out, loop_left, loop_right, rate)
                                 : write_wav(out, loop_left, loop_right, rate))) {
        std::fprintf(stderr, "song_loop: cannot write %s\n", argv[3]);
        return 1;
    }
    std::printf("%lld\n", loop);
    return 0;
}
