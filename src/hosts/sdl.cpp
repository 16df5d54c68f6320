// The SDL host's window: a 640x480 frame scaled by whole numbers into the window surface,
// letterboxed; keys mapped to set-1 scan codes; the pointer mapped back to frame pixels.
#include "hosts/sdl.hpp"

#include <SDL.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <mutex>
#include <string>
#include <vector>

#include "hosts/sdl_present.hpp"
#include "platform/graphics.hpp"
#include "platform/host.hpp"
#include "platform/input.hpp"
#include "platform/key_codes.hpp"
#include "platform/touch.hpp"
#include "platform/window_mode.hpp"

namespace hosts {

using namespace platform;
namespace {

struct Window {
    SDL_Window* window = nullptr;
    const std::uint32_t* last_frame = nullptr;
    // A numeric-pad key's extended entry, held back until we know whether it typed a digit.
    int pending_pad_code = 0;
    // A key or button pressed and let go between two frames stays down through the next frame,
    // so a game that polls once a frame sees every tap (as the headless host does). A tap the
    // game has not read yet (the poll after a frame is shown can collect one after the frame's
    // reads) stays down through one more frame, never more: reads counts the game's input
    // reads, and each press notes the count it came in at.
    std::array<bool, 128> pressed_this_frame{};
    std::array<bool, 128> release_pending{};
    std::array<std::uint64_t, 128> pressed_at_read{};
    std::array<bool, 128> kept_a_frame{};
    int buttons_this_frame = 0;
    std::array<std::uint64_t, 3> button_pressed_at_read{};
    std::array<bool, 3> button_kept_a_frame{};
    std::uint64_t reads = 0;
    int scale = 1;
    int offset_x = 0;
    int offset_y = 0;
    std::uint64_t last_poll_ms = 0;
    bool polled_once = false;
    // Keys the window kept for itself (F11, Alt+Enter): their release is not the game's either.
    std::array<bool, SDL_NUM_SCANCODES> kept_keys{};
    bool unfocused = false;
    bool minimised = false;
    bool latched = false;  // the last wait held or let go a tap
    // The largest window whose surface SDL is asked for: the largest display, and at least 8K.
    int largest_width = 7680;
    int largest_height = 4320;
    // A touch screen's fingers, which place the pointer while they lead (SDL's own mouse events
    // made from them are ignored).
    TouchGestures touch;
};
Window sdl;

// Set by SIGTERM or SIGINT; the next poll or wait ends the game by throwing QuitRequested.
volatile std::sig_atomic_t end_requested = 0;

extern "C" void request_end(int) { end_requested = 1; }

void catch_end_signals() {
    struct sigaction action {};
    action.sa_handler = request_end;
    sigemptyset(&action.sa_mask);
    action.sa_flags = 0;  // no restart: a wait in progress returns early
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
}

void end_if_requested() {
    if (end_requested) throw QuitRequested{};
}

bool is_keypad_number(SDL_Scancode code) {
    return (code >= SDL_SCANCODE_KP_1 && code <= SDL_SCANCODE_KP_0) || code == SDL_SCANCODE_KP_PERIOD;
}

// True when SDL will also send the key's character as text input.
bool key_types_text(const SDL_Keysym& key) {
    if (key.mod & (KMOD_CTRL | KMOD_ALT | KMOD_GUI)) return false;
    if (is_keypad_number(key.scancode)) return false;  // decided by the text event, if any
    switch (key.scancode) {
        case SDL_SCANCODE_KP_DIVIDE:
        case SDL_SCANCODE_KP_MULTIPLY:
        case SDL_SCANCODE_KP_MINUS:
        case SDL_SCANCODE_KP_PLUS: return true;
        default: return key.sym >= 32 && key.sym < 127;
    }
}

// F11 and Alt+Enter switch fullscreen; neither reaches the game.
bool is_fullscreen_key(const SDL_Keysym& key) {
    if (key.scancode == SDL_SCANCODE_F11) return true;
    return (key.scancode == SDL_SCANCODE_RETURN || key.scancode == SDL_SCANCODE_KP_ENTER) && (key.mod & KMOD_ALT) &&
           !(key.mod & (KMOD_CTRL | KMOD_GUI));
}

void present_frame(const std::uint32_t* frame, bool whole, const std::vector<DrawnSpan>* drawn = nullptr);

void switch_fullscreen() {
    const bool fullscreen = (SDL_GetWindowFlags(sdl.window) & SDL_WINDOW_FULLSCREEN) == 0;
    if (SDL_SetWindowFullscreen(sdl.window, fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
        std::fprintf(stderr, "kelvora: cannot switch to %s: %s\n", fullscreen ? "fullscreen" : "a window",
                     SDL_GetError());
        return;
    }
    host_fullscreen_switched(fullscreen);
    if (sdl.last_frame) present_frame(sdl.last_frame, true);
}

// The music waits while the window is away.
void window_away(bool unfocused, bool minimised) {
    sdl.unfocused = unfocused;
    sdl.minimised = minimised;
    sdl_audio::hold_music(unfocused || minimised);
}

void key_pressed(const SDL_KeyboardEvent& event) {
    if (is_fullscreen_key(event.keysym)) {
        sdl.kept_keys[event.keysym.scancode] = true;
        if (!event.repeat) switch_fullscreen();
        return;
    }
    const int code = scan_code_from_usb(event.keysym.scancode);
    if (code != 0) {
        host_key(code, true);
        sdl.pressed_this_frame[code] = true;
        sdl.release_pending[code] = false;
        sdl.pressed_at_read[code] = sdl.reads;
        sdl.kept_a_frame[code] = false;
    }
    if (key_types_text(event.keysym)) return;  // the character comes as text input
    switch (event.keysym.scancode) {
        case SDL_SCANCODE_BACKSPACE: host_key_entry("\x08"); return;
        case SDL_SCANCODE_RETURN:
        case SDL_SCANCODE_KP_ENTER: host_key_entry("\r"); return;
        case SDL_SCANCODE_ESCAPE: host_key_entry("\x1b"); return;
        default: break;
    }
    if (code == 0 || code == 1) return;
    // SDL's NumLock state can be stale: a pad key typed a digit exactly when text input follows.
    if (is_keypad_number(event.keysym.scancode)) {
        sdl.pending_pad_code = code;
        return;
    }
    // Modifier keys alone put nothing in the buffer.
    if (is_modifier_scan_code(code)) return;
    const char entry[2] = {char(255), char(code)};
    host_key_entry(std::string_view(entry, 2));
}

void text_typed(const char* text) {
    // The whole text for a name being typed; the buffer holds single bytes: ASCII passes, other
    // characters have no entry.
    host_text(text);
    for (const unsigned char* p = (const unsigned char*)text; *p; ++p)
        if (*p < 128) {
            const char c = char(*p);
            host_key_entry(std::string_view(&c, 1));
        }
}

void use_layout(const sdl_present::Layout& layout) {
    sdl.scale = layout.scale;
    sdl.offset_x = layout.offset_x;
    sdl.offset_y = layout.offset_y;
}

void report_mouse() {
    int wx = 0, wy = 0;
    const Uint32 state = SDL_GetMouseState(&wx, &wy);
    const Uint32 flags = SDL_GetWindowFlags(sdl.window);
    const bool inside = SDL_GetMouseFocus() == sdl.window;
    host_window_active((flags & SDL_WINDOW_INPUT_FOCUS) != 0);
    if (sdl.touch.leading) {
        const PointerStep step = touch_pointer(sdl.touch);
        host_mouse(step.x, step.y, step.buttons);
        return;
    }
    const int x = (wx - sdl.offset_x) / sdl.scale - (wx < sdl.offset_x ? 1 : 0);
    const int y = (wy - sdl.offset_y) / sdl.scale - (wy < sdl.offset_y ? 1 : 0);
    if (!inside || x < 0 || y < 0 || x >= ScreenWidth || y >= ScreenHeight) {
        host_mouse(-1, -1, -1);
        return;
    }
    int buttons = sdl.buttons_this_frame;
    if (state & SDL_BUTTON_LMASK) buttons |= 1;
    if (state & SDL_BUTTON_RMASK) buttons |= 2;
    if (state & SDL_BUTTON_MMASK) buttons |= 4;
    host_mouse(x, y, buttons);
}

// A finger's place on the window (SDL gives it from 0 to 1 across the window), in frame pixels;
// negative or past the frame in the border around it.
void finger_in_frame(const SDL_TouchFingerEvent& finger, int& x, int& y) {
    int width = 0, height = 0;
    SDL_GetWindowSize(sdl.window, &width, &height);
    const double wx = double(finger.x) * width, wy = double(finger.y) * height;
    x = int(std::floor((wx - sdl.offset_x) / sdl.scale));
    y = int(std::floor((wy - sdl.offset_y) / sdl.scale));
}

void finger_event(const SDL_Event& event) {
    const SDL_TouchFingerEvent& finger = event.tfinger;
    const std::uint64_t now = SDL_GetTicks64();
    int x = 0, y = 0;
    finger_in_frame(finger, x, y);
    const long long id = (long long)finger.fingerId;
    if (event.type == SDL_FINGERDOWN) finger_down(sdl.touch, id, x, y, now);
    else if (event.type == SDL_FINGERMOTION) finger_move(sdl.touch, id, x, y, now);
    else finger_up(sdl.touch, id, now);
}

void flush_pending_pad_key() {
    if (!sdl.pending_pad_code) return;
    const char entry[2] = {char(255), char(sdl.pending_pad_code)};
    sdl.pending_pad_code = 0;
    host_key_entry(std::string_view(entry, 2));
}

void handle_event(const SDL_Event& event) {
    if (event.type == SDL_TEXTINPUT && sdl.pending_pad_code) sdl.pending_pad_code = 0;
    flush_pending_pad_key();
    switch (event.type) {
        case SDL_QUIT: host_close_request(); break;
        case SDL_WINDOWEVENT:
            if (event.window.event == SDL_WINDOWEVENT_CLOSE) host_close_request();
            if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) window_away(true, sdl.minimised);
            if (event.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) window_away(false, sdl.minimised);
            if (event.window.event == SDL_WINDOWEVENT_MINIMIZED) window_away(sdl.unfocused, true);
            if (event.window.event == SDL_WINDOWEVENT_RESTORED) window_away(sdl.unfocused, false);
            if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED || event.window.event == SDL_WINDOWEVENT_EXPOSED) {
                if (sdl.last_frame) present_frame(sdl.last_frame, true);
            }
            break;
        case SDL_KEYDOWN: key_pressed(event.key); break;
        case SDL_KEYUP:
            if (sdl.kept_keys[event.key.keysym.scancode]) {
                sdl.kept_keys[event.key.keysym.scancode] = false;
                break;
            }
            if (int code = scan_code_from_usb(event.key.keysym.scancode)) {
                if (sdl.pressed_this_frame[code]) sdl.release_pending[code] = true;
                else host_key(code, false);
            }
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: finger_event(event); break;
        case SDL_MOUSEMOTION:
            if (event.motion.which != SDL_TOUCH_MOUSEID) mouse_took_over(sdl.touch);
            break;
        case SDL_MOUSEBUTTONUP:
            if (event.button.which != SDL_TOUCH_MOUSEID) mouse_took_over(sdl.touch);
            break;
        case SDL_MOUSEBUTTONDOWN: {
            if (event.button.which == SDL_TOUCH_MOUSEID) break;  // a finger's, made by SDL
            mouse_took_over(sdl.touch);
            const int bit = event.button.button == SDL_BUTTON_LEFT     ? 0
                            : event.button.button == SDL_BUTTON_RIGHT  ? 1
                            : event.button.button == SDL_BUTTON_MIDDLE ? 2
                                                                       : -1;
            if (bit >= 0) {
                sdl.buttons_this_frame |= 1 << bit;
                sdl.button_pressed_at_read[std::size_t(bit)] = sdl.reads;
                sdl.button_kept_a_frame[std::size_t(bit)] = false;
            }
            break;
        }
        case SDL_TEXTINPUT: text_typed(event.text.text); break;
        case SDL_MOUSEWHEEL:
            host_wheel(event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -event.wheel.y : event.wheel.y);
            break;
        default: break;
    }
}

void poll_now() {
    end_if_requested();
    if (!sdl.window) return;
    SDL_Event event;
    while (SDL_PollEvent(&event)) handle_event(event);
    flush_pending_pad_key();
    touch_time(sdl.touch, SDL_GetTicks64());
    report_mouse();
    sdl.last_poll_ms = SDL_GetTicks64();
    sdl.polled_once = true;
}

// A frame of the game's own (not a repaint of the last one) brings what was drawn into it since.
void present_frame(const std::uint32_t* frame, bool whole, const std::vector<DrawnSpan>* drawn) {
    // A window made larger than its surface can be (by the window manager or a tool) is put
    // back within bounds before SDL is asked for that surface; this frame is skipped.
    int window_width = 0, window_height = 0;
    SDL_GetWindowSize(sdl.window, &window_width, &window_height);
    if (window_width > sdl.largest_width || window_height > sdl.largest_height) {
        SDL_SetWindowSize(sdl.window, std::min(window_width, sdl.largest_width),
                          std::min(window_height, sdl.largest_height));
        sdl_present::frame_skipped();
        return;
    }
    use_layout(sdl_present::present_frame(sdl.window, frame, whole, drawn));
}

bool is_set(const char* variable) {
    const char* value = SDL_getenv(variable);
    return value && *value;
}

// Why no window could be had: no display named, or the one named not answering.
std::string no_display_message() {
    if (!is_set("DISPLAY") && !is_set("WAYLAND_DISPLAY"))
        return "no display to show the window on (DISPLAY or WAYLAND_DISPLAY is not set)";
    std::string named;
    if (is_set("DISPLAY")) named = std::string("DISPLAY=") + SDL_getenv("DISPLAY");
    if (is_set("WAYLAND_DISPLAY"))
        named += (named.empty() ? "" : ", ") + std::string("WAYLAND_DISPLAY=") + SDL_getenv("WAYLAND_DISPLAY");
    return "the display named by " + named + " cannot be reached (is it running, and may this user use it?)";
}

// The id of the game's menu entry: docks match the window to it by its class (X11) or app id
// (Wayland), and show the entry's icon.
constexpr const char* DesktopId = "org.example.kelvora";
// The window's own icon, a picture of the game's data; magenta is clear.
constexpr const char* WindowIconFile = "icon.bmp";

void set_window_icon() {
    Image icon;
    load_bmp(WindowIconFile, icon);
    if (icon.width <= 0 || icon.height <= 0) return;
    std::vector<std::uint32_t> pixels = icon.pixels;
    for (std::uint32_t& pixel : pixels) pixel = (pixel & 0xFFFFFF) == 0xFF00FF ? 0 : pixel | 0xFF000000;
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(pixels.data(), icon.width, icon.height, 32,
                                                              icon.width * 4, SDL_PIXELFORMAT_ARGB8888);
    if (!surface) return;
    SDL_SetWindowIcon(sdl.window, surface);
    SDL_FreeSurface(surface);
}

// SDL and X read these from the environment as the window opens. They are set when the host is
// installed, before the sound's threads start (another thread may read the environment while
// this one writes it), and the compose file taken out again once no thread of the sound's is
// starting.
bool compose_file_borrowed = false;

void set_start_up_environment() {
    // A class the user set stays.
    setenv("SDL_VIDEO_X11_WMCLASS", DesktopId, 0);
    setenv("SDL_VIDEO_WAYLAND_WMCLASS", DesktopId, 0);
    // The game takes plain ASCII typing only: digits, signs and a few letters. Before the window
    // opens, X's input method reads the locale's whole table of compose sequences, most of the
    // time the window takes to open; with no compose file there is nothing to read. A compose file
    // the player chose (XCOMPOSEFILE, ~/.XCompose) is still read.
    const char* home = SDL_getenv("HOME");
    if (!compose_file_borrowed && !SDL_getenv("XCOMPOSEFILE") &&
        !(home && *home && is_regular_file(std::string(home) + "/.XCompose"))) {
        setenv("XCOMPOSEFILE", "/dev/null", 1);
        compose_file_borrowed = true;
    }
}

void return_start_up_environment() {
    if (!compose_file_borrowed || !sdl_audio::settled()) return;
    unsetenv("XCOMPOSEFILE");
    compose_file_borrowed = false;
}

bool open_window(const char* title, std::string& error) {
    if (sdl.window) return true;
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // Fingers are read as fingers (platform/touch): SDL is not to make mouse clicks of them.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    // Without a display SDL would try each driver in turn, and some print noise while failing.
    const bool x11 = is_set("DISPLAY"), wayland = is_set("WAYLAND_DISPLAY");
    if (!SDL_getenv("SDL_VIDEODRIVER") && !x11 && !wayland) {
        error = no_display_message();
        return false;
    }
    // Only X's display is named: only X is tried, and one that does not answer is said to.
    if (!SDL_getenv("SDL_VIDEODRIVER") && x11 && !wayland) SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
    const bool initialised = SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) == 0;
    return_start_up_environment();
    if (!initialised) {
        error = SDL_getenv("SDL_VIDEODRIVER") ? SDL_GetError() : no_display_message();
        return false;
    }
    // SDL falls back to an invisible window when there is no display; that is no window.
    const char* driver = SDL_GetCurrentVideoDriver();
    const char* wanted = SDL_getenv("SDL_VIDEODRIVER");
    if (driver && (!wanted || SDL_strcasecmp(wanted, driver) != 0) &&
        (SDL_strcmp(driver, "offscreen") == 0 || SDL_strcmp(driver, "dummy") == 0 ||
         SDL_strcmp(driver, "evdev") == 0)) {
        error = no_display_message();
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return false;
    }
    const WindowMode mode = window_mode();
    int scale = mode.scale;
    SDL_Rect usable;
    if (scale < 1 && SDL_GetDisplayUsableBounds(0, &usable) == 0)
        scale = std::max(1, std::min(usable.w / ScreenWidth, (usable.h - 48) / ScreenHeight));
    scale = std::max(1, scale);
    Uint32 flags = SDL_WINDOW_RESIZABLE;
    if (mode.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    sdl.window = SDL_CreateWindow(title, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, ScreenWidth * scale,
                                  ScreenHeight * scale, flags);
    if (!sdl.window) {
        error = SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return false;
    }
    for (int display = 0; display < SDL_GetNumVideoDisplays(); ++display) {
        SDL_Rect bounds;
        if (SDL_GetDisplayBounds(display, &bounds) != 0) continue;
        sdl.largest_width = std::max(sdl.largest_width, bounds.w);
        sdl.largest_height = std::max(sdl.largest_height, bounds.h);
    }
    SDL_SetWindowMinimumSize(sdl.window, ScreenWidth, ScreenHeight);
    SDL_SetWindowMaximumSize(sdl.window, sdl.largest_width, sdl.largest_height);
    set_window_icon();
    SDL_StartTextInput();
    use_layout(sdl_present::layout_for(ScreenWidth * scale, ScreenHeight * scale));
    present_frame(screen_pixels(), true);
    return true;
}

void set_title(const char* title) {
    if (sdl.window) SDL_SetWindowTitle(sdl.window, title);
}

void present(const std::uint32_t* frame) {
    if (!sdl.window) return;
    if (compose_file_borrowed) return_start_up_environment();
    sdl.last_frame = frame;
    // The frame is the platform's frame buffer: only what was drawn into it since is compared.
    present_frame(frame, false, &drawn_since_shown());
    // The first frame is out: the mixer may open now.
    sdl_audio::start_opening();
    poll_now();
}

// Input reads poll the window at most once a millisecond: the game asks many times a frame.
// Whatever was collected before this call is seen by the read that follows it.
void poll() {
    if (!sdl.window) return;
    if (!sdl.polled_once || SDL_GetTicks64() != sdl.last_poll_ms) poll_now();
    ++sdl.reads;
    touch_read(sdl.touch);
}

// A frame has ended: the taps it read are let go; taps no read has seen yet wait a frame more.
// True when a tap was held or let go: the game has a frame to see that doesn't wait for input.
bool end_frame_latches() {
    bool latched = false;
    for (int code = 0; code < 128; ++code) {
        if (!sdl.pressed_this_frame[code]) continue;
        latched = true;
        if (sdl.pressed_at_read[code] == sdl.reads && !sdl.kept_a_frame[code]) {
            sdl.kept_a_frame[code] = true;  // not read yet
            continue;
        }
        if (sdl.release_pending[code]) host_key(code, false);
        sdl.release_pending[code] = false;
        sdl.pressed_this_frame[code] = false;
    }
    for (std::size_t bit = 0; bit < 3; ++bit) {
        if (!(sdl.buttons_this_frame & (1 << bit))) continue;
        latched = true;
        if (sdl.button_pressed_at_read[bit] == sdl.reads && !sdl.button_kept_a_frame[bit]) {
            sdl.button_kept_a_frame[bit] = true;
            continue;
        }
        sdl.buttons_this_frame &= ~(1 << bit);
    }
    touch_frame_ended(sdl.touch);
    return latched || touch_steps_waiting(sdl.touch);
}

// Waits in steps of at most this long, so that a request to end is answered promptly even
// where a signal does not cut SDL's wait short.
constexpr std::uint64_t LongestWaitStep = 50;
// Waiting for input with no finger on the screen: nothing but an event can end the wait, which
// then wakes only to answer a request to end (every wake-up costs CPU on an idle machine).
constexpr std::uint64_t LongestIdleWaitStep = 250;

void wait(int milliseconds, bool ordinary) {
    sdl_audio::start_opening();  // a frame pause: nothing is being started that it would slow
    if (!sdl.window) {
        for (int left = milliseconds; left > 0; left -= int(LongestWaitStep)) {
            end_if_requested();
            SDL_Delay(Uint32(std::min<int>(left, int(LongestWaitStep))));
        }
        end_if_requested();
        return;
    }
    sdl.latched = end_frame_latches();
    const std::uint64_t presses = key_press_count();
    const std::uint64_t deadline = SDL_GetTicks64() + std::uint64_t(milliseconds);
    if (!ordinary) {
        // Nothing the game reads can change before a hard wait ends: it sleeps it out and takes
        // up what came meanwhile once, at its end (a long wait looks in every step, to repaint
        // the window or answer its close box). Each look at the window costs the X server and
        // us several calls, a frame's sleep through SDL's event wait half a dozen looks.
        for (std::uint64_t now = SDL_GetTicks64(); now < deadline;) {
            SDL_Delay(Uint32(std::min(deadline - now, LongestWaitStep)));
            end_if_requested();
            now = SDL_GetTicks64();
            if (now < deadline) poll_now();
        }
        poll_now();
        return;
    }
    for (;;) {
        poll_now();
        if (ordinary && key_press_count() != presses) return;
        const std::uint64_t now = SDL_GetTicks64();
        if (now >= deadline) return;
        SDL_WaitEventTimeout(nullptr, int(std::min(deadline - now, LongestWaitStep)));
    }
}

// The hard wait, then on until an event comes (any: a key, the pointer, the window), waking only
// to answer a request to end.
void wait_for_input(int milliseconds) {
    wait(milliseconds, false);
    // A tap held or let go at this frame's end is input the next frame must see at once.
    if (!sdl.window || sdl.latched) return;
    SDL_Event event;
    while (!SDL_WaitEventTimeout(&event, int(sdl.touch.fingers > 0 ? LongestWaitStep : LongestIdleWaitStep))) {
        end_if_requested();
        // A finger held still sends nothing: its long press comes with the clock.
        touch_time(sdl.touch, SDL_GetTicks64());
        if (touch_steps_waiting(sdl.touch)) {
            poll_now();
            return;
        }
    }
    handle_event(event);
    poll_now();
}

std::uint64_t clock_seed() { return SDL_GetPerformanceCounter() ^ (std::uint64_t(std::time(nullptr)) << 20); }

// Found once: every data file's path starts with it.
std::string program_folder() {
    static const std::string folder = installed_data_folder();
    return folder;
}

constexpr Host SdlHost{
    open_window,
    set_title,
    present,
    poll,
    wait,
    clock_seed,
    program_folder,
    sdl_audio::open,
    sdl_audio::load_sample,
    sdl_audio::load_song,
    sdl_audio::play_sample,
    sdl_audio::set_song_volume,
    sdl_audio::play_song,
    sdl_audio::stop_songs,
    sdl_audio::update,
    sdl_audio::close,
    sdl_audio::start_loading,
    sdl_audio::finish_loading,
    wait_for_input,
    nullptr,
    nullptr,
    sdl_speech::speak,
    sdl_speech::stop,
};

// Opt-in start-up and frame-rate report (KELVORA_STARTUP_REPORT set): the host's calls are timed
// on their way through, and stderr gets where start-up went at the first frame shown, then the
// frames shown in each second. Nothing the game sees changes.
struct Report {
    using Clock = std::chrono::steady_clock;
    Clock::time_point start, second;
    double audio_ms = 0, effects_ms = 0, song_ms = 0, window_ms = 0, pictures_ms = 0;
    // Resident memory each step added, in kB: audio, effects, song, window, pictures.
    long start_kb = 0, audio_kb = 0, effects_kb = 0, song_kb = 0, window_kb = 0, pictures_kb = 0;
    Clock::time_point window_done;
    bool first_song = true;
    int frames = 0;
    int second_frames = 0;
    int second_changed = 0;  // of those, the frames that changed what the window shows
    long second_rectangles = 0, second_pixels = 0;  // what those sent the display
};
Report report;

// Resident memory now, in kB, from /proc (0 when it cannot be read).
long resident_kb() {
    long kb = 0;
    if (FILE* status = std::fopen("/proc/self/status", "r")) {
        char line[128];
        while (std::fgets(line, sizeof line, status))
            if (std::sscanf(line, "VmRSS: %ld", &kb) == 1) break;
        std::fclose(status);
    }
    return kb;
}

double ms_since(Report::Clock::time_point from) {
    return std::chrono::duration<double, std::milli>(Report::Clock::now() - from).count();
}

bool timed_audio_open(int rate, int channels) {
    const auto t = Report::Clock::now();
    const long kb = resident_kb();
    const bool ok = sdl_audio::open(rate, channels);
    report.audio_ms += ms_since(t);
    report.audio_kb += resident_kb() - kb;
    return ok;
}
// The effects load on a thread of their own: their figures are guarded.
std::mutex effects_report_mutex;
void* timed_load_sample(const char* path, const std::uint8_t* data, std::size_t size) {
    sdl_audio::is_open();  // the decoding is timed, not the wait for the mixer to open
    const auto t = Report::Clock::now();
    const long kb = resident_kb();
    void* sample = sdl_audio::load_sample(path, data, size);
    const std::lock_guard<std::mutex> lock(effects_report_mutex);
    report.effects_ms += ms_since(t);
    report.effects_kb += resident_kb() - kb;
    return sample;
}
void* timed_load_song(const char* path, const std::uint8_t* data, std::size_t size) {
    const auto t = Report::Clock::now();
    const long kb = resident_kb();
    void* song = sdl_audio::load_song(path, data, size);
    report.song_ms += ms_since(t);
    report.song_kb += resident_kb() - kb;
    return song;
}
bool timed_open_window(const char* title, std::string& error) {
    const auto t = Report::Clock::now();
    const long kb = resident_kb();
    const bool ok = open_window(title, error);
    report.window_ms += ms_since(t);
    report.window_kb += resident_kb() - kb;
    report.window_done = Report::Clock::now();
    return ok;
}
// Start-up plays the song once its pictures, font and tables are in memory.
void timed_play_song(void* song, const char* file) {
    if (report.first_song) {
        const std::lock_guard<std::mutex> lock(effects_report_mutex);
        report.first_song = false;
        report.pictures_ms = ms_since(report.window_done);
        report.pictures_kb =
            resident_kb() - report.start_kb - report.audio_kb - report.effects_kb - report.song_kb - report.window_kb;
    }
    sdl_audio::play_song(song, file);
}
void timed_present(const std::uint32_t* frame) {
    present(frame);
    const auto now = Report::Clock::now();
    if (report.frames++ == 0) {
        const std::lock_guard<std::mutex> lock(effects_report_mutex);
        const auto wall =
            std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::system_clock::now().time_since_epoch());
        std::fprintf(stderr,
                     "kelvora: first frame shown %.1f ms after start (audio %.1f, effects %.1f so far in the "
                     "background, song %.1f, "
                     "window %.1f, pictures and tables %.1f ms); clock %lld ns\n",
                     ms_since(report.start), report.audio_ms, report.effects_ms, report.song_ms, report.window_ms,
                     report.pictures_ms, static_cast<long long>(wall.count()));
        std::fprintf(stderr,
                     "kelvora: resident %ld kB at the first frame: %ld kB at start, then audio +%ld, "
                     "effects +%ld, song +%ld, window +%ld, pictures and the rest +%ld kB\n",
                     resident_kb(), report.start_kb, report.audio_kb, report.effects_kb, report.song_kb,
                     report.window_kb, report.pictures_kb);
        report.second = now;
        return;
    }
    ++report.second_frames;
    const sdl_present::Sent sent = sdl_present::last_sent();
    if (sent.whole || sent.rectangles > 0) ++report.second_changed;
    report.second_rectangles += sent.rectangles;
    report.second_pixels += sent.pixels;
    if (const double ms = ms_since(report.second); ms >= 1000) {
        std::fprintf(stderr,
                     "kelvora: %d frames shown in %.0f ms, %d of them changed the window, sending %ld rectangles "
                     "of %ld pixels\n",
                     report.second_frames, ms, report.second_changed, report.second_rectangles, report.second_pixels);
        report.second_changed = 0;
        report.second_rectangles = 0;
        report.second_pixels = 0;
        report.second = now;
        report.second_frames = 0;
    }
}

