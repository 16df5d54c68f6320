// The headless host: the frame stays in memory, time is virtual, sound and speech calls are recorded and a
// script runs at the end of every frame. tests/support/headless.hpp is its test-facing face.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace hosts::headless {

struct SoundRecord {
    std::string call;  // init, load_sample, load_song, set_volume, play_song, stop_songs, play_sample, close
    std::string file;  // as the game named it, with '/' separators; "" for a null handle
    int value = 0;     // the volume of set_volume (0..256)
};

struct SpeechRecord {
    std::string call;      // speak, stop
    std::string text;      // as said, UTF-8
    std::string language;  // the voice's language code
    int frame = 0;         // the frames ended before it was said
};

struct State {
    std::uint64_t elapsed_ms = 0;
    int frames = 0;
    int frames_shown = 0;
    int frame_budget = 0;
    unsigned seed = 1;
    int sound_updates = 0;
    int song_volume = -1;  // the last master volume set (0..256)
    std::function<void(int)> script;
    std::string folder;
    std::vector<std::uint32_t> shown;  // 640 x 480, the last frame presented
    std::vector<SoundRecord> sounds;
    std::vector<SpeechRecord> speech;
    // Called (and expected to throw) when a frame past the budget ends.
    void (*budget_exceeded)() = nullptr;
};

inline constexpr int DefaultFrameBudget = 100000;

// Thrown out of the sleeping call when a run passes the frame budget and no other handler is set.
struct BudgetExceeded {};

// Installs the headless host and puts it back to its start, random numbers seeded with seed.
void install(unsigned seed);
State& state();

// Input as the script gives it; a key pressed and released between the same two frames, or a
// button clicked and let go, stays down through the next frame so the game can see it.
void press(int scan_code);
void release(int scan_code);
// Text as the window system's text input gives it once a key (or a dead key and a letter, or an
// input method) has made it: the whole UTF-8 text for a name being typed, its ASCII characters
// in the key buffer too, as the SDL host does.
void type_text(std::string_view text);
void set_buttons(int mask);
void set_wheel(int wheel);
void move_mouse(int x, int y);
void mouse_out();
// Fingers on the frame, at the virtual time of the frame that ends (platform/touch's gestures):
// the pointer then follows them until the mouse moves or clicks.
void finger_down(long long finger, int x, int y);
void finger_move(long long finger, int x, int y);
void finger_up(long long finger);

}  // namespace hosts::headless
