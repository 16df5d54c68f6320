// The eight sound effects: each recipe in assets/sound/ synthesised and encoded as snd/N.mp3.
#include <lame/lame.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "assetgen.hpp"
#include "file_writer.hpp"
#include "sound_synth.hpp"

namespace assetgen {

namespace {

constexpr int kEffects = 8;
constexpr int kBitRate = 128;  // kbit/s, mono: clean for bright, noisy effects

// MP3 bytes of mono samples, with the LAME info frame that lets decoders drop the
// encoder's delay and padding (so the decoded sound is as long as the synthesised one).
std::vector<unsigned char> encode_mp3(const std::vector<float>& samples) {
    lame_t lame = lame_init();
    lame_set_num_channels(lame, 1);
    lame_set_in_samplerate(lame, kSoundRate);
    lame_set_out_samplerate(lame, kSoundRate);
    lame_set_mode(lame, MONO);
    lame_set_VBR(lame, vbr_off);
    lame_set_brate(lame, kBitRate);
    lame_set_quality(lame, 2);
    lame_set_bWriteVbrTag(lame, 1);
    std::vector<unsigned char> out;
    if (lame_init_params(lame) < 0) {
        lame_close(lame);
        return out;
    }
    out.resize(samples.size() * 5 / 4 + 7200 + 8192);
    int used = lame_encode_buffer_ieee_float(lame, samples.data(), nullptr, static_cast<int>(samples.size()),
                                             out.data(), static_cast<int>(out.size()));
    int flushed = used >= 0 ? lame_encode_flush(lame, out.data() + used, static_cast<int>(out.size()) - used) : -1;
    if (used < 0 || flushed < 0) {
        lame_close(lame);
        return {};
    }
    out.resize(static_cast<std::size_t>(used + flushed));
    // the first frame was kept free for the info frame, written now that the totals are known
    std::vector<unsigned char> tag(4096);
    const std::size_t tag_size = lame_get_lametag_frame(lame, tag.data(), tag.size());
    if (tag_size > 0 && tag_size <= out.size()) std::copy_n(tag.begin(), tag_size, out.begin());
    lame_close(lame);
    return out;
}

bool read_text(const fs::path& file, std::string& text) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return false;
    text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return true;
}

}  // namespace

bool make_sounds(const fs::path& assets, const fs::path& out) {
    std::error_code ec;
    fs::create_directories(out / "snd", ec);
    bool ok = true;
    for (int n = 0; n < kEffects; ++n) {
        const fs::path source = assets / "sound" / (std::to_string(n) + ".txt");
        const fs::path target = out / "snd" / (std::to_string(n) + ".mp3");
        std::string text, error;
        Recipe recipe;
        if (!read_text(source, text)) {
            std::fprintf(stderr, "assetgen: cannot read %s\n", source.string().c_str());
            ok = false;
            continue;
        }
        if (!parse_recipe(text, recipe, error)) {
            std::fprintf(stderr, "assetgen: %s: %s\n", source.string().c_str(), error.c_str());
            ok = false;
            continue;
        }
        const std::vector<float> samples = render_recipe(recipe);
        if (samples.size() >= static_cast<std::size_t>(kSoundRate)) {
            std::fprintf(stderr, "assetgen: %s: an effect must last under a second\n", source.string().c_str());
            ok = false;
            continue;
        }
        const std::vector<unsigned char> mp3 = encode_mp3(samples);
        if (mp3.empty() || !write_file(target, mp3)) {
            std::fprintf(stderr, "assetgen: cannot write %s\n", target.string().c_str());
            ok = false;
        }
    }
    return ok;
}

}  // namespace assetgen
