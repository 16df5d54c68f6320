// What the page's hidden text field types while a name is typed (a tablet's own keyboard comes
// up for it): its letters, in any script, to the typed text the name page reads; Enter and
// Backspace as those keys.
// The only way in for that text: kelvora_text_field.js calls it.
#include <emscripten.h>

#include <string_view>

#include "formats/unicode.hpp"
#include "hosts/web.hpp"
#include "platform/host.hpp"

extern "C" EMSCRIPTEN_KEEPALIVE void kelvora_typed(const char* text) {
    constexpr int EnterKey = 28, BackspaceKey = 14;
    if (!text) return;
    const std::string_view all(text);
    std::size_t start = 0;
    // Runs of letters go to the typed text whole; Enter and Backspace are keys.
    auto flush = [&](std::size_t end) {
        if (end > start && formats::is_valid_utf8(all.substr(start, end - start)))
            platform::host_text(all.substr(start, end - start));
    };
    for (std::size_t i = 0; i < all.size(); ++i) {
        const char c = all[i];
        if (c != '\r' && c != '\n' && c != '\b') continue;
        flush(i);
        start = i + 1;
        if (c == '\b') hosts::web_key_tap(BackspaceKey, "\x08");
        else hosts::web_key_tap(EnterKey, "\r");
    }
    flush(all.size());
}
