// The host seam: the few things a window system, a clock and a sound device must do for the
// platform services, and the calls a host makes back to report input.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

// One host's functions. The platform starts with a null host (no window, no time, silence);
// main installs the SDL host, tests and benchmarks install the headless one.
struct Host {
    // Opens the 640x480 window; false when none can be had (the caller reports it).
    bool (*open_window)(const char* title, std::string& error);
    void (*set_title)(const char* title);
    // Shows a finished 640x480 frame, top row first, pitch 640 pixels.
    void (*present)(const std::uint32_t* frame);
    // Reports pending keys, text, mouse and window events through the host_* calls below.
    void (*poll)();
    // Waits; an ordinary wait ends early once key_pressed_since(stamp) is true.
    void (*wait)(int milliseconds, bool ordinary);
    std::uint64_t (*clock_seed)();
    // The folder relative paths are resolved against, with a trailing '/'.
    std::string (*program_folder)();

    // Audio. Handles are the host's; every call accepts a null handle and does nothing with it.
    bool (*audio_open)(int mixing_rate, int channels);
    // A file's whole bytes, read and checked by the sound layer; path names it, for messages.
    // The host keeps what it needs: the bytes are gone once the call returns.
    void* (*load_sample)(const char* path, const std::uint8_t* data, std::size_t size);
    void* (*load_song)(const char* path, const std::uint8_t* data, std::size_t size);
    void (*play_sample)(void* sample, const char* file);
    void (*set_song_volume)(void* song, const char* file, int volume_0_to_256);
    void (*play_song)(void* song, const char* file);
    void (*stop_songs)();
    void (*audio_update)();
    void (*audio_close)();

    // Optional: runs a loading job off the path to the first frame (the SDL host on a thread of
    // its own) and waits for it to end; audio_close waits too. A host without them (null) has
    // the job run where it is asked for, in order.
    void (*load_in_background)(void (*job)()) = nullptr;
    void (*wait_for_background)() = nullptr;
    // Optional: a hard wait that goes on past its time until an input event arrives (null: the
    // hard wait alone). For screens that cannot change until then.
    void (*wait_for_input)(int milliseconds) = nullptr;
    // Optional, for a host whose data streams in after the start (the browser): true while the
    // file at this path is still on its way, and a wait until it has come or failed (null: every
    // file is there from the start).
    bool (*file_coming)(const char* path) = nullptr;
    void (*wait_for_file)(const char* path) = nullptr;
    // Optional, a voice (null: silence): says the UTF-8 text in the language ("en", "pt-BR"),
    // stopping what it was saying, and returns at once; stop_speech stops it.
    void (*speak)(const char* text, const char* language) = nullptr;
    void (*stop_speech)() = nullptr;
    // Optional: told when reading aloud is switched on or off (the browser's button shows it).
    void (*speech_switched)(bool on) = nullptr;
    // Optional: a name is being typed (true) or no longer (false); a host whose keyboard is on
    // the screen (a tablet's browser) shows it meanwhile (null: the keyboard is always there).
    void (*text_entry)(bool typing) = nullptr;
};

// Thrown out of a host call (a poll, a wait or a present) once the program has been asked to end
// by its desktop or terminal (SIGTERM, SIGINT): it unwinds every screen, waiting ones included,
// to main, which closes the sound library and returns 0. The close box is no such request: it
// is a key the game answers with its question.
struct QuitRequested {};

void install_host(const Host& host);
const Host& current_host();
// The null host: everything succeeds silently except open_window.
const Host& null_host();

// Calls from the host into the platform, while it polls.
void host_key(int scan_code, bool down);      // a set-1 key went down or up
void host_key_entry(std::string_view entry);  // one key-buffer entry (a character or 255+code)
// Text typed, UTF-8 (one character or a few, as an input method gives them); Backspace comes as
// its key entry and is added here by the platform.
void host_text(std::string_view text);
void host_mouse(int x, int y, int buttons);   // in frame pixels; x < 0 means outside
void host_wheel(int steps);                   // relative wheel movement
void host_window_active(bool active);
void host_close_request();  // the close box: 255 + "k"
void host_touched();        // a finger came down on the frame (platform/touch does it)
// Number of key presses so far; an ordinary wait ends when this moves.
std::uint64_t key_press_count();

// Puts the input and the screen services back to their start (used when a host is installed).
void reset_input_state();
void reset_screen_state();
void reset_text_cursor();  // print_line starts again in the top-left cell
// Presents what was drawn outside lock_screen/unlock_screen since the last present; every
// wait calls it first, so such drawing shows as soon as the game pauses for it.
void show_unlocked_drawing();

// The key-buffer entry of a key on a US layout without modifiers ('\0' when it types nothing):
// printable characters, Backspace 8, Enter 13, Escape 27.
char scan_code_character(int scan_code);

// A relative path with '\\' or '/' resolved against the program folder.
std::string program_path(std::string_view relative);
// The folder the game's data is read from instead of the host's program folder ("" puts the
// host's back), and the one in use, with a trailing '/'.
void set_data_folder(const std::string& folder);
std::string data_folder();
// The folder of the running executable, with a trailing '/'.
std::string executable_folder();
// Where the data of the running program is: share/kelvora/ beside its bin/ folder, or
// share/games/kelvora/ beside its games/ folder (Debian's package), when it is installed that
// way (a moved prefix still works), else the executable's own folder.
std::string installed_data_folder();
// True when the path names a regular file (not a folder, not missing).
bool is_regular_file(const std::string& path);
// The host's data still streaming in: true while the file is on its way; the wait returns once it
// has come or failed.
bool data_file_coming(const std::string& path);
void wait_for_data_file(const std::string& path);

}  // namespace platform
