// Keys as the hosts see them, turned into the PC set-1 scan codes the game reads. Every host
// names keys by their USB HID usage (SDL's scancodes are those numbers; a browser's key codes
// map onto them), so one table serves them all.
#pragma once

#include <string_view>

namespace platform {

// The set-1 code of the key with this USB HID usage (keyboard page); 0 when the game has none.
int scan_code_from_usb(int usage);
// The USB HID usage of a key named as a browser's KeyboardEvent.code names it ("KeyA",
// "Digit1", "ArrowLeft", "Numpad7", "Enter"...); 0 for a name the table does not hold.
int usb_from_key_name(std::string_view name);
// True for the modifier and lock keys: pressed alone they put nothing in the key buffer.
bool is_modifier_scan_code(int scan_code);

}  // namespace platform
