// Fingers turned into the pointer the game reads: a tap is a left click where it lands, a long
// press or a two-finger tap a right click, a drag moves the pointer with no click. The hosts feed
// it their finger events in frame pixels and their clock, and report its pointer while a finger
// leads; the game sees only a mouse, and touched() once a finger has been on the frame.
#pragma once

#include <array>
#include <cstdint>

namespace platform {

// What the pointer shows for one frame or more: buttons as get_mouse gives them (1 left,
// 2 right, 4 middle), -1 with x and y for a pointer away.
struct PointerStep {
    int x = -1;
    int y = -1;
    int buttons = -1;
    bool operator==(const PointerStep&) const = default;
};

inline constexpr std::uint64_t LongPressMs = 500;
// A finger that goes further than this from where it came down, in frame pixels, drags.
inline constexpr int TouchSlop = 6;

struct TouchGestures {
    enum class Mode { Idle, Pressing, Dragging, Pressed };
    Mode mode = Mode::Idle;
    long long finger = 0;  // the leading finger
    int fingers = 0;
    bool second_finger = false;
    int x = -1, y = -1;    // where the leading finger came down, then (dragging) where it is
    std::uint64_t down_ms = 0;
    // Steps the game has yet to see, oldest first; the first is shown. It is never empty once a
    // finger has come: the last step stays shown until another comes.
    std::array<PointerStep, 16> steps{};
    int count = 0;
    bool seen = false;     // the first step has been read
    std::array<long long, 10> down{};  // the fingers on the frame now, the first `fingers`
    bool leading = false;  // a finger, not the mouse, places the pointer
};

// A finger came down at (x, y) of the frame (outside the frame: not followed), moved, went up.
void finger_down(TouchGestures& touch, long long finger, int x, int y, std::uint64_t now_ms);
void finger_move(TouchGestures& touch, long long finger, int x, int y, std::uint64_t now_ms);
void finger_up(TouchGestures& touch, long long finger, std::uint64_t now_ms);
// The clock moved on: a finger held long enough without moving becomes a right click.
void touch_time(TouchGestures& touch, std::uint64_t now_ms);
// A frame that read the pointer has ended: the next step, if one waits, is shown.
void touch_frame_ended(TouchGestures& touch);
// The mouse moved or clicked: it places the pointer again; steps still waiting are dropped.
void mouse_took_over(TouchGestures& touch);
// The pointer while a finger leads (leading is then true).
PointerStep touch_pointer(const TouchGestures& touch);
// The host's poll, a read of the input: the step shown now has been seen.
void touch_read(TouchGestures& touch);
// True while a step the game has not seen waits: the host must show the game another frame.
bool touch_steps_waiting(const TouchGestures& touch);

}  // namespace platform
