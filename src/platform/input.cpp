// Keys held, the key buffer, the mouse, sleeping, the window title and our random numbers.
// The host reports input through the host_* calls; everything else is the same under every host.
#include "platform/input.hpp"

#include <array>
#include <chrono>
#include <cstdio>

#include "platform/graphics.hpp"
#include "platform/host.hpp"
#include "platform/key_codes.hpp"
#include "platform/speech.hpp"
#include "platform/sound.hpp"

namespace platform {
namespace {

constexpr int KeyCount = 128;
constexpr int BufferSize = 64;
constexpr std::size_t TypedTextLimit = 256;

struct KeyEntry {
    char text[2];
    unsigned char length;
};

struct InputState {
    std::array<bool, KeyCount> held{};
    std::array<KeyEntry, BufferSize> buffer{};
    int buffer_first = 0;
    int buffer_count = 0;
    std::string typed;  // text typed, not yet taken
    std::uint64_t presses = 0;
    int mouse_x = -1;
    int mouse_y = -1;
    int buttons = 0;
    int wheel = 0;
    bool active = true;
    bool touched = false;
    std::string title;
    bool open = false;
};
InputState input;

std::uint64_t random_state = 1;

void push_entry(const char* text, int length) {
    if (length <= 0 || length > 2 || input.buffer_count == BufferSize) return;
    KeyEntry& entry = input.buffer[(input.buffer_first + input.buffer_count) % BufferSize];
    entry.text[0] = text[0];
    entry.text[1] = length > 1 ? text[1] : '\0';
    entry.length = (unsigned char)length;
    ++input.buffer_count;
}

// splitmix64: tiny, fast and the same on every compiler.
std::uint64_t next_random() {
    std::uint64_t z = (random_state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

}  // namespace

void reset_input_state() {
    const std::string title = input.title;
    input = InputState{};
    input.title = title;
    random_state = 1;
    reset_text_cursor();
}

char scan_code_character(int scan_code) {
    // Set-1 codes 0..57 on a US layout, unshifted.
    static constexpr char Row[] =
        "\0\x1b"
        "1234567890-=\x08"
        "\0qwertyuiop[]\r"
        "\0asdfghjkl;'`"
        "\0\\zxcvbnm,./"
        "\0*\0 ";
    if (scan_code >= 0 && scan_code < int(sizeof Row) - 1) return Row[scan_code];
    return '\0';
}

namespace {

// What each key is held as: itself, unless remapped.
std::array<unsigned char, KeyCount> held_as = [] {
    std::array<unsigned char, KeyCount> as{};
    for (int i = 0; i < KeyCount; ++i) as[std::size_t(i)] = (unsigned char)i;
    return as;
}();

int key_named(std::string_view name) {
    const int code = scan_code_from_usb(usb_from_key_name(name));
    return code > 0 && code < KeyCount ? code : 0;
}

}  // namespace

std::string remap_keys(std::string_view pairs) {
    for (int i = 0; i < KeyCount; ++i) held_as[std::size_t(i)] = (unsigned char)i;
    std::string problems;
    while (!pairs.empty()) {
        const std::size_t start = pairs.find_first_not_of(' ');
        if (start == std::string_view::npos) break;
        pairs.remove_prefix(start);
        const std::string_view pair = pairs.substr(0, pairs.find(' '));
        pairs.remove_prefix(pair.size());
        const std::size_t equals = pair.find('=');
        const int as = equals == std::string_view::npos ? 0 : key_named(pair.substr(0, equals));
        const int key = equals == std::string_view::npos ? 0 : key_named(pair.substr(equals + 1));
        if (as == 0 || key == 0) {
            problems += "the key pair '" + std::string(pair) + "' is not two key names such as ArrowUp=KeyW\n";
            continue;
        }
        held_as[std::size_t(key)] = (unsigned char)as;
    }
    return problems;
}

void host_key(int scan_code, bool down) {
    if (scan_code <= 0 || scan_code >= KeyCount) return;
    scan_code = held_as[std::size_t(scan_code)];
    if (down && !input.held[scan_code]) {
        ++input.presses;
        if (scan_code == RepeatSpeechKey) repeat_speech();
    }
    input.held[scan_code] = down;
}

void host_key_entry(std::string_view entry) {
    push_entry(entry.data(), int(entry.size()));
    ++input.presses;
    // Backspace, from whichever host, deletes in the text typed too.
    if (entry == "\x08") host_text("\x08");
}

void host_text(std::string_view text) {
    // Whole pieces only: a piece cut in two could end in half a character.
    if (input.typed.size() + text.size() <= TypedTextLimit) input.typed += text;
}

void host_mouse(int x, int y, int buttons) {
    input.mouse_x = x;
    input.mouse_y = y;
    input.buttons = buttons;
}

void host_wheel(int steps) { input.wheel += steps; }
void host_window_active(bool active) { input.active = active; }
void set_text_entry(bool typing) {
    if (current_host().text_entry) current_host().text_entry(typing);
}

void host_touched() { input.touched = true; }
bool touched() { return input.touched; }
void host_close_request() { host_key_entry(CloseKey); }
std::uint64_t key_press_count() { return input.presses; }

void set_window_title(std::string_view title) {
    input.title = std::string(title.substr(0, 127));
    if (input.open) current_host().set_title(input.title.c_str());
}

const std::string& window_title() { return input.title; }

bool open_screen() {
    std::string error;
    if (!current_host().open_window(input.title.c_str(), error)) {
        std::fprintf(stderr, "kelvora: cannot open the 640x480 game window: %s\n",
                     error.empty() ? "no display" : error.c_str());
        return false;
    }
    input.open = true;
    reset_text_cursor();
    return true;
}

MouseState get_mouse() {
    current_host().poll();
    if (!input.active || input.mouse_x < 0 || input.mouse_y < 0 || input.mouse_x >= 640 || input.mouse_y >= 480)
        return MouseState{};
    return MouseState{input.mouse_x, input.mouse_y, input.wheel, input.buttons};
}

bool pointer_in_window(const MouseState& mouse) { return mouse.x >= 0 && mouse.y >= 0 && mouse.buttons >= 0; }

bool key_down(int scan_code) {
    current_host().poll();
    return scan_code > 0 && scan_code < KeyCount && input.held[scan_code];
}

std::string read_key() {
    current_host().poll();
    if (input.buffer_count == 0) return std::string();
    const KeyEntry& entry = input.buffer[input.buffer_first];
    input.buffer_first = (input.buffer_first + 1) % BufferSize;
    --input.buffer_count;
    return std::string(entry.text, entry.length);
}

void empty_key_buffer() {
    while (!read_key().empty()) {}
}

std::string take_typed_text() {
    current_host().poll();
    std::string text;
    text.swap(input.typed);
    return text;
}

namespace {

// Files that streamed in meanwhile are taken up between frames, not when their screen comes.
void take_up_arrived_files() {
    take_up_arrived_pictures();
    take_up_arrived_sounds();
}

}  // namespace

void sleep_ms(int milliseconds, SleepKind kind) {
    take_up_arrived_files();
    show_unlocked_drawing();
    current_host().wait(milliseconds < 0 ? 0 : milliseconds, kind == SleepKind::Ordinary);
}

void sleep_until_input(int milliseconds) {
    take_up_arrived_files();
    show_unlocked_drawing();
    const Host& host = current_host();
    // An overlay drawn over the frames may change them with no input: then every frame is woken for.
    if (host.wait_for_input && !frame_overlay_set()) host.wait_for_input(milliseconds < 0 ? 0 : milliseconds);
    else host.wait(milliseconds < 0 ? 0 : milliseconds, false);
}

double random_unit() { return double(next_random() >> 11) * 0x1.0p-53; }

void seed_random(unsigned seed) { random_state = seed; }

void seed_random_from_clock() { random_state = current_host().clock_seed(); }

}  // namespace platform
