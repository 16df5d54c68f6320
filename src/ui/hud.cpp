// The action bar, the status area's frame, the pip counters and the lost game's red tint.
#include "ui/hud.hpp"

#include <algorithm>
#include <cstdint>

#include "formats/text_mark.hpp"
#include "platform/colours.hpp"
#include "platform/graphics.hpp"
#include "ui/language.hpp"

namespace ui {

using formats::N_;

// These buttons are the only state here: draw_action_bar rewrites the hovered flags on each call,
// while action_bar_hit tests the pointer afresh, so a click does not depend on the last frame
// drawn.
std::array<Button, 6> ActionBar;

namespace {

// GamePhase codes whose mode button shows as selected.
constexpr int ScanPhase = 3;
constexpr int MovePhase = 4;
constexpr int AttackPhase = 5;

// Gives an index into ActionBar. The -1 of other phases equals no loop index, so no button is
// drawn as selected.
int selected_button(int game_phase) {
    switch (game_phase) {
        case ScanPhase: return 1;
        case MovePhase: return 2;
        case AttackPhase: return 3;
        default: return -1;
    }
}

// Strictly inside on all four sides; the bar's height is always 32.
bool over_button(const Button& button, int mouse_x, int mouse_y) {
    // Edges miss: a button at x 0, 105 wide, takes pointer columns 1 to 104, and the bar takes
    // rows 353 to 383.
    return button.x < mouse_x && mouse_x < button.x + button.width && ActionBarY < mouse_y &&
           mouse_y < ActionBarY + ActionBarHeight;
}

}  // namespace

void init_action_bar() {
    // TRANSLATORS: the action bar's buttons, each fits 97 px (12 letters); the number is its key.
    constexpr std::string_view labels[6] = {N_("1:Roll"),   N_("2:Scan"),     N_("3:Move"),
                                            N_("4:Attack"), N_("5:Teleport"), N_("6:Done")};
    for (int i = 0; i < 6; ++i) {
        // 106 pixels apart, one less wide; the last takes the rest of the row.
        const int width = i < 5 ? 105 : platform::ScreenWidth - 5 * 106 - 1;
        ActionBar[i] = make_button(106 * i, ActionBarY, width, ActionBarHeight, labels[i]);
    }
}

void draw_action_bar(int mouse_x, int mouse_y, int game_phase) {
    const int selected = selected_button(game_phase);
    for (int i = 0; i < 6; ++i) {
        Button& b = ActionBar[i];
        b.hovered = over_button(b, mouse_x, mouse_y) ? 1 : 0;
        draw_button(b.x, b.y, b.width, b.height, tr(button_label(b)), b.style, b.hovered, i == selected ? 1 : 0);
    }
    using platform::LineShape;
    platform::draw_line(0, 386, 639, 479, platform::FrameRed, LineShape::Box);
    platform::draw_line(1, 387, 638, 478, platform::FrameRed, LineShape::Box);
    platform::draw_line(600, 386, 601, 480, platform::FrameRed, LineShape::Box);
}

int action_bar_hit(int mouse_x, int mouse_y) {
    for (int i = 0; i < 6; ++i) {
        const Button& b = ActionBar[i];
        if (b.style == ButtonStyle::Enabled && over_button(b, mouse_x, mouse_y)) return i;
    }
    return -1;
}

void draw_counter(int x, int y, int value, int maximum, std::string_view label) {
    using platform::LineShape;
    platform::draw_text(x - 80, y + 1, tr(label), platform::White);
    // Pips past the screen's right edge would draw nothing.
    const int on_screen = x < platform::ScreenWidth ? (platform::ScreenWidth - x + 15) / 16 : 0;
    for (int k = 0; k < std::min(maximum, on_screen); ++k)
        platform::draw_line(x + 16 * k, y, x + 16 * k + 14, y + 14, platform::PipGrey, LineShape::FilledBox);
    for (int k = 0; k < std::min(value, on_screen); ++k)
        platform::draw_line(x + 16 * k, y, x + 16 * k + 14, y + 14, platform::Amber, LineShape::FilledBox);
}

void tint_view_red() {
    const platform::ImageInfo screen = platform::screen_info();
    auto* frame = reinterpret_cast<std::uint8_t*>(platform::screen_pixels());
    if (frame == nullptr) return;
    // 352 rows is the map view's height, so the action bar and status area keep their colours; a
    // smaller screen lowers both limits.
    const int rows = std::min(352, screen.height);
    const int columns = std::min(640, screen.width);
    for (int row = 0; row < rows; ++row) {
        // Rows are stepped in bytes, since a row may take more bytes than its visible pixels.
        auto* pixel = reinterpret_cast<std::uint32_t*>(frame + std::size_t(row) * std::size_t(screen.bytes_per_row));
        for (int x = 0; x < columns; ++x) {
            const std::uint32_t p = pixel[x];
            const std::uint32_t sum = (p & 0xFF) + ((p >> 8) & 0xFF) + ((p >> 16) & 0xFF);
            // Colours 200, 100 and 50 sum to 350, and 351 / 3 gives 117. The largest sum, 765,
            // gives 255, so the result fits the eight bits it is shifted into.
            const std::uint32_t red = (sum + 1) / 3;  // nearest: thirds never tie
            pixel[x] = (p & 0xFF000000) | (red << 16);
        }
    }
}

}  // namespace ui
