// Panels, buttons, text pages and the blocking dialogs.
#include "ui/widgets.hpp"

#include <algorithm>
#include <charconv>
#include <cstdint>

#include "formats/utf8.hpp"
#include "platform/colours.hpp"
#include "platform/input.hpp"
#include "ui/language.hpp"
#include "ui/text_fit.hpp"
#include "ui/read_aloud.hpp"

namespace ui {

using platform::LineShape;

Button make_button(int x, int y, int width, int height, std::string_view label, ButtonStyle style) {
    Button button;
    button.style = style;
    button.x = x;
    button.y = y;
    button.width = width;
    button.height = height;
    const std::size_t length = formats::fit_bytes(label, button.label.size() - 1).size();
    std::copy_n(label.begin(), length, button.label.begin());
    return button;
}

std::string_view button_label(const Button& button) {
    const auto end = std::find(button.label.begin(), button.label.end(), '\0');
    return std::string_view(button.label.data(), static_cast<std::size_t>(end - button.label.begin()));
}

bool pointer_inside(const Button& button, int mouse_x, int mouse_y) {
    return button.x < mouse_x && mouse_x < button.x + button.width && button.y < mouse_y &&
           mouse_y < button.y + button.height;
}

namespace {

// The frame pause of a dialog whose frames change only with input; its last frame's pause (the
// dialog is closing) is the plain one, so that the screen after it comes at once.
void frame_pause(bool closing) {
    if (closing) platform::sleep_ms(10, platform::SleepKind::Hard);
    else platform::sleep_until_input(10);
}

}  // namespace

void draw_panel(int x, int y, int width, int height, std::string_view title) {
    platform::draw_line(x, y, x + width, y + height, platform::Black, LineShape::FilledBox);
    platform::draw_line(x, y, x + width, y + height, platform::FrameRed, LineShape::Box);
    platform::draw_line(x, y + 16, x + width, y + 16, platform::FrameRed, LineShape::Line);
    platform::set_text_colour(platform::Amber, platform::Black);
    platform::draw_text(x + 2, y + 1, title);
}

void draw_shaded_box(int x, int y, int width, int height, std::string_view title) {
    const platform::ImageInfo screen = platform::screen_info();
    auto* frame = reinterpret_cast<std::uint8_t*>(platform::screen_pixels());
    if (frame != nullptr) {
        // Rows y..y+height, columns x..x+width-1, kept inside the frame buffer.
        const int top = std::max(y, 0);
        const int bottom = std::min(y + height, screen.height - 1);
        const int left = std::max(x, 0);
        const int right = std::min(x + width - 1, screen.width - 1);
        for (int row = top; row <= bottom; ++row) {
            auto* pixel =
                reinterpret_cast<std::uint32_t*>(frame + std::size_t(row) * std::size_t(screen.bytes_per_row));
            for (int col = left; col <= right; ++col) pixel[col] = (pixel[col] >> 1) & 0x7F7F7F7F;
        }
    }
    platform::draw_line(x, y, x + width, y + height, platform::FrameRed, LineShape::Box);
    platform::draw_text(x + 2, y + 1, title, platform::Amber);
}

void draw_button(int x, int y, int width, int height, std::string_view label, ButtonStyle style, int hovered,
                 int selected) {
    platform::Colour colour = platform::DarkGrey;
    if (style == ButtonStyle::Enabled) colour = (hovered == 1 || selected == 1) ? platform::Amber : platform::SkyBlue;
    draw_button_box(x, y, width, height, colour);
    platform::draw_text(x + 16, y + 9, label, colour);
}

void draw_button_box(int x, int y, int width, int height, platform::Colour colour) {
    platform::draw_line(x, y, x + width, y + height, platform::Black, LineShape::FilledBox);
    platform::draw_line(x, y, x + width, y + height, colour, LineShape::Box);
    platform::draw_line(x + 1, y + 1, x + width - 1, y + height - 1, colour, LineShape::Box);
    platform::set_pixel(x, y, platform::Black);
    platform::set_pixel(x + width, y, platform::Black);
    platform::set_pixel(x, y + height, platform::Black);
    platform::set_pixel(x + width, y + height, platform::Black);
}

std::string_view line_of(std::string_view text, std::size_t columns) { return formats::first_units(text, columns); }

namespace {

// The page's lines from the first: the heading green, a line of '=' its double rule as wide as
// the line above it, the rest white, 14 pixels apart.
template <typename Line>
void draw_page_lines(int x, int y, const Line* lines, std::size_t count) {
    if (count == 0) return;
    platform::draw_text(x, y, lines[0], platform::Green);
    for (std::size_t i = 1; i < count; ++i) {
        const std::string_view line = lines[i];
        if (!line.empty() && line.front() == '=') {
            const int w = platform::text_width(lines[i - 1]);
            platform::draw_line(x, y + 13, x + w, y + 13, platform::Green, LineShape::Line);
            platform::draw_line(x, y + 15, x + w, y + 15, platform::Green, LineShape::Line);
        } else if (!line.empty()) {
            platform::draw_text(x, y + 14 * static_cast<int>(i), line, platform::White);
        }
    }
}

}  // namespace

void draw_text_page(int x, int y, const std::string_view* entries, int count, int width) {
    if (count <= 0) return;
    if (language_in_force() != "en") {
        const std::vector<std::string> lines = page_lines(entries, count, width);
        draw_page_lines(x, y, lines.data(), lines.size());
        return;
    }
    // English as written, its hand-made breaks split in place: a page drawn every frame (the
    // challenges) allocates nothing.
    std::array<std::string_view, 24> lines;
    std::size_t n = 0;
    for (int i = 0; i < count; ++i)
        for_each_line(entries[i], [&lines, &n](std::string_view line) {
            if (n < lines.size()) lines[n++] = line;
        });
    draw_page_lines(x, y, lines.data(), n);
}

void draw_click_to_continue(int x, int y) {
    // TRANSLATORS: under every panel's text: fits 320 px.
    platform::draw_text(x, y, tr("Click to continue!"), platform::Amber);
}

void wait_for_click() {
    // A page drawn straight onto the screen shows at the first pause below.
    platform::empty_key_buffer();
    platform::EdgeLatch mouse_latch, space_latch, enter_latch;
    bool done = false;
    while (!done) {
        const platform::MouseState mouse = platform::get_mouse();
        if (platform::pointer_in_window(mouse) &&
            platform::poll_edge(mouse_latch, (mouse.buttons & 1) != 0) == platform::Edge::Release)
            done = true;
        // The release, not the press, ends the wait: a held key must not run on into the next screen.
        if (platform::poll_edge(space_latch, platform::key_down(platform::scan::Space)) == platform::Edge::Release)
            done = true;
        if (platform::poll_edge(enter_latch, platform::key_down(platform::scan::Enter)) == platform::Edge::Release)
            done = true;
        frame_pause(done);
    }
    platform::empty_key_buffer();
}

// A dialog's message: one line in English as given; in another language wrapped to the width,
// the lines centred on the English line's row.
void draw_message(int x, int y, int width, std::string_view message) {
    if (language_in_force() == "en") {
        platform::draw_text(x, y, message, platform::White);
        return;
    }
    const std::vector<std::string> lines = wrap_text(message, width);
    const int top = y - 8 * (static_cast<int>(lines.size()) - 1);
    for (std::size_t i = 0; i < lines.size(); ++i)
        platform::draw_text(x, top + 16 * static_cast<int>(i), lines[i], platform::White);
}

void show_attention(std::string_view message) {
    // TRANSLATORS: a panel's title: fits 332 px.
    draw_panel(150, 112, 340, 128, tr("Attention!"));
    draw_message(166, 176, 308, message);
    draw_click_to_continue(166, 208);
    say_lines({tr("Attention!"), message});
    wait_for_click();
}

void draw_mark(int x, int y, bool right, platform::Colour colour) {
    for (int d = 0; d < 2; ++d) {
        if (right) {
            platform::draw_line(x + d, y + 6, x + 4 + d, y + 11, colour, platform::LineShape::Line);
            platform::draw_line(x + 4 + d, y + 11, x + 10 + d, y, colour, platform::LineShape::Line);
        } else {
            platform::draw_line(x + d, y, x + 10 + d, y + 11, colour, platform::LineShape::Line);
            platform::draw_line(x + 10 + d, y, x + d, y + 11, colour, platform::LineShape::Line);
        }
    }
}

int confirm(std::string_view message) {
    enum { Yes = 0, No = 1, None = -1 };
    // TRANSLATORS: the buttons of a question: each fits 56 px (7 letters); Y and N stay the keys.
    const std::array<Button, 2> buttons = {make_button(216, 184, 64, 32, tr("Yes")),
                                           make_button(424 - 64, 184, 64, 32, tr("No"))};
    int selection = No;
    int hovered = Yes;  // as if the pointer were on "Yes": resting there at open selects nothing
    platform::EdgeLatch right, left, yes_key, no_key, space, enter, mouse_latch;
    bool close = false;
    // TRANSLATORS: spoken, not drawn: said after a question's message.
    say_lines({message, tr("Yes or no?")});
    while (!close) {
        const platform::MouseState mouse = platform::get_mouse();
        platform::lock_screen();
        // TRANSLATORS: a panel's title: fits 232 px.
        draw_panel(200, 128, 240, 96, tr("Confirmation"));
        draw_message(216, 160, 208, message);

        // The selection follows the pointer only when it enters a different button.
        const int previous = hovered;
        hovered = None;
        for (int i = 0; i < 2; ++i) {
            if (pointer_inside(buttons[i], mouse.x, mouse.y)) hovered = i;
        }
        if (hovered != None && hovered != previous) selection = hovered;

        for (int i = 0; i < 2; ++i) {
            const Button& b = buttons[i];
            draw_button(b.x, b.y, b.width, b.height, button_label(b), ButtonStyle::Enabled, i == selection ? 1 : 0, 0);
        }

        using namespace platform::scan;
        if (platform::poll_edge(right, platform::key_down(Right)) == platform::Edge::Press) selection = No;
        if (platform::poll_edge(left, platform::key_down(Left)) == platform::Edge::Press) selection = Yes;
        if (platform::poll_edge(yes_key, platform::key_down(Y)) == platform::Edge::Press) {
            selection = Yes;
            close = true;
        }
        if (platform::poll_edge(no_key, platform::key_down(N)) == platform::Edge::Press) {
            selection = No;
            close = true;
        }
        if (platform::poll_edge(space, platform::key_down(Space)) == platform::Edge::Release) close = true;
        if (platform::poll_edge(enter, platform::key_down(Enter)) == platform::Edge::Release) close = true;

        if (platform::pointer_in_window(mouse) &&
            platform::poll_edge(mouse_latch, (mouse.buttons & 1) != 0) == platform::Edge::Release && hovered != None) {
            close = true;
        }
        platform::unlock_screen();
        frame_pause(close);
    }
    platform::empty_key_buffer();
    return selection == Yes ? 1 : 0;
}

std::string_view write_number(char* buffer, int value) {
    const auto result = std::to_chars(buffer, buffer + 12, value);
    return std::string_view(buffer, std::size_t(result.ptr - buffer));
}

}  // namespace ui
