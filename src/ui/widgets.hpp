// Panels, buttons, text pages and the three blocking dialogs, all in the built-in 8x16 font.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "platform/graphics.hpp"
#include "platform/input_edges.hpp"

namespace ui {

enum class ButtonStyle : std::int32_t { Disabled = 0, Enabled = 1 };

// One button of a list its owner keeps; covers x..x+width, y..y+height inclusive.
struct Button {
    std::int32_t hovered = 0;  // written by the list's owner each frame
    ButtonStyle style = ButtonStyle::Enabled;
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::array<char, 32> label{};  // zero-terminated, at most 31 characters
};

// A button with its label cut to 31 characters.
Button make_button(int x, int y, int width, int height, std::string_view label,
                   ButtonStyle style = ButtonStyle::Enabled);
std::string_view button_label(const Button& button);
// x < mouse x < x + width and y < mouse y < y + height.
bool pointer_inside(const Button& button, int mouse_x, int mouse_y);

// An input's edge latch, 0 on entry to each dialog: a press edge is the input found down while
// the latch is 0, a release edge the input found up while it is 1.

// Black box, red frame, red rule at y + 16, amber title at (x + 2, y + 1); the text colour is
// amber afterwards.
void draw_panel(int x, int y, int width, int height, std::string_view title);
// Halves the bytes under the box (rows y..y+height, columns x..x+width-1, clipped to the
// screen), then a red frame and the amber title.
void draw_shaded_box(int x, int y, int width, int height, std::string_view title);
// Disabled: dark grey; enabled: sky blue, or amber when hovered or selected. Black corners.
void draw_button(int x, int y, int width, int height, std::string_view label, ButtonStyle style, int hovered,
                 int selected);
// The start of the text that fills a line of `columns` glyphs of the built-in font, cut between
// letters (never inside one's UTF-8 sequence); a wrapped text is these, one after another.
std::string_view line_of(std::string_view text, std::size_t columns);
// A button's black box, double frame in the colour and black corners, with no label.
void draw_button_box(int x, int y, int width, int height, platform::Colour colour);
// Green heading, "=" line as a double rule under it, white body lines 14 pixels apart.
// An entry may hold several lines ('\n'); in another language than English the heading and
// paragraphs are translated and wrapped to `width` pixels (ui/text_fit.hpp).
template <std::size_t N>
void draw_text_page(int x, int y, const std::array<std::string_view, N>& lines, int width);
void draw_text_page(int x, int y, const std::string_view* lines, int count, int width);

// "Click to continue!" in amber, in the language in force.
void draw_click_to_continue(int x, int y);
// Blocks until the left button, Space or Enter is released; keys typed meanwhile are eaten.
void wait_for_click();
// A tick (right) or a cross (wrong) in the 12 x 12 pixels from (x, y), two pixels thick: right and
// wrong told by shape as well as colour.
void draw_mark(int x, int y, bool right, platform::Colour colour);
// "Attention!" panel with the message, then wait_for_click. Draws straight onto the screen.
void show_attention(std::string_view message);
// Yes/No dialog, "No" preselected; 1 for Yes, 0 for No.
int confirm(std::string_view message);
// A whole number written into the buffer (at least 12 characters); the text written.
std::string_view write_number(char* buffer, int value);

template <std::size_t N>
void draw_text_page(int x, int y, const std::array<std::string_view, N>& lines, int width) {
    draw_text_page(x, y, lines.data(), static_cast<int>(N), width);
}

}  // namespace ui
