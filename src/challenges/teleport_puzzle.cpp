// The teleport activation puzzle: highlight the named fraction of a 4 x 4 grid, then connect.
#include "challenges/teleport_puzzle.hpp"

#include <array>
#include <charconv>
#include <cmath>
#include <string>
#include <string_view>

#include "challenges/question_source.hpp"
#include "challenges/questions.hpp"
#include "formats/text_mark.hpp"
#include "platform/colours.hpp"
#include "platform/graphics.hpp"
#include "platform/input.hpp"
#include "platform/sound.hpp"
#include "platform/sound_effects.hpp"
#include "ui/choices.hpp"
#include "ui/language.hpp"
#include "ui/widgets.hpp"

namespace challenges {
namespace {

constexpr int Squares = 16;
constexpr int GridX = 256;
constexpr int GridY = 120;
constexpr int SquareSize = 32;
// Negative like the -1 for nothing, so hovered >= 0 is enough to know that it is a square and may
// index selected.
constexpr int HoverConnect = -2;
constexpr int TextX = 152;

// The cursor and the hovered square are kept apart so that the arrow keys can move the cursor
// while the pointer rests elsewhere. The cursor stays within 0 to 15, as it is used as an index
// without a check.
struct Grid {
    std::array<bool, Squares> selected{};
    int cursor = 0;
    int hovered = -1;
};

int selected_count(const Grid& g) {
    int n = 0;
    for (bool s : g.selected) n += s ? 1 : 0;
    return n;
}

std::string target_line(const FractionTarget& target) {
    // TRANSLATORS: follows "To teleport, highlight the following amount"; {label} is "(half)" or
    // another of the fraction's names, or nothing. Fits 328 px.
    return ui::fill(ui::tr("of squares : {numerator} / {denominator} {label}"),
                    {{"numerator", std::to_string(target.numerator)},
                     {"denominator", std::to_string(target.denominator)},
                     {"label", target.label.empty() ? target.label : ui::tr(target.label)}});
}

// The text block; the target line is made once per puzzle, not once per frame. Guided play
// fills the first empty line after it (the second would run into the grid).
void draw_block(std::string_view target_line, std::string_view guided_line = {}) {
    // TRANSLATORS: the teleporter's page: the heading fits 336 px; "To teleport..." fits 336 px
    // and the line after it begins "of squares : 1 / 2".
    const std::string_view lines[6] = {
        // TRANSLATORS: the teleporter's heading and its first line: fit 344 px.
        ui::tr("Teleport Activation"), "===================", ui::tr("To teleport, highlight the following amount"),
        target_line,           guided_line,           "",
    };
    draw_text_block(TextX, 42, lines, 6, 336);
}

// Squares are numbered row by row from 0: square 6 is in column 2 of row 1, at x = 256 + 64 = 320
// and y = 120 + 32 = 152.
int square_x(int i) { return GridX + SquareSize * (i % 4); }
int square_y(int i) { return GridY + SquareSize * (i / 4); }

// fill: the colour of a selected square; cursor: the square outlined amber, or -1.
void draw_grid(const Grid& g, platform::Colour fill, int cursor) {
    for (int i = 0; i < Squares; ++i) {
        const int x = square_x(i), y = square_y(i);
        // The fill goes down before the outline, which would otherwise be painted over. The far
        // corner is + 31 because both ends are drawn, so neighbouring 32-pixel squares do not
        // overlap.
        if (g.selected[i]) platform::draw_line(x, y, x + 31, y + 31, fill, platform::LineShape::FilledBox);
        platform::draw_line(x, y, x + 31, y + 31, i == cursor ? platform::Amber : platform::FrameRed,
                            platform::LineShape::Box);
    }
}

// Each lit square of the result marked in black: a tick when access is granted, a cross when not.
void draw_grid_marks(const Grid& g, bool granted) {
    for (int i = 0; i < Squares; ++i)
        if (g.selected[i]) ui::draw_mark(square_x(i) + 10, square_y(i) + 10, granted, platform::Black);
}

// Finds what the pointer is over; entering a different square moves the cursor there.
void find_hover(Grid& g, const platform::MouseState& mouse) {
    // Kept to tell entering a square from resting on it. Without it a still pointer would pull the
    // cursor back each frame after an arrow key.
    const int previous = g.hovered;
    g.hovered = -1;
    for (int i = 0; i < Squares; ++i) {
        const int x = square_x(i), y = square_y(i);
        // The strict comparisons leave out a square's first row and column of pixels, so at most
        // one square can match.
        if (x < mouse.x && mouse.x < x + SquareSize && y < mouse.y && mouse.y < y + SquareSize) g.hovered = i;
    }
    if (g.hovered >= 0 && g.hovered != previous) g.cursor = g.hovered;
    // These limits are the rectangle of the Connect button drawn in teleport_activation_puzzle,
    // 152 + 336 = 488 and 296 + 32 = 328; change both together. The cursor stays where it was.
    if (152 < mouse.x && mouse.x < 488 && 296 < mouse.y && mouse.y < 328) g.hovered = HoverConnect;
}

void toggle(Grid& g, int square) {
    g.selected[square] = !g.selected[square];
    platform::play_sound(platform::SoundEffect::Toggle);
}

// Guided play's column right of the grid: how many squares to light, and how many are lit.
void draw_wanted_and_lit(int wanted, int lit, platform::Colour lit_colour) {
    char digits[12];
    const int x = GridX + 4 * SquareSize + 12;
    // TRANSLATORS: guided play's column beside the grid: "Light up", then "8 of 16", then "Lit: 3";
    // each fits 104 px.
    draw_clipped_text(x, GridY + 8, ui::tr("Light up"), platform::White);
    const std::string_view number = ui::write_number(digits, wanted);
    draw_clipped_text(x, GridY + 24, number, platform::Amber);
    draw_clipped_text(x + platform::text_width(number), GridY + 24, ui::tr(" of 16"), platform::White);
    const std::string_view lit_label = ui::tr("Lit:");
    draw_clipped_text(x, GridY + 56, lit_label, platform::White);
    draw_clipped_text(x + std::max(40, platform::text_width(lit_label) + 8), GridY + 56,
                      ui::write_number(digits, lit), lit_colour);
}

}  // namespace

std::string fraction_words(const FractionTarget& t) {
    const std::string n = std::to_string(t.numerator), d = std::to_string(t.denominator);
    const std::string r = std::to_string(t.required);
    // TRANSLATORS: guided play's line explaining the fraction: fits 336 px.
    if (t.denominator == 1) return std::string(ui::tr("1 / 1 is the whole grid: all 16 squares."));
    if (t.denominator == Squares) return ui::fill(ui::tr("{n} / 16 is {n} of the 16 squares."), {{"n", n}});
    if (t.label == "(half)") return std::string(ui::tr("Half of 16 is 16 / 2 = 8 squares."));
    if (t.label == "(quarter)") return std::string(ui::tr("A quarter of 16 is 16 / 4 = 4 squares."));
    const std::string part = std::to_string(Squares / t.denominator);
    if (t.numerator == 1)
        return ui::fill(ui::tr("1 / {d} of 16 is 16 / {d} = {r} squares."), {{"d", d}, {"r", r}});
    return ui::fill(ui::tr("1 / {d} of 16 = {part}, so {n} / {d} of 16 = {r}."),
                    {{"d", d}, {"part", part}, {"n", n}, {"r", r}});
}

std::string tried_words(const FractionTarget& t, int lit) {
    const int off = t.required - lit;
    // TRANSLATORS: guided play, after a wrong grid: fits 336 px. The count is the squares wanted.
    const std::string_view text =
        off > 0 ? ui::trn("You lit {lit}, but {wanted} was wanted: {off} more!",
                          "You lit {lit}, but {wanted} were wanted: {off} more!", t.required)
                : ui::trn("You lit {lit}, but {wanted} was wanted: {off} fewer!",
                          "You lit {lit}, but {wanted} were wanted: {off} fewer!", t.required);
    return ui::fill(text, {{"lit", std::to_string(lit)},
                           {"wanted", std::to_string(t.required)},
                           {"off", std::to_string(off > 0 ? off : -off)}});
}

FractionTarget fraction_target_for(std::int32_t required) {
    if (required < 1) required = 1;
    if (required > Squares) required = Squares;
    FractionTarget t;
    t.required = required;
    t.numerator = required;
    t.denominator = Squares;
    for (int divisor : {16, 8, 4, 2}) {
        if (t.numerator % divisor == 0) {
            t.numerator /= divisor;
            t.denominator /= divisor;
            break;
        }
    }
    // TRANSLATORS: the fraction's name after "of squares : 1 / 2"; fits 160 px.
    if (t.numerator == 1 && t.denominator == 2) t.label = formats::N_("(half)");
    else if (t.numerator == 1 && t.denominator == 4) t.label = formats::N_("(quarter)");
    else if (t.numerator == 3 && t.denominator == 4) t.label = formats::N_("(three quarters)");
    return t;
}

FractionTarget make_fraction_target(const QuestionRules& rules) {
    int allowed = 0;
    for (int k = 1; k <= FractionSquares; ++k) allowed += (rules.fraction_squares >> (k - 1) & 1) != 0 ? 1 : 0;
    // Rules that allow no count ask for half the grid, 8 squares, and use no random number.
    if (allowed == 0) return fraction_target_for(FractionSquares / 2);
    // All sixteen allowed: the standard draw of 1 + floor(r * 16).
    int pick = static_cast<int>(std::floor(platform::random_unit() * allowed));
    // Guards the rounding, so that the loop below finds its count.
    if (pick >= allowed) pick = allowed - 1;
    for (int k = 1; k <= FractionSquares; ++k) {
        if ((rules.fraction_squares >> (k - 1) & 1) == 0) continue;
        // Counts down over allowed counts only: with 2, 4 and 8 allowed, a pick of 2 returns 8.
        if (pick-- == 0) return fraction_target_for(k);
    }
    return fraction_target_for(FractionSquares);
}

std::int32_t teleport_activation_puzzle(const ui::Choices& choices) {
    const FractionTarget target = ask_fraction_target();
    const std::string target_text = target_line(target);
    const bool guided = choices.guided;
    const std::string words = guided ? fraction_words(target) : std::string();
    Grid g;
    int finished = 0;
    platform::EdgeLatch up, down, left, right, key_a, space, enter, mouse_latch;

    while (finished == 0) {
        platform::FSOUND_Update();
        platform::lock_screen();
        // TRANSLATORS: the teleporter panel's titles fit 360 px; its lines fit 336 px; its buttons 320 px.
        ui::draw_panel(136, 16, 368, 320, ui::tr("Connecting to ship teleporter..."));
        draw_block(target_text, words);
        if (guided) draw_wanted_and_lit(target.required, selected_count(g), platform::Amber);
        draw_panel_lines(TextX, 256, 16, "Press Connect after you have highlighted\nthe correct amount of squares!", 336,
                         2, platform::White);
        const platform::MouseState mouse = platform::get_mouse();
        find_hover(g, mouse);
        draw_grid(g, platform::Amber, g.cursor);
        ui::draw_button(152, 296, 336, 32, ui::tr("Connect..."), ui::ButtonStyle::Enabled, g.hovered == HoverConnect ? 1 : 0,
                        0);
        platform::unlock_screen();

        if (platform::pressed(up, platform::key_down(platform::scan::Up)) && g.cursor - 4 >= 0) g.cursor -= 4;
        if (platform::pressed(right, platform::key_down(platform::scan::Right)) && g.cursor + 1 < Squares)
            g.cursor += 1;
        if (platform::pressed(down, platform::key_down(platform::scan::Down)) && g.cursor + 4 < Squares) g.cursor += 4;
        if (platform::pressed(left, platform::key_down(platform::scan::Left)) && g.cursor > 0) g.cursor -= 1;
        if (platform::pressed(key_a, platform::key_down(platform::scan::A))) {
            const bool all = selected_count(g) == Squares;
            g.selected.fill(!all);
        }
        if (platform::released(space, platform::key_down(platform::scan::Space))) toggle(g, g.cursor);
        if (platform::released(enter, platform::key_down(platform::scan::Enter))) {
            if (ui::confirm(ui::tr("Attempt connection?")) == 1) finished = 2;
        }

        const bool mouse_seen = platform::pointer_in_window(mouse);
        if (mouse_seen && platform::released(mouse_latch, (mouse.buttons & 1) != 0)) {
            if (g.hovered >= 0) {
                g.cursor = g.hovered;
                toggle(g, g.hovered);
            } else if (g.hovered == HoverConnect) {
                finished = 1;  // a click on Connect asks nothing
            }
        }
        platform::sleep_ms(10, platform::SleepKind::Hard);
    }

    const int count = selected_count(g);
    const bool granted = count == target.required;
    {
        ArithmeticQuestion asked;
        asked.op = QuestionOperator::Divide;
        asked.left = target.required;
        asked.right = FractionSquares;
        asked.result = target.required;
        char typed[4];
        const auto end = std::to_chars(typed, typed + sizeof typed, count).ptr;
        tell_answer({QuestionPlace::Teleport, &asked, std::string_view(typed, std::size_t(end - typed)), granted});
    }
    platform::lock_screen();
    if (granted) {
        ui::draw_panel(136, 16, 368, 320, ui::tr("Teleporter link established..."));
        draw_grid(g, platform::Green, -1);
        if (choices.marks) draw_grid_marks(g, true);
        draw_clipped_text(TextX, 256, ui::tr("Teleporter access GRANTED!"), platform::Green);
        draw_clipped_text(TextX, 272,
                          // The English says "squares" for one square too, as the game always has.
                          ui::fill(ui::trn("{count} squares were required.", "{count} squares were required.",
                                           target.required),
                                   {{"count", std::to_string(target.required)}}),
                          platform::Green);
        ui::draw_button(152, 296, 336, 32, ui::tr("Teleport"), ui::ButtonStyle::Enabled, 1, 0);
    } else {
        ui::draw_panel(136, 16, 368, 320, ui::tr("Failed to connect to teleporter..."));
        draw_grid(g, platform::Red, -1);
        if (choices.marks) draw_grid_marks(g, false);
        draw_clipped_text(TextX, 256, ui::tr("Teleporter access DENIED."), platform::Red);
        draw_clipped_text(TextX, 272,
                          ui::fill(ui::trn("{count} squares were required ({selected} selected).",
                                           "{count} squares were required ({selected} selected).", target.required),
                                   {{"count", std::to_string(target.required)}, {"selected", std::to_string(count)}}),
                          platform::Red);
        ui::draw_button(152, 296, 336, 32, ui::tr("Continue..."), ui::ButtonStyle::Enabled, 1, 0);
    }
    if (guided && !granted) {
        draw_block(target_text, tried_words(target, count));
        draw_wanted_and_lit(target.required, count, platform::Red);
    } else {
        draw_block(target_text, words);
        if (guided) draw_wanted_and_lit(target.required, count, platform::Green);
    }
    platform::unlock_screen();
    ui::wait_for_click();
    return granted ? 1 : 0;
}

}  // namespace challenges
