// The headless host: virtual time, seeded random numbers, scripted input, recorded sound.
#include "hosts/headless.hpp"

#include <algorithm>
#include <array>

#include "platform/colours.hpp"
#include "platform/graphics.hpp"
#include "platform/host.hpp"
#include "platform/input.hpp"
#include "platform/touch.hpp"

namespace hosts::headless {

using namespace platform;
namespace {

State current;

struct Latch {
    std::array<bool, 128> held{};
    std::array<bool, 128> pressed_this_frame{};
    std::array<bool, 128> release_pending{};
    int buttons = 0;
    int buttons_pressed_this_frame = 0;
    int buttons_release_pending = 0;
    int wheel = 0;
    int mouse_x = -1;
    int mouse_y = -1;
};
Latch latch;
TouchGestures touch;

int shown_buttons() { return latch.buttons | latch.buttons_release_pending; }

void report_mouse() {
    if (touch.leading) {
        const PointerStep step = touch_pointer(touch);
        host_mouse(step.x, step.y, step.buttons);
        return;
    }
    host_mouse(latch.mouse_x, latch.mouse_y, shown_buttons());
}

// Deferred releases take effect once the frame that saw the press has ended.
void end_of_frame_latches() {
    for (int code = 0; code < 128; ++code) {
        if (latch.release_pending[code]) {
            latch.release_pending[code] = false;
            latch.held[code] = false;
            host_key(code, false);
        }
        latch.pressed_this_frame[code] = false;
    }
    latch.buttons_release_pending = 0;
    latch.buttons_pressed_this_frame = 0;
    touch_time(touch, current.elapsed_ms);
    touch_frame_ended(touch);
    report_mouse();
}

bool open_window(const char*, std::string&) { return true; }
void set_title(const char*) {}

void present(const std::uint32_t* frame) {
    ++current.frames_shown;
    current.shown.assign(frame, frame + ScreenWidth * ScreenHeight);
}

void poll() {
    if (!touch.leading) return;
    touch_read(touch);
    report_mouse();
}

void wait(int milliseconds, bool) {
    current.elapsed_ms += std::uint64_t(milliseconds);
    ++current.frames;
    if (current.frames > current.frame_budget) {
        if (current.budget_exceeded) current.budget_exceeded();
        throw BudgetExceeded{};
    }
    end_of_frame_latches();
    if (current.script) {
        // A copy: the script may replace itself.
        auto script = current.script;
        script(current.frames - 1);
    }
}

std::uint64_t clock_seed() {
    // Mixed, so that neighbouring seeds start unrelated streams instead of one stream shifted
    // by a draw (the generator steps by the same odd constant a plain product would use).
    std::uint64_t z = (std::uint64_t(current.seed) << 32) + current.elapsed_ms + 0x632BE59BD9B4E019ull;
    z = (z ^ (z >> 33)) * 0xFF51AFD7ED558CCDull;
    z = (z ^ (z >> 33)) * 0xC4CEB9FE1A85EC53ull;
    return z ^ (z >> 33);
}

std::string program_folder() { return current.folder; }

void record(const char* call, const char* file, int value = 0) {
    current.sounds.push_back(SoundRecord{call, file ? file : "", value});
}

// Loaded handles only need to be non-null: the platform keeps the file name with them.
char loaded_marker;

bool audio_open(int, int) {
    record("init", "");
    return true;
}
void* load_sample(const char* path, const std::uint8_t*, std::size_t) {
    record("load_sample", path);
    return &loaded_marker;
}
void* load_song(const char* path, const std::uint8_t*, std::size_t) {
    record("load_song", path);
    return &loaded_marker;
}
void play_sample(void*, const char* file) { record("play_sample", file); }
void set_song_volume(void*, const char* file, int volume) {
    record("set_volume", file, volume);
    current.song_volume = volume;
}
void play_song(void*, const char* file) { record("play_song", file); }
void stop_songs() { record("stop_songs", ""); }
void audio_update() { ++current.sound_updates; }
void audio_close() { record("close", ""); }

void speak(const char* text, const char* language) {
    current.speech.push_back(SpeechRecord{"speak", text, language, current.frames});
}
void stop_speech() { current.speech.push_back(SpeechRecord{"stop", "", "", current.frames}); }

constexpr Host HeadlessHost = [] {
    Host host{
        open_window,    set_title,  present,      poll,        wait,        clock_seed,
        program_folder, audio_open, load_sample,  load_song,   play_sample, set_song_volume,
        play_song,      stop_songs, audio_update, audio_close,
    };
    host.speak = speak;
    host.stop_speech = stop_speech;
    return host;
}();

}  // namespace

void install(unsigned seed) {
    const std::string folder = current.folder.empty() ? executable_folder() : current.folder;
    current = State{};
    current.folder = folder;
    current.seed = seed;
    current.frame_budget = DefaultFrameBudget;
    current.shown.assign(ScreenWidth * ScreenHeight, Black);
    latch = Latch{};
    touch = TouchGestures{};
    install_host(HeadlessHost);
    seed_random(seed);
    report_mouse();
}

State& state() { return current; }

void press(int scan_code) {
    if (scan_code <= 0 || scan_code >= 128) return;
    latch.held[scan_code] = true;
    latch.pressed_this_frame[scan_code] = true;
    latch.release_pending[scan_code] = false;
    host_key(scan_code, true);
    const char character = scan_code_character(scan_code);
    if (character != '\0') host_key_entry(std::string_view(&character, 1));
    else host_key_entry(std::string{char(255), char(scan_code)});
    // A printable key types its character, as a window system's text input gives it.
    if (static_cast<unsigned char>(character) >= 32) host_text(std::string_view(&character, 1));
}

void type_text(std::string_view text) {
    for (const char c : text)
        if (static_cast<unsigned char>(c) < 128) host_key_entry(std::string_view(&c, 1));
    host_text(text);
}

void release(int scan_code) {
    if (scan_code <= 0 || scan_code >= 128 || !latch.held[scan_code]) return;
    if (latch.pressed_this_frame[scan_code]) {
        latch.release_pending[scan_code] = true;
        return;
    }
    latch.held[scan_code] = false;
    host_key(scan_code, false);
}

void set_buttons(int mask) {
    mouse_took_over(touch);
    mask &= 7;
    const int newly = mask & ~latch.buttons;
    const int lifted = latch.buttons & ~mask;
    latch.buttons_pressed_this_frame |= newly;
    latch.buttons_release_pending |= lifted & latch.buttons_pressed_this_frame;
    latch.buttons_release_pending &= ~newly;
    latch.buttons = mask;
    report_mouse();
}

void set_wheel(int wheel) {
    host_wheel(wheel - latch.wheel);
    latch.wheel = wheel;
}

void move_mouse(int x, int y) {
    mouse_took_over(touch);
    latch.mouse_x = x;
    latch.mouse_y = y;
    report_mouse();
}

void mouse_out() { move_mouse(-1, -1); }

void finger_down(long long finger, int x, int y) {
    platform::finger_down(touch, finger, x, y, current.elapsed_ms);
    report_mouse();
}
void finger_move(long long finger, int x, int y) {
    platform::finger_move(touch, finger, x, y, current.elapsed_ms);
    report_mouse();
}
void finger_up(long long finger) {
    platform::finger_up(touch, finger, current.elapsed_ms);
    report_mouse();
}

}  // namespace hosts::headless
