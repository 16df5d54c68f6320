// The fingers' gestures as pointer steps. A pointer away reads as every button held; a touch
// click comes the same way, every button held, and lets go of just the one it means before it
// goes away again, so the game sees one release of that button where the finger landed and no
// other edge, and no pointer is left hovering once the finger is up.
#include "platform/touch.hpp"

#include <algorithm>
#include <cstdlib>

#include "platform/graphics.hpp"
#include "platform/host.hpp"

namespace platform {
namespace {

constexpr int AllHeld = 7;
constexpr int LeftLetGo = AllHeld & ~1;
constexpr int RightLetGo = AllHeld & ~2;

void push(TouchGestures& touch, PointerStep step) {
    if (touch.count > 0 && touch.steps[std::size_t(touch.count - 1)] == step) return;
    // A drag's newer place replaces an older one the game has not seen yet.
    const bool drag_over_drag = touch.count > 1 && step.buttons == AllHeld &&
                                touch.steps[std::size_t(touch.count - 1)].buttons == AllHeld;
    if (drag_over_drag || touch.count == int(touch.steps.size())) {
        touch.steps[std::size_t(touch.count - 1)] = step;
        return;
    }
    if (touch.count == 0) touch.seen = false;  // a new first step, not read yet
    touch.steps[std::size_t(touch.count++)] = step;
}

bool in_frame(int x, int y) { return x >= 0 && y >= 0 && x < ScreenWidth && y < ScreenHeight; }

bool is_down(const TouchGestures& touch, long long finger) {
    return std::find(touch.down.begin(), touch.down.begin() + touch.fingers, finger) != touch.down.begin() + touch.fingers;
}

}  // namespace

void finger_down(TouchGestures& touch, long long finger, int x, int y, std::uint64_t now_ms) {
    if (!in_frame(x, y) || is_down(touch, finger) || touch.fingers == int(touch.down.size())) return;
    host_touched();
    touch.down[std::size_t(touch.fingers++)] = finger;
    if (touch.mode != TouchGestures::Mode::Idle) {
        if (touch.mode == TouchGestures::Mode::Pressing) touch.second_finger = true;
        return;
    }
    if (!touch.leading) touch.count = 0;
    touch.leading = true;
    touch.mode = TouchGestures::Mode::Pressing;
    touch.finger = finger;
    touch.second_finger = false;
    touch.x = x;
    touch.y = y;
    touch.down_ms = now_ms;
    push(touch, {x, y, AllHeld});
}

void finger_move(TouchGestures& touch, long long finger, int x, int y, std::uint64_t now_ms) {
    touch_time(touch, now_ms);
    if (touch.mode == TouchGestures::Mode::Idle || finger != touch.finger) return;
    x = std::clamp(x, 0, ScreenWidth - 1);
    y = std::clamp(y, 0, ScreenHeight - 1);
    if (touch.mode == TouchGestures::Mode::Pressing) {
        if (std::abs(x - touch.x) <= TouchSlop && std::abs(y - touch.y) <= TouchSlop) return;
        // Two fingers that move are no tap; one that moves drags.
        touch.mode = touch.second_finger ? TouchGestures::Mode::Pressed : TouchGestures::Mode::Dragging;
    }
    if (touch.mode != TouchGestures::Mode::Dragging) return;
    touch.x = x;
    touch.y = y;
    push(touch, {x, y, AllHeld});
}

void finger_up(TouchGestures& touch, long long finger, std::uint64_t now_ms) {
    if (!is_down(touch, finger)) return;
    touch_time(touch, now_ms);
    auto last = std::remove(touch.down.begin(), touch.down.begin() + touch.fingers, finger);
    touch.fingers = int(last - touch.down.begin());
    if (touch.fingers > 0 || touch.mode == TouchGestures::Mode::Idle) return;
    if (touch.mode == TouchGestures::Mode::Pressing)
        push(touch, {touch.x, touch.y, touch.second_finger ? RightLetGo : LeftLetGo});
    push(touch, PointerStep{});
    touch.mode = TouchGestures::Mode::Idle;
}

void touch_time(TouchGestures& touch, std::uint64_t now_ms) {
    if (touch.mode != TouchGestures::Mode::Pressing || touch.second_finger) return;
    if (now_ms < touch.down_ms + LongPressMs) return;
    push(touch, {touch.x, touch.y, RightLetGo});
    push(touch, {touch.x, touch.y, AllHeld});
    touch.mode = TouchGestures::Mode::Pressed;
}

void touch_read(TouchGestures& touch) { touch.seen = true; }

void touch_frame_ended(TouchGestures& touch) {
    if (!touch.seen || touch.count <= 1) return;
    std::copy(touch.steps.begin() + 1, touch.steps.begin() + touch.count, touch.steps.begin());
    --touch.count;
    touch.seen = false;
}

void mouse_took_over(TouchGestures& touch) {
    if (touch.leading) touch = TouchGestures{};
}

PointerStep touch_pointer(const TouchGestures& touch) {
    return touch.count > 0 ? touch.steps[0] : PointerStep{};
}

bool touch_steps_waiting(const TouchGestures& touch) { return touch.count > 1; }

}  // namespace platform
