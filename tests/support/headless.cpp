// The test-facing side of the headless host, and reading the frame back as the player sees it.
#include "support/headless.hpp"

#include <cstdio>

#include "formats/bmp.hpp"
#include "formats/font_8x16.hpp"
#include "hosts/headless.hpp"
#include "platform/host.hpp"
#include "platform/input.hpp"
#include "platform/sound_effects.hpp"

namespace headless {
namespace {

namespace host = hosts::headless;
using formats::Font8x16;
using formats::GlyphHeight;
using formats::GlyphWidth;

[[noreturn]] void budget_exceeded() { throw FrameBudgetExceeded{}; }

// The glyph's bits as drawn: pixels of the colour are set, everything else is background.
bool cell_matches(int x, int y, platform::Colour colour, int code) {
    for (int row = 0; row < GlyphHeight; ++row)
        for (int column = 0; column < GlyphWidth; ++column) {
            const bool ink = (Font8x16[code][row] & (0x80u >> column)) != 0;
            const bool lit = platform::get_pixel(x + column, y + row) == colour && x + column >= 0 &&
                             x + column < platform::ScreenWidth && y + row >= 0 && y + row < platform::ScreenHeight;
            if (ink != lit) return false;
        }
    return true;
}

// The character in the cell, or -1. A blank cell reads as a space.
int read_cell(int x, int y, platform::Colour colour) {
    if (cell_matches(x, y, colour, ' ')) return ' ';
    for (int code = 33; code < 256; ++code)
        if (cell_matches(x, y, colour, code)) return code;
    for (int code = 1; code < 32; ++code)
        if (cell_matches(x, y, colour, code)) return code;
    return -1;
}

}  // namespace

void reset(unsigned seed) {
    host::install(seed);
    host::state().folder = KELVORA_PROGRAM_DIR;
    host::state().budget_exceeded = budget_exceeded;
}

void set_script(FrameScript script) { host::state().script = std::move(script); }
void set_frame_budget(int frames) { host::state().frame_budget = frames; }
void set_program_folder(const std::string& folder) { host::state().folder = folder; }
std::string program_folder() { return host::state().folder; }

int frame() { return host::state().frames; }
std::uint64_t elapsed_ms() { return host::state().elapsed_ms; }
int frames_shown() { return host::state().frames_shown; }

void press(int scan_code) { host::press(scan_code); }
void release(int scan_code) { host::release(scan_code); }
void type(std::string_view text) { host::type_text(text); }
void push_key(std::string_view entry) { platform::host_key_entry(entry); }
void close_window() { platform::host_close_request(); }

void move_mouse(int x, int y) { host::move_mouse(x, y); }
void mouse_out() { host::mouse_out(); }
void set_buttons(int mask) { host::set_buttons(mask); }
void finger_down(long long finger, int x, int y) { host::finger_down(finger, x, y); }
void finger_move(long long finger, int x, int y) { host::finger_move(finger, x, y); }
void finger_up(long long finger) { host::finger_up(finger); }
void set_wheel(int wheel) { host::set_wheel(wheel); }

const std::vector<SoundCall>& sound_calls() {
    static std::vector<SoundCall> calls;
    calls.clear();
    for (const auto& record : host::state().sounds) calls.push_back(SoundCall{record.call, record.file});
    return calls;
}
void clear_sound_calls() { host::state().sounds.clear(); }

std::vector<int> effects_played() {
    std::vector<int> played;
    for (const SoundCall& call : sound_calls()) {
        if (call.call != "play_sample") continue;
        for (int n = 0; n < platform::SoundEffectCount; ++n) {
            std::string file = platform::SoundEffectPaths[n];
            for (char& c : file)
                if (c == '\\') c = '/';
            if (call.file == file) played.push_back(n);
        }
    }
    return played;
}
int sound_updates() { return host::state().sound_updates; }
int song_volume() { return host::state().song_volume; }

const std::vector<std::uint32_t>& shown_frame() { return host::state().shown; }

std::string read_text(int x, int y, platform::Colour colour, int max_chars) {
    std::string text;
    for (int i = 0; i < max_chars; ++i) {
        const int code = read_cell(x + i * GlyphWidth, y, colour);
        if (code < 0) break;
        text += char(code);
    }
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return text;
}

bool find_text(std::string_view text, platform::Colour colour, int& x, int& y) {
    if (text.empty()) return false;
    const int width = int(text.size()) * GlyphWidth;
    for (int top = 0; top + GlyphHeight <= platform::ScreenHeight; ++top)
        for (int left = 0; left + width <= platform::ScreenWidth; ++left) {
            bool all = true;
            for (std::size_t i = 0; all && i < text.size(); ++i)
                all = cell_matches(left + int(i) * GlyphWidth, top, colour, (unsigned char)text[i]);
            if (all) {
                x = left;
                y = top;
                return true;
            }
        }
    return false;
}

int count_pixels(int x1, int y1, int x2, int y2, platform::Colour colour) {
    if (x1 > x2) std::swap(x1, x2);
    if (y1 > y2) std::swap(y1, y2);
    int count = 0;
    for (int y = y1; y <= y2; ++y)
        for (int x = x1; x <= x2; ++x)
            if (x >= 0 && y >= 0 && x < platform::ScreenWidth && y < platform::ScreenHeight &&
                platform::get_pixel(x, y) == colour)
                ++count;
    return count;
}

void dump_frame(const std::string& path) {
    const auto data = formats::encode_bmp(platform::ScreenWidth, platform::ScreenHeight, platform::screen_pixels());
    if (std::FILE* file = std::fopen(path.c_str(), "wb")) {
        std::fwrite(data.data(), 1, data.size(), file);
        std::fclose(file);
    }
}

}  // namespace headless
