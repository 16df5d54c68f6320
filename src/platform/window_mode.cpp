// The window mode the game asked for and the player's switches.
#include "platform/window_mode.hpp"

namespace platform {
namespace {

WindowMode mode;
void (*listener)(bool) = nullptr;

}  // namespace

void set_window_mode(const WindowMode& wanted) { mode = wanted; }
const WindowMode& window_mode() { return mode; }

void host_fullscreen_switched(bool fullscreen) {
    mode.fullscreen = fullscreen;
    if (listener) listener(fullscreen);
}

void set_fullscreen_listener(void (*callback)(bool)) { listener = callback; }

}  // namespace platform
