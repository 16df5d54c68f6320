// Guided play's additions to the play screen: counters as numbers, the die, short messages
// and the burst where an invader fell.
#include "ui/guided.hpp"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstring>
#include <string>
#include <vector>

#include "formats/font_8x16.hpp"
#include "formats/utf8.hpp"
#include "platform/colours.hpp"
#include "platform/graphics.hpp"
#include "ui/language.hpp"
#include "ui/text_fit.hpp"
#include "ui/read_aloud.hpp"
#include "ui/widgets.hpp"

namespace ui {
namespace {

using platform::LineShape;

// The inside of the status area, left of the upgrade icons' column.
constexpr int StatusRight = 596;
constexpr int MapRows = 352;
constexpr int CellSize = 32;

struct Overlays {
    int roll = 0;
    int roll_left = 0;
    std::array<char, 48> message{};
    int message_length = 0;
    int message_left = 0;
    std::array<char, 48> next{};  // waiting for the message up now to have been read
    int next_length = 0;
    int burst_area = -1;
    int burst_col = 0;
    int burst_row = 0;
    int burst_left = 0;
    int lowered_area = -1;
    std::array<std::uint32_t, 16> lowered{};
    int lowered_left = 0;
};
Overlays Showing;

// Twelve directions of the burst's sparks, sixteenths of a pixel per pixel of radius.
constexpr std::array<std::array<int, 2>, 12> SparkDirections = {{
    {16, 0},
    {14, 8},
    {8, 14},
    {0, 16},
    {-8, 14},
    {-14, 8},
    {-16, 0},
    {-14, -8},
    {-8, -14},
    {0, -16},
    {8, -14},
    {14, -8},
}};

void put_block(int x, int y, int size, platform::Colour colour) {
    platform::draw_line(x, y, x + size - 1, y + size - 1, colour, LineShape::FilledBox);
}

// The built-in font's glyph drawn `scale` times as large.
void draw_big_glyph(int x, int y, unsigned char code, int scale, platform::Colour colour) {
    const std::uint8_t* glyph = formats::Font8x16[code];
    for (int row = 0; row < formats::GlyphHeight; ++row)
        for (int column = 0; column < formats::GlyphWidth; ++column)
            if (glyph[row] & (0x80u >> column)) put_block(x + scale * column, y + scale * row, scale, colour);
}

// A die seen face on, light from the top left, its number large in the middle.
void draw_die(int x, int y, int size, int value) {
    put_block(x, y, size, platform::White);
    platform::draw_line(x, y, x + size - 1, y, platform::DieLight, LineShape::Line);
    platform::draw_line(x, y, x, y + size - 1, platform::DieLight, LineShape::Line);
    platform::draw_line(x + 1, y + size - 1, x + size - 1, y + size - 1, platform::DieShade, LineShape::Line);
    platform::draw_line(x + size - 1, y + 1, x + size - 1, y + size - 1, platform::DieShade, LineShape::Line);
    platform::draw_line(x + 2, y + size, x + size, y + size, platform::DieInk, LineShape::Line);
    platform::draw_line(x + size, y + 2, x + size, y + size, platform::DieInk, LineShape::Line);
    for (int corner = 0; corner < 4; ++corner)  // rounded corners
        platform::set_pixel(x + (corner & 1) * (size - 1), y + (corner >> 1) * (size - 1), platform::DieInk);
    char digits[12];
    const std::string_view text = write_number(digits, value);
    const int scale = 2;
    const int width = int(text.size()) * formats::GlyphWidth * scale;
    const int left = x + (size - width) / 2;
    const int top = y + (size - formats::GlyphHeight * scale) / 2;
    for (std::size_t i = 0; i < text.size(); ++i)
        draw_big_glyph(left + int(i) * formats::GlyphWidth * scale, top, static_cast<unsigned char>(text[i]), scale,
                       platform::DieInk);
}

void draw_roll_panel(int value) {
    constexpr int X = 504, Y = 262, Width = 128, Height = 82;
    // TRANSLATORS: guided play's roll panel's title: fits 120 px.
    draw_panel(X, Y, Width, Height, tr("Dice roll"));
    draw_die(X + 10, Y + 24, 48, value);
    // TRANSLATORS: beside the die, "action" over "points": wrapped to 56 px, 3 lines (7 letters each).
    std::string_view words = trn("action\npoint", "action\npoints", value);
    if (language_in_force() != "en") {
        const std::vector<std::string> lines = wrap_text(words, 56);
        for (std::size_t row = 0; row < lines.size() && row < 3; ++row)
            platform::draw_text(X + 68, Y + 32 + 16 * static_cast<int>(row), lines[row], platform::White);
        return;
    }
    int row = 0;
    for_each_line(words, [&row](std::string_view line) {
        if (row < 2) platform::draw_text(X + 68, Y + 32 + 16 * row, line, platform::White);
        ++row;
    });
}

void draw_burst(int area, int view_x, int view_y) {
    if (Showing.burst_area != area) return;
    const int col = Showing.burst_col - view_x, row = Showing.burst_row - view_y;
    if (col < 0 || col >= 20 || row < 0 || row >= 11) return;
    const int cx = CellSize * col + CellSize / 2, cy = CellSize * row + CellSize / 2;
    const int age = BurstFrames - Showing.burst_left;
    const int radius = 3 + age * 20 / BurstFrames;
    for (const auto& d : SparkDirections) {
        const int x = cx + d[0] * radius / 16, y = cy + d[1] * radius / 16;
        const int inner_x = cx + d[0] * (radius / 2) / 16, inner_y = cy + d[1] * (radius / 2) / 16;
        if (y < MapRows - 2) put_block(x - 1, y - 1, 3, age < BurstFrames / 2 ? platform::Amber : platform::Red);
        if (inner_y < MapRows - 2) put_block(inner_x, inner_y, 2, platform::White);
    }
}

}  // namespace

void draw_counter_number(int x, int y, int value, int maximum, CounterWords words) {
    std::array<char, 40> text{};
    char* end = text.data();
    end = std::to_chars(end, text.data() + 12, value).ptr;
    if (words == CounterWords::OfMaximum) {
        std::memcpy(end, " of ", 4);
        end = std::to_chars(end + 4, end + 16, maximum).ptr;
    } else if (words == CounterWords::Left) {
        std::memcpy(end, " left", 5);
        end += 5;
    }
    std::string_view line(text.data(), std::size_t(end - text.data()));
    std::string translated;
    if (words != CounterWords::Number && language_in_force() != "en") {
        translated = words == CounterWords::OfMaximum
                         // TRANSLATORS: guided play's counters, right of the squares: "3 of 12", "5 left"; fit 120 px.
                         ? fill(tr("{value} of {maximum}"), {{"value", std::to_string(value)},
                                                             {"maximum", std::to_string(maximum)}})
                         : fill(trn("{count} left", "{count} left", value), {{"count", std::to_string(value)}});
        line = translated;
    }
    const int width = platform::text_width(line);
    const int after_squares = x + 16 * std::max(maximum, 0) + 6;
    const int left = std::min(after_squares, StatusRight - width);
    // Squares running under the words give way to them: the number says how many there are.
    if (left < after_squares)
        platform::draw_line(left - 6, y, StatusRight, y + 14, platform::Black, LineShape::FilledBox);
    platform::draw_text(left, y + 1, line, platform::Amber);
}

void show_roll(int points) {
    Showing.roll = points;
    Showing.roll_left = RollShowFrames;
}

void show_message(std::string_view text) {
    const std::size_t length = formats::fit_bytes(text, Showing.message.size()).size();
    std::copy_n(text.begin(), length, Showing.message.begin());
    Showing.message_length = int(length);
    Showing.message_left = MessageFrames;
    Showing.next_length = 0;
    say(text);
}

void show_message_after(std::string_view text) {
    if (MessageFrames - Showing.message_left >= MessageReadFrames || Showing.message_left == 0) {
        show_message(text);
        return;
    }
    const std::size_t length = formats::fit_bytes(text, Showing.next.size()).size();
    std::copy_n(text.begin(), length, Showing.next.begin());
    Showing.next_length = int(length);
}

void show_burst(int area, int col, int row) {
    Showing.burst_area = area;
    Showing.burst_col = col;
    Showing.burst_row = row;
    Showing.burst_left = BurstFrames;
}

void draw_notice(std::string_view text) {
    const int width = platform::text_width(text) + 24;
    const int x = (platform::ScreenWidth - width) / 2;
    draw_shaded_box(x, 6, width, 26, "");
    platform::draw_text(x + 12, 11, text, platform::White);
}

void show_lowered(int area, const std::array<std::uint32_t, 16>& rows) {
    Showing.lowered_area = area;
    Showing.lowered = rows;
    Showing.lowered_left = LoweredFrames;
}

int lowered_frames_left() { return Showing.lowered_left; }

namespace {

// Two thirds of the time on: an amber frame two pixels wide inside each lowered cell in view.
void draw_lowered(int area, int view_x, int view_y) {
    if (Showing.lowered_area != area || Showing.lowered_left % 30 >= 20) return;
    for (int row = 0; row < 11; ++row)
        for (int col = 0; col < 20; ++col) {
            const int c = col + view_x, r = row + view_y;
            if (r < 0 || r >= 16 || c < 0 || c >= 32 || !(Showing.lowered[std::size_t(r)] >> c & 1u)) continue;
            const int x = CellSize * col, y = CellSize * row;
            platform::draw_line(x + 1, y + 1, x + 30, y + 30, platform::Amber, LineShape::Box);
            platform::draw_line(x + 2, y + 2, x + 29, y + 29, platform::Amber, LineShape::Box);
        }
}

}  // namespace

void draw_guided_overlays(int area, int view_x, int view_y) {
    if (Showing.lowered_left > 0) {
        draw_lowered(area, view_x, view_y);
        --Showing.lowered_left;
    }
    if (Showing.burst_left > 0) {
        draw_burst(area, view_x, view_y);
        --Showing.burst_left;
    }
    if (Showing.roll_left > 0) {
        draw_roll_panel(Showing.roll);
        --Showing.roll_left;
    }
    if (Showing.next_length > 0 && MessageFrames - Showing.message_left >= MessageReadFrames)
        show_message(std::string_view(Showing.next.data(), std::size_t(Showing.next_length)));
    if (Showing.message_left > 0) {
        draw_notice(message_text());
        --Showing.message_left;
    }
}

int roll_frames_left() { return Showing.roll_left; }
int message_frames_left() { return Showing.message_left; }
int burst_frames_left() { return Showing.burst_left; }
std::string_view message_text() {
    return std::string_view(Showing.message.data(), std::size_t(Showing.message_length));
}

void reset_guided_overlays() { Showing = Overlays{}; }

}  // namespace ui
