// Window, mouse, keyboard, time and random numbers.
#pragma once

#include <string>
#include <string_view>

namespace platform {

// PC set-1 scan codes the game reads with key_down.
namespace scan {
inline constexpr int Escape = 1;
inline constexpr int Enter = 28;
inline constexpr int Space = 57;
inline constexpr int Up = 72;
inline constexpr int Down = 80;
inline constexpr int Left = 75;
inline constexpr int Right = 77;
inline constexpr int Pad7 = 71;
inline constexpr int Pad9 = 73;
inline constexpr int Pad1 = 79;
inline constexpr int Pad3 = 81;
inline constexpr int A = 30;
inline constexpr int Y = 21;
inline constexpr int N = 49;
inline constexpr int M = 50;
inline constexpr int S = 31;
inline constexpr int G = 34;
inline constexpr int F1 = 59;
}  // namespace scan

// The extended key read_key gives for the window's close box: 255 then "k".
inline const std::string CloseKey = std::string(1, char(255)) + "k";

struct MouseState {
    int x = -1;
    int y = -1;
    int wheel = -1;
    int buttons = -1;  // 1 left, 2 right, 4 middle
};

enum class SleepKind { Ordinary, Hard };

void set_window_title(std::string_view title);
const std::string& window_title();  // the caption as set, at most 127 characters
// False (after one line on stderr) when no window can be opened.
bool open_screen();

// All -1 when the pointer is outside the window or the window is inactive.
MouseState get_mouse();
// The one test of "the pointer is outside the window" for what get_mouse gave: false for its
// all -1 (outside, or the window inactive), true for a pointer over the frame.
bool pointer_in_window(const MouseState& mouse);
bool key_down(int scan_code);
// "" when the buffer is empty; one character, or 255 + scan code for an extended key.
std::string read_key();
// Remapped keys: the key held as another ("ArrowUp=KeyW Enter=KeyJ": W acts as the Up arrow, J as
// Enter, for every screen; the keys they stand for still work). Names as a browser's
// KeyboardEvent.code names keys. Replaces the remapping before; "" clears it. The pairs that
// could not be read, one line each, or "".
std::string remap_keys(std::string_view pairs);
// Calls read_key until it returns "": keys typed meanwhile are dropped.
void empty_key_buffer();
// The text typed since the last call, in UTF-8 as the window system made it (dead keys, compose
// and input methods done), with U+0008 where Backspace deleted the character before; at most
// 256 bytes wait, later pieces are dropped. Only where a name is typed is it read: the game's
// keys go on through the key buffer, which gets the same presses as before.
std::string take_typed_text();
// Ordinary sleeps return early on a key press; hard ones do not.
void sleep_ms(int milliseconds, SleepKind kind);
// A hard sleep at the end of a frame of a screen that changes only with input (a panel waiting
// for a click): the host may sleep on past it until the next input arrives. The game's frames and
// time are those of sleep_ms(milliseconds, Hard); only a real host's idle wake-ups differ.
void sleep_until_input(int milliseconds);

// True once a finger has been on the frame since the host was installed: the game then offers
// its on-screen number pad. A mouse or the keys never set it.
bool touched();

// A name is being typed from now (true) until false: a host with an on-screen keyboard shows it.
void set_text_entry(bool typing);

// Uniform in [0, 1).
double random_unit();
void seed_random_from_clock();
void seed_random(unsigned seed);

}  // namespace platform
