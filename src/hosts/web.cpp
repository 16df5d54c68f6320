// The web host's screen, input and clock: the frame is put on the page's canvas (the page scales
// it by whole numbers), keys and the pointer come through Emscripten's HTML5 callbacks and are
// turned into set-1 codes by the platform's table, and every wait yields to the browser.
//
// The page may ask for a stepped run (its test does): each wait then holds until the page lets
// one more frame pass, so a script of key presses lands on the same frames as under the headless
// host, and a fixed random seed gives the same game.
#include "hosts/web.hpp"

#include <dirent.h>
#include <emscripten.h>
#include <emscripten/html5.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "formats/unicode.hpp"
#include "platform/graphics.hpp"
#include "platform/host.hpp"
#include "platform/speech.hpp"
#include "platform/key_codes.hpp"
#include "platform/touch.hpp"

namespace hosts {

using namespace platform;
namespace {

// The page's side (kelvora_page.js) keeps the canvas, the frame count and the stepping.
// clang-format off
// The canvas takes the changed rectangle straight from the frame's bytes in the program's memory.
EM_JS(void, page_show_frame, (const std::uint8_t* rgba, int x, int y, int width, int height), {
    Module.kelvora.showFrame(HEAPU8.buffer, rgba, x, y, width, height);
});
EM_JS(int, page_end_frame, (), { return Module.kelvora.endFrame() ? 1 : 0; });
EM_JS(int, page_stepped, (), { return Module.kelvora.stepped ? 1 : 0; });
// The game's wait for input: resolved by the next key, button, wheel or pointer event.
EM_ASYNC_JS(void, page_wait_for_input, (), {
    await new Promise((resolve) => { Module.kelvora.inputWaiter = resolve; });
});
// An ordinary wait: resolved when the time is up or by the next input event, whichever is first.
EM_ASYNC_JS(void, page_wait_for_input_or_time, (double milliseconds), {
    await new Promise((resolve) => {
        const waiter = () => { clearTimeout(timer); resolve(); };
        const timer = setTimeout(() => {
            if (Module.kelvora.inputWaiter === waiter) Module.kelvora.inputWaiter = null;
            resolve();
        }, Math.ceil(milliseconds));
        Module.kelvora.inputWaiter = waiter;
    });
});
EM_JS(void, page_input_came, (), {
    const waiter = Module.kelvora.inputWaiter;
    Module.kelvora.inputWaiter = null;
    if (waiter) waiter();
});
EM_JS(int, page_may_go_on, (), { return Module.kelvora.mayGoOn() ? 1 : 0; });
EM_JS(double, page_seed, (), { return Module.kelvora.seedHigh === null ? -1 : Module.kelvora.seedHigh; });
EM_JS(double, page_seed_low, (), { return Module.kelvora.seedLow; });
EM_JS(void, page_text_entry, (int typing), { Module.kelvora.textEntry(typing !== 0); });
EM_JS(void, page_set_title, (const char* title), { document.title = UTF8ToString(title); });
EM_JS(void, page_offer_download, (const std::uint8_t* data, int size, const char* name), {
    Module.kelvora.offerDownload(HEAPU8.slice(data, data + size), UTF8ToString(name));
});
// clang-format on

// The program folder, in the home folder of the browser's file system (the page fetches the data
// into it).
constexpr const char* Folder = "/home/web_user/kelvora/";
constexpr const char* Canvas = "#screen";

struct Web {
    std::vector<std::uint8_t> rgba = std::vector<std::uint8_t>(std::size_t(ScreenWidth) * ScreenHeight * 4);
    std::vector<std::uint32_t> shown;  // the frame last put on the canvas
    bool open = false;
    // A key or button pressed and let go between two frames stays down through the next frame,
    // so a game that polls once a frame sees every tap (as under the other hosts).
    std::array<bool, 128> pressed_this_frame{};
    std::array<bool, 128> release_pending{};
    int buttons_held = 0;
    int buttons_this_frame = 0;
    int pointer_x = -1, pointer_y = -1;  // in frame pixels; -1 outside the canvas
    int screenshot_frames = 0;           // frames left to look for a screenshot after "s"
    std::uint64_t inputs = 0;            // input events so far
    bool latched = false;                // the last frame's end let go of a tap
    TouchGestures touch;      // fingers on the canvas, which place the pointer while they lead
    bool typing_name = false;  // the page's text field has the keyboard (text_entry)
};
Web web;

// Every input event wakes a wait for input.
void input_came() {
    ++web.inputs;
    page_input_came();
}

void report_mouse() {
    if (web.touch.leading) {
        const PointerStep step = touch_pointer(web.touch);
        host_mouse(step.x, step.y, step.buttons);
        return;
    }
    if (web.pointer_x < 0 || web.pointer_y < 0) {
        host_mouse(-1, -1, -1);
        return;
    }
    host_mouse(web.pointer_x, web.pointer_y, web.buttons_held | web.buttons_this_frame);
}

// ---- keys ----

bool has_command_modifier(const EmscriptenKeyboardEvent& e) { return e.ctrlKey || e.altKey || e.metaKey; }

// Keys the browser keeps for itself: reload, full screen, developer tools.
bool browser_key(int usage) { return usage == 62 || usage == 68 || usage == 69; }

EM_BOOL key_down(int, const EmscriptenKeyboardEvent* e, void*) {
    input_came();
    const int usage = usb_from_key_name(e->code);
    const int code = scan_code_from_usb(usage);
    if (code != 0) {
        host_key(code, true);
        web.pressed_this_frame[code] = true;
        web.release_pending[code] = false;
        if (code == 31 && !has_command_modifier(*e)) web.screenshot_frames = 30;
    }
    const bool command = has_command_modifier(*e);
    const std::size_t length = std::strlen(e->key);
    const unsigned char typed = (unsigned char)e->key[0];
    // A key with no place on a keyboard (a tablet's on-screen one) types into the page's text
    // field while a name is typed; its characters come from there (web_text_field.cpp).
    if (code == 0 && web.typing_name) return false;
    // A key whose name is one character typed it (after a dead key, the letter it made); named
    // keys ("Shift", "Dead", "Process") type nothing.
    if (!command && typed >= 32 && formats::code_point_count(e->key) == 1 && formats::is_valid_utf8(e->key))
        host_text(e->key);
    if (!command && length == 1 && typed >= 32 && typed < 127) {
        // The character the key typed (a pad key types a digit only with Num Lock on).
        const char c = char(typed);
        host_key_entry(std::string_view(&c, 1));
    } else if (std::strcmp(e->key, "Backspace") == 0) {
        host_key_entry("\x08");
    } else if (std::strcmp(e->key, "Enter") == 0) {
        host_key_entry("\r");
    } else if (std::strcmp(e->key, "Escape") == 0) {
        host_key_entry("\x1b");
    } else if (code > 1 && !is_modifier_scan_code(code)) {
        const char entry[2] = {char(255), char(code)};
        host_key_entry(std::string_view(entry, 2));
    }
    // The game's keys must not scroll or leave the page; the browser's own shortcuts still work.
    return code != 0 && !command && !browser_key(usage);
}

EM_BOOL key_up(int, const EmscriptenKeyboardEvent* e, void*) {
    input_came();
    const int usage = usb_from_key_name(e->code);
    if (const int code = scan_code_from_usb(usage)) {
        if (web.pressed_this_frame[code]) web.release_pending[code] = true;
        else host_key(code, false);
        return !has_command_modifier(*e) && !browser_key(usage);
    }
    return false;
}

// ---- the pointer ----

void place_pointer(const EmscriptenMouseEvent& e) {
    double width = 0, height = 0;
    emscripten_get_element_css_size(Canvas, &width, &height);
    if (width <= 0 || height <= 0) return;
    const int x = int(double(e.targetX) * ScreenWidth / width);
    const int y = int(double(e.targetY) * ScreenHeight / height);
    const bool inside = e.targetX >= 0 && e.targetY >= 0 && x < ScreenWidth && y < ScreenHeight;
    web.pointer_x = inside ? x : -1;
    web.pointer_y = inside ? y : -1;
}

// The browser numbers buttons 0 left, 1 middle, 2 right; the game's mask is 1 left, 2 right, 4 middle.
int button_bit(unsigned short button) { return button == 0 ? 1 : button == 2 ? 2 : button == 1 ? 4 : 0; }

EM_BOOL mouse_move(int, const EmscriptenMouseEvent* e, void*) {
    input_came();
    mouse_took_over(web.touch);
    place_pointer(*e);
    return false;
}
EM_BOOL mouse_down(int, const EmscriptenMouseEvent* e, void*) {
    input_came();
    mouse_took_over(web.touch);
    place_pointer(*e);
    web.buttons_held |= button_bit(e->button);
    web.buttons_this_frame |= button_bit(e->button);
    return true;
}
// Let go anywhere on the page: the button is up even outside the canvas.
EM_BOOL mouse_up(int, const EmscriptenMouseEvent* e, void*) {
    input_came();
    web.buttons_held &= ~button_bit(e->button);
    return false;
}
EM_BOOL mouse_leave(int, const EmscriptenMouseEvent*, void*) {
    input_came();
    web.pointer_x = web.pointer_y = -1;
    return false;
}
EM_BOOL wheel(int, const EmscriptenWheelEvent* e, void*) {
    input_came();
    if (e->deltaY != 0) host_wheel(e->deltaY < 0 ? 1 : -1);
    return true;
}
EM_BOOL focus_changed(int type, const EmscriptenFocusEvent*, void*) {
    input_came();
    host_window_active(type == EMSCRIPTEN_EVENT_FOCUS);
    return false;
}

// ---- fingers ----

// Every finger that changed, in frame pixels of the canvas as the page shows it. Taken from the
// browser (true): no scrolling, zooming or mouse events made of them.
EM_BOOL touch_event(int type, const EmscriptenTouchEvent* e, void*) {
    input_came();
    double width = 0, height = 0;
    emscripten_get_element_css_size(Canvas, &width, &height);
    if (width <= 0 || height <= 0) return true;
    const std::uint64_t now = std::uint64_t(emscripten_get_now());
    for (int i = 0; i < e->numTouches && i < 32; ++i) {
        const EmscriptenTouchPoint& t = e->touches[i];
        if (!t.isChanged) continue;
        const int x = int(std::floor(double(t.targetX) * ScreenWidth / width));
        const int y = int(std::floor(double(t.targetY) * ScreenHeight / height));
        if (type == EMSCRIPTEN_EVENT_TOUCHSTART) finger_down(web.touch, t.identifier, x, y, now);
        else if (type == EMSCRIPTEN_EVENT_TOUCHMOVE) finger_move(web.touch, t.identifier, x, y, now);
        else finger_up(web.touch, t.identifier, now);
    }
    return true;
}

// ---- the screenshot ----

// The game writes its screenshot into the program folder; here it leaves as a download.
void offer_screenshots() {
    DIR* folder = opendir(Folder);
    if (!folder) return;
    std::vector<std::string> found;
    while (dirent* entry = readdir(folder)) {
        const std::string name = entry->d_name;
        if (name.size() >= 10 && name.rfind("screen", 0) == 0 && name.substr(name.size() - 4) == ".bmp")
            found.push_back(name);
    }
    closedir(folder);
    for (const std::string& name : found) {
        const std::string path = std::string(Folder) + name;
        if (!is_regular_file(path)) continue;
        std::vector<std::uint8_t> bytes;
        if (FILE* file = std::fopen(path.c_str(), "rb")) {
            std::uint8_t chunk[16384];
            std::size_t got;
            while ((got = std::fread(chunk, 1, sizeof chunk, file)) > 0) bytes.insert(bytes.end(), chunk, chunk + got);
            std::fclose(file);
        }
        unlink(path.c_str());
        if (!bytes.empty()) page_offer_download(bytes.data(), int(bytes.size()), "screen.bmp");
    }
}

// ---- the host's functions ----

bool open_window(const char* title, std::string&) {
    if (web.open) return true;
    page_set_title(title);
    const char* window = EMSCRIPTEN_EVENT_TARGET_WINDOW;
    emscripten_set_keydown_callback(window, nullptr, true, key_down);
    emscripten_set_keyup_callback(window, nullptr, true, key_up);
    emscripten_set_mousemove_callback(Canvas, nullptr, true, mouse_move);
    emscripten_set_mousedown_callback(Canvas, nullptr, true, mouse_down);
    emscripten_set_mouseup_callback(window, nullptr, true, mouse_up);
    emscripten_set_mouseleave_callback(Canvas, nullptr, true, mouse_leave);
    emscripten_set_wheel_callback(Canvas, nullptr, true, wheel);
    emscripten_set_touchstart_callback(Canvas, nullptr, true, touch_event);
    emscripten_set_touchmove_callback(Canvas, nullptr, true, touch_event);
    emscripten_set_touchend_callback(Canvas, nullptr, true, touch_event);
    emscripten_set_touchcancel_callback(Canvas, nullptr, true, touch_event);
    // The window's own focus only (not in the capture phase): the name's text field taking and
    // giving up the keyboard inside the page is no window leaving.
    emscripten_set_focus_callback(window, nullptr, false, focus_changed);
    emscripten_set_blur_callback(window, nullptr, false, focus_changed);
    web.open = true;
    return true;
}

void set_title(const char* title) { page_set_title(title); }

// Row y's columns first..end-1 of the frame, into the shown copy and the canvas's bytes.
void take_span(const std::uint32_t* frame, int y, int first, int end) {
    auto* out = reinterpret_cast<std::uint32_t*>(web.rgba.data());
    for (int i = y * ScreenWidth + first, last = y * ScreenWidth + end; i < last; ++i) {
        const std::uint32_t p = frame[i];  // 0xAARRGGBB; the canvas takes bytes R, G, B, A
        web.shown[std::size_t(i)] = p;
        out[i] = 0xFF000000u | (p & 0x0000FF00u) | ((p >> 16) & 0xFFu) | ((p & 0xFFu) << 16);
    }
}

// Only what changed is sent, as the one rectangle around it. A put costs the canvas about what a
// few thousand of its pixels do, so the title's snow (a few hundred pixels spread over the whole
// frame) costs no more as one put around it than as one put per flake or per band of rows. A
// frame like the last one sends nothing: a waiting screen costs nothing.
void present(const std::uint32_t* frame) {
    if (!web.open) return;
    const std::size_t pixels = std::size_t(ScreenWidth) * ScreenHeight;
    const bool whole = web.shown.size() != pixels;
    if (whole) web.shown.assign(pixels, 0);
    int left = ScreenWidth, right = 0, top = -1, bottom = 0;
    auto take = [&](int y, int from, int to) {
        const std::uint32_t* row = frame + y * ScreenWidth;
        const std::uint32_t* was = web.shown.data() + y * ScreenWidth;
        if (!whole) {
            while (from < to && row[from] == was[from]) ++from;
            while (to > from && row[to - 1] == was[to - 1]) --to;
        }
        if (from >= to) return;
        take_span(frame, y, from, to);
        if (top < 0) top = y;
        bottom = y + 1;
        left = std::min(left, from);
        right = std::max(right, to);
    };
    if (whole) {
        for (int y = 0; y < ScreenHeight; ++y) take(y, 0, ScreenWidth);
    } else {
        for (const DrawnSpan& d : drawn_since_shown()) take(d.y, d.first, d.end);
    }
    if (top >= 0) page_show_frame(web.rgba.data(), left, top, right - left, bottom - top);
}

void poll() {
    // Only a finger held still has a clock to follow (its long press).
    if (web.touch.mode == TouchGestures::Mode::Pressing) touch_time(web.touch, std::uint64_t(emscripten_get_now()));
    touch_read(web.touch);
    report_mouse();
}

// The frame that could see this frame's taps has ended: deferred releases take effect. Notes
// whether a tap was held or let go: the next frame then has input to see at once.
void end_frame_latches() {
    web.latched = web.buttons_this_frame != 0;
    for (int code = 0; code < 128; ++code) {
        if (web.pressed_this_frame[code]) web.latched = true;
        if (web.release_pending[code]) host_key(code, false);
        web.release_pending[code] = false;
        web.pressed_this_frame[code] = false;
    }
    web.buttons_this_frame = 0;
    touch_frame_ended(web.touch);
    if (touch_steps_waiting(web.touch)) web.latched = true;
}

EM_JS(int, page_speech_request, (), {
    const asked = Module.kelvora.speech.request;
    Module.kelvora.speech.request = null;
    return asked === null || asked === undefined ? -1 : asked ? 1 : 0;
});

void wait(int milliseconds, bool ordinary) {
    end_frame_latches();
    // The Read aloud button, pressed while the game slept: taken up at the frame's end, in the
    // game's own time, never by calling into it from the page.
    if (const int asked = page_speech_request(); asked >= 0) platform::host_speech_request(asked == 1);
    if (web.screenshot_frames > 0) {
        --web.screenshot_frames;
        offer_screenshots();
    }
    if (page_end_frame()) {
        // Stepped: the page lets the next frame begin.
        while (!page_may_go_on()) emscripten_sleep(1);
        report_mouse();
        return;
    }
    const std::uint64_t presses = key_press_count();
    const double deadline = emscripten_get_now() + milliseconds;
    for (;;) {
        report_mouse();
        if (ordinary && key_press_count() != presses) return;
        const double left = deadline - emscripten_get_now();
        if (left <= 0) return;
        // An ordinary wait looks at the keys whenever an input event comes; a hard one sleeps it out.
        if (ordinary) page_wait_for_input_or_time(left);
        else emscripten_sleep(unsigned(std::max(1.0, left)));
    }
}

// The hard wait, then on until an input event comes (not in a stepped run: its page leads).
void wait_for_input(int milliseconds) {
    const std::uint64_t before = web.inputs;
    wait(milliseconds, false);
    if (web.latched || page_stepped()) return;
    while (web.inputs == before) {
        // A finger held still sends nothing: its long press comes with the clock.
        if (web.touch.mode == TouchGestures::Mode::Pressing) {
            emscripten_sleep(20);
            touch_time(web.touch, std::uint64_t(emscripten_get_now()));
            if (touch_steps_waiting(web.touch)) return;
        } else {
            page_wait_for_input();
        }
    }
}

void text_entry(bool typing) {
    web.typing_name = typing;
    page_text_entry(typing ? 1 : 0);
}

std::uint64_t clock_seed() {
    if (const double high = page_seed(); high >= 0) return (std::uint64_t(high) << 32) | std::uint64_t(page_seed_low());
    const double now = emscripten_get_now() * 1000.0;
    const double wall = emscripten_date_now();
    return std::uint64_t(now) ^ (std::uint64_t(wall) << 20);
}

std::string program_folder() { return Folder; }

// clang-format off
EM_JS(int, page_file_on_its_way, (const char* path), { return Module.kelvora.coming.has(UTF8ToString(path)) ? 1 : 0; });
// clang-format on

bool file_coming(const char* path) { return page_file_on_its_way(path) != 0; }

// Yields to the browser until the file has come: the game waits for this one file only.
void wait_for_file(const char* path) {
    while (file_coming(path)) emscripten_sleep(5);
}

constexpr Host WebHost{
    open_window,
    set_title,
    present,
    poll,
    wait,
    clock_seed,
    program_folder,
    web_audio::open,
    web_audio::load_sample,
    web_audio::load_song,
    web_audio::play_sample,
    web_audio::set_song_volume,
    web_audio::play_song,
    web_audio::stop_songs,
    web_audio::update,
    web_audio::close,
    nullptr,
    nullptr,
    wait_for_input,
    file_coming,
    wait_for_file,
    web_speech::speak,
    web_speech::stop,
    web_speech::switched,
    text_entry,
};

}  // namespace

void install_web_host() { install_host(WebHost); }

void web_key_tap(int scan_code, std::string_view entry) {
    input_came();
    if (scan_code > 0 && scan_code < 128) {
        host_key(scan_code, true);
        web.pressed_this_frame[std::size_t(scan_code)] = true;
        web.release_pending[std::size_t(scan_code)] = true;
    }
    host_key_entry(entry);
}

}  // namespace hosts
