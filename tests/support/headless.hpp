// Drives the game's code under the headless host: a script per frame, virtual time, recorded
// sound, and the frame read back as the player sees it.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/graphics.hpp"

namespace headless {

// A frame ends at each sleep_ms call (every loop of the game ends its frame with one). The script
// runs once at the end of every frame with the number of the frame just finished (0, 1, ...),
// before the next frame's input is read.
using FrameScript = std::function<void(int frame)>;

// Puts the headless host back to its start: black frame, no keys held, empty key buffer,
// pointer outside the window (all -1), clock at 0, random numbers seeded with seed, no sound
// calls recorded, no script, the frame budget at its default, the data folder of the build.
void reset(unsigned seed = 1);
void set_script(FrameScript script);
// A run that passes this many frames throws FrameBudgetExceeded out of the sleeping call.
void set_frame_budget(int frames);
struct FrameBudgetExceeded {};
// The folder paths are resolved against (defaults to the build's program folder with its data).
void set_program_folder(const std::string& folder);
std::string program_folder();

int frame();                 // frames finished so far
std::uint64_t elapsed_ms();  // virtual time slept so far
int frames_shown();          // outermost unlock_screen calls so far

// Keyboard: press puts the key down and its entry in the key buffer (its character for
// printable keys, Enter 13, Escape 27, Backspace 8, else 255 + scan code); release lifts it.
// A key pressed and released between the same two frames stays down through the next frame, so
// a tap is seen once by key_down; a release in a later frame lifts the key at once. Buttons too.
void press(int scan_code);
void release(int scan_code);
// Text typed, no key held: its ASCII characters into the key buffer, the whole UTF-8 text as
// typed text (platform::take_typed_text), as a window system gives it once a dead key, compose
// or an input method has made the character.
void type(std::string_view text);
void push_key(std::string_view entry);  // one raw key-buffer entry
void close_window();                    // the close box: 255 + "k" into the key buffer

// Mouse: a pointer outside the window reads all -1.
void move_mouse(int x, int y);
void mouse_out();
void set_buttons(int mask);  // 1 left, 2 right, 4 middle
void set_wheel(int wheel);
// Fingers on the frame (a tap clicks, a long press or a two-finger tap right-clicks, a drag
// moves the pointer); the pointer follows them until the mouse moves or clicks.
void finger_down(long long finger, int x, int y);
void finger_move(long long finger, int x, int y);
void finger_up(long long finger);

// Sound calls the game made, in order, as call + file: {"play_sample", "snd/3.mp3"}. Calls:
// init, load_sample and load_song (the full path, only for files that exist), set_volume,
// play_song, stop_songs, play_sample, close. FSOUND_Update is counted, not recorded.
struct SoundCall {
    std::string call;
    std::string file;  // the file the handle was loaded from ('/' separators), "" for a null handle
};
const std::vector<SoundCall>& sound_calls();
void clear_sound_calls();
int sound_updates();  // FSOUND_Update calls so far
// The sound effects played since the calls were last cleared, by number (platform::SoundEffect),
// in order. Only loaded effects count: call platform::load_sound_effects() after reset.
std::vector<int> effects_played();
int song_volume();  // the last FMUSIC_SetMasterVolume value (0..256), -1 if none

// The last frame shown (the frame buffer at the last outermost unlock_screen).
const std::vector<std::uint32_t>& shown_frame();

// Reads text drawn in the built-in 8x16 font with its top-left corner at (x, y) in colour
// (pixels of other colours are background), up to max_chars cells; trailing unreadable cells
// end the text. Reads the current frame buffer.
std::string read_text(int x, int y, platform::Colour colour, int max_chars = 80);
// Finds the first row/column where text reading `text` in colour starts; false if nowhere.
bool find_text(std::string_view text, platform::Colour colour, int& x, int& y);

// Counts pixels of a colour inside a box (corners included) of the current frame buffer.
int count_pixels(int x1, int y1, int x2, int y2, platform::Colour colour);

// Writes the current frame buffer as a PNG-free BMP for looking at a failure.
void dump_frame(const std::string& path);

}  // namespace headless
