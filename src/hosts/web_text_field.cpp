// What the page's hidden text field types while a name is typed (a tablet's own keyboard comes
// up for it): each character as the key that types it would, Enter and Backspace as those keys.
// The only way in for that text: kelvora_text_field.js calls it.
#include <emscripten.h>

#include <string_view>

#include "hosts/web.hpp"

extern "C" EMSCRIPTEN_KEEPALIVE void kelvora_typed(const char* text) {
    constexpr int EnterKey = 28, BackspaceKey = 14;
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); p && *p; ++p) {
        const char c = char(*p);
        if (c == '\r' || c == '\n') hosts::web_key_tap(EnterKey, "\r");
        else if (c == '\b') hosts::web_key_tap(BackspaceKey, "\x08");
        else if (*p >= 32 && *p < 127) hosts::web_key_tap(0, std::string_view(&c, 1));
        // The key buffer holds single bytes: other characters have no entry, as on the desktop.
    }
}
