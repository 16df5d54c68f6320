// How the window shows the frame: in a window at a whole-number scale, or fullscreen. The game
// chooses before the window opens; the player switches with F11 or Alt+Enter, which the host
// handles itself (the game never sees those keys) and reports here.
#pragma once

namespace platform {

struct WindowMode {
    bool fullscreen = false;
    int scale = 0;  // in a window: 0 picks the largest whole number that fits the desktop
};

// Read by the host when the window opens.
void set_window_mode(const WindowMode& mode);
const WindowMode& window_mode();

// The host, after the player switched: records it and tells the listener.
void host_fullscreen_switched(bool fullscreen);
// Called with the new state each time the player switches (none by default).
void set_fullscreen_listener(void (*listener)(bool fullscreen));

}  // namespace platform
