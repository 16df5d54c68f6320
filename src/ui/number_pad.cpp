// The duels' on-screen number pad: a panel of twelve buttons in the game's own style.
#include "ui/number_pad.hpp"

#include <array>

#include "formats/text_mark.hpp"
#include "platform/colours.hpp"
#include "platform/graphics.hpp"
#include "ui/language.hpp"
#include "ui/widgets.hpp"

namespace ui {
namespace {

// TRANSLATORS: the number pad's keys for deleting and for giving the answer: each fits 40 px (5 letters).
constexpr std::array<std::string_view, 12> Labels = {"1", "2", "3", "4", "5", "6", "7", "8", "9", formats::N_("Del"), "0",
                                                     formats::N_("Enter")};
constexpr std::array<char, 12> Entries = {'1', '2', '3', '4', '5', '6', '7', '8', '9', '\b', '0', '\r'};
constexpr int FirstKeyX = PadX + 5;
constexpr int FirstKeyY = PadY + 20;
constexpr int Pitch = 45;  // a key and the gap after it

int key_x(int key) { return FirstKeyX + Pitch * (key % 3); }
int key_y(int key) { return FirstKeyY + Pitch * (key / 3); }

}  // namespace

int number_pad_key_at(int x, int y) {
    for (int key = 0; key < int(Labels.size()); ++key) {
        const int left = key_x(key), top = key_y(key);
        if (x >= left && x <= left + PadKeySize && y >= top && y <= top + PadKeySize) return key;
    }
    return -1;
}

char number_pad_entry(int key) { return key >= 0 && key < int(Entries.size()) ? Entries[std::size_t(key)] : '\0'; }

void draw_number_pad(const platform::MouseState& mouse) {
    // TRANSLATORS: the number pad's title: fits 134 px.
    draw_panel(PadX, PadY, PadWidth, PadHeight, tr("Number pad"));
    const int lit = platform::pointer_in_window(mouse) ? number_pad_key_at(mouse.x, mouse.y) : -1;
    for (int key = 0; key < int(Labels.size()); ++key) {
        const platform::Colour colour = key == lit ? platform::Amber : platform::SkyBlue;
        const int x = key_x(key), y = key_y(key);
        draw_button_box(x, y, PadKeySize, PadKeySize, colour);
        const std::string_view label = tr(Labels[std::size_t(key)]);
        const int width = platform::text_width(label);
        platform::draw_text(x + (PadKeySize + 1 - width) / 2, y + (PadKeySize + 1 - 16) / 2, label, colour);
    }
}

int tapped_key(KeyTap& tap, int under, const platform::MouseState& mouse) {
    if (!platform::pointer_in_window(mouse)) return -1;
    switch (platform::poll_edge(tap.button, (mouse.buttons & 1) != 0)) {
        case platform::Edge::Press: tap.pressed = under; return -1;
        case platform::Edge::Release: {
            const int was = tap.pressed;
            tap.pressed = -1;
            return was == under ? under : -1;
        }
        case platform::Edge::None: return -1;
    }
    return -1;
}

char number_pad_press(NumberPad& pad, const platform::MouseState& mouse) {
    const int key = tapped_key(pad.tap, number_pad_key_at(mouse.x, mouse.y), mouse);
    return key >= 0 ? number_pad_entry(key) : '\0';
}

}  // namespace ui