// The effects decode after the first frame now; their line comes when the last is decoded.
void (*timed_job)() = nullptr;
void run_timed_job() {
    timed_job();
    const std::lock_guard<std::mutex> lock(effects_report_mutex);
    std::fprintf(stderr, "kelvora: effects decoded in %.1f ms, the last %.1f ms after start\n", report.effects_ms,
                 ms_since(report.start));
}
void timed_start_loading(void (*job)()) {
    timed_job = job;
    sdl_audio::start_loading(run_timed_job);
}

Host timed_host() {
    Host host = SdlHost;
    host.load_in_background = timed_start_loading;
    host.audio_open = timed_audio_open;
    host.load_sample = timed_load_sample;
    host.load_song = timed_load_song;
    host.open_window = timed_open_window;
    host.play_song = timed_play_song;
    host.present = timed_present;
    return host;
}

}  // namespace

void install_sdl_host() {
    // Ours end the game through its own path; SDL's would turn them into the close box.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    set_start_up_environment();
    catch_end_signals();
    if (!std::getenv("KELVORA_STARTUP_REPORT")) {
        install_host(SdlHost);
        return;
    }
    report = Report{};
    report.start = Report::Clock::now();
    report.start_kb = resident_kb();
    install_host(timed_host());
}
unsigned sdl_window_id() { return sdl.window ? SDL_GetWindowID(sdl.window) : 0; }
int sdl_window_scale() { return sdl.scale; }
bool sdl_window_fullscreen() { return sdl.window && (SDL_GetWindowFlags(sdl.window) & SDL_WINDOW_FULLSCREEN) != 0; }

}  // namespace hosts
