// The terminal access puzzle: four missing-operator equations answered with symbol buttons.
#include "challenges/terminal_puzzle.hpp"

#include <algorithm>
#include <array>
#include <string>
#include <string_view>

#include "challenges/question_source.hpp"
#include "challenges/questions.hpp"
#include "formats/text_mark.hpp"
#include "formats/utf8.hpp"
#include "platform/colours.hpp"
#include "platform/graphics.hpp"
#include "platform/input.hpp"
#include "platform/sound.hpp"
#include "platform/sound_effects.hpp"
#include "ui/choices.hpp"
#include "ui/language.hpp"
#include "ui/text_fit.hpp"
#include "ui/widgets.hpp"

namespace challenges {

using formats::N_;
namespace {

constexpr std::string_view TextBlock[11] = {
    // TRANSLATORS: the terminal's heading: fits 328 px.
    N_("Terminal Access"),
    "===============",
    // TRANSLATORS: the terminal's instructions: wrapped to 328 px, 3 lines (the questions follow).
    N_("To access this terminal, click on the\nmissing symbol for each question."),
    "",
    "",
    "",
    "",
    "",
    "",
    "",
    "",
};

// Button n starts at 160 + 48 * n, so at 160, 208, 256 and 304 with gaps of 16 pixels. The index n
// is also the value of the QuestionOperator it stands for.
constexpr int ButtonX = 160;
constexpr int ButtonStep = 48;
constexpr int ButtonY = 256;
constexpr int ButtonSize = 32;
constexpr int QuestionX = 176;
constexpr int QuestionY = 152;

// The questions' first row: under the instructions, moved down a little when a translation of
// them takes a third line.
int question_y() {
    if (ui::language_in_force() == "en") return QuestionY;
    return ui::wrap_text(ui::tr(TextBlock[2]), 328).size() > 2 ? QuestionY + 8 : QuestionY;
}

struct Terminal {
    std::array<ArithmeticQuestion, TerminalQuestions> questions;
    std::array<AnswerState, TerminalQuestions> states{};
    std::array<int, TerminalQuestions> chosen{};  // the symbol entered for each question
    int selection = 0;
    int current = 0;
    int right_count = 0;
    int hovered = -1;
    bool guided = false;  // the last screen writes the symbol chosen and the right sum
    bool marks = false;   // a tick or a cross before each answered question
    int question_y = QuestionY;  // the questions' first row, worked out once a puzzle
};

// Needs current below TerminalQuestions; the loop checks that and submits at most once per frame.
// Each question gets a single try, as current moves on after a wrong answer too.
void submit(Terminal& t) {
    ArithmeticQuestion& q = t.questions[t.current];
    t.states[t.current] = AnswerState::Wrong;
    t.chosen[t.current] = t.selection;
    // The equation itself is tested, not the operator it was made with, so every symbol that fits
    // counts: 2 ? 2 = 4 accepts both + and x.
    const bool right = equation_holds(static_cast<QuestionOperator>(t.selection), q.left, q.right, q.result);
    if (right) {
        t.states[t.current] = AnswerState::Right;
        ++t.right_count;
    }
    tell_answer({QuestionPlace::Terminal, &q, symbol_text(static_cast<QuestionOperator>(t.selection)), right});
    platform::play_sound(platform::SoundEffect::Toggle);
    ++t.current;
}

// The panel and the text block under everything else.
void draw_frame() {
    // TRANSLATORS: a panel's title: fits 344 px.
    draw_challenge_panel(ui::tr("Connecting..."));
    draw_text_block(160, 82, TextBlock, 11, 328);
}

// In another language than English, the sign of that language's schools (" · " for times).
std::string_view shown_with_symbol(std::string_view text, int symbol, std::array<char, 48>& out) {
    const std::size_t mark = text.find(" ? ");
    const std::string_view sign =
        symbol < 0 || symbol > 3 ? std::string_view(" ? ") : shown_operator(static_cast<QuestionOperator>(symbol));
    std::string shown(text.substr(0, mark));
    if (mark != std::string_view::npos) shown.append(sign).append(text.substr(mark + 3));
    const std::size_t n = std::min(shown.size(), out.size());
    std::copy_n(shown.begin(), n, out.begin());
    return std::string_view(out.data(), n);
}

// "12 ? 3 = 4" with the symbol in place of the "?".
std::string_view with_symbol(std::string_view text, int symbol, std::array<char, 48>& out) {
    if (ui::language_in_force() != "en") return shown_with_symbol(text, symbol, out);
    const std::size_t n = formats::fit_bytes(text, out.size()).size();
    std::copy_n(text.begin(), n, out.begin());
    const std::string_view sign = symbol_text(static_cast<QuestionOperator>(symbol));
    for (std::size_t i = 0; i < n; ++i)
        if (out[i] == '?' && !sign.empty()) out[i] = sign[0];
    return std::string_view(out.data(), n);
}

// The first symbol that makes the equation true.
int right_symbol(const ArithmeticQuestion& q) {
    // Tried in the order +, -, x, division, so the symbol shown may differ from the one the
    // question was made with: 2 ? 2 = 4 shows +.
    for (int n = 0; n < 4; ++n)
        if (equation_holds(static_cast<QuestionOperator>(n), q.left, q.right, q.result)) return n;
    return static_cast<int>(q.op);
}

// Guided play: an answered question shows the symbol entered, and a wrong one the right
// equation after it in green.
void draw_answered(const Terminal& t, int i, platform::Colour colour) {
    const ArithmeticQuestion& q = t.questions[i];
    std::array<char, 48> chosen{}, right{};
    const std::string_view entered = with_symbol(q.text, t.chosen[i], chosen);
    draw_clipped_text(QuestionX, t.question_y + 16 * i, entered, colour);
    if (t.states[i] != AnswerState::Wrong) return;
    const int x = QuestionX + platform::text_width(entered);
    draw_clipped_text(x, t.question_y + 16 * i, " \x1A ", platform::Green);
    draw_clipped_text(x + 24, t.question_y + 16 * i, with_symbol(q.text, right_symbol(q), right), platform::Green);
}

// The four questions; the current one marked when marking.
void draw_questions(const Terminal& t, bool mark_current) {
    for (int i = 0; i < TerminalQuestions; ++i) {
        platform::Colour colour = platform::White;
        if (t.states[i] == AnswerState::Right) colour = platform::Green;
        else if (t.states[i] == AnswerState::Wrong) colour = platform::Red;
        else if (i != t.current) colour = platform::Grey;
        if (t.marks && t.states[i] != AnswerState::Waiting)
            ui::draw_mark(QuestionX - 16, t.question_y + 16 * i + 2, t.states[i] == AnswerState::Right, colour);
        if (t.guided && t.states[i] != AnswerState::Waiting) {
            draw_answered(t, i, colour);
            continue;
        }
        std::string text = t.questions[i].text;
        if (mark_current && i == t.current) text = ">> " + text;
        draw_clipped_text(QuestionX, t.question_y + 16 * i, text, colour);
    }
}

void draw_buttons(Terminal& t, const platform::MouseState& mouse) {
    const int previous = t.hovered;
    t.hovered = -1;
    for (int n = 0; n < 4; ++n) {
        const int x = ButtonX + ButtonStep * n;
        if (x < mouse.x && mouse.x < x + ButtonSize && ButtonY < mouse.y && mouse.y < ButtonY + ButtonSize)
            t.hovered = n;
    }
    // Entering a button selects it once; the arrows may then move the selection away.
    if (t.hovered != -1 && t.hovered != previous) t.selection = t.hovered;
    const bool english = ui::language_in_force() == "en";
    for (int n = 0; n < 4; ++n) {
        // The sign of the pupil's school, without the spaces around it.
        std::string_view sign = english ? symbol_text(static_cast<QuestionOperator>(n))
                                        : shown_operator(static_cast<QuestionOperator>(n));
        while (!english && sign.size() > 1 && sign.front() == ' ') sign.remove_prefix(1);
        while (!english && sign.size() > 1 && sign.back() == ' ') sign.remove_suffix(1);
        ui::draw_button(ButtonX + ButtonStep * n, ButtonY, ButtonSize, ButtonSize, sign, ui::ButtonStyle::Enabled,
                        n == t.selection ? 1 : 0, 0);
    }
}

}  // namespace

std::int32_t terminal_access_puzzle(const ui::Choices& choices) {
    Terminal t;
    t.question_y = question_y();
    t.guided = choices.guided;
    t.marks = choices.marks;
    for (auto& q : t.questions) q = ask_terminal_question();
    platform::EdgeLatch mouse_latch, left, right, space, enter;

    while (t.current < TerminalQuestions) {
        platform::FSOUND_Update();
        bool submitting = false;
        const platform::MouseState mouse = platform::get_mouse();
        const bool mouse_seen = platform::pointer_in_window(mouse);
        // The release counts for the button the pointer was over in the previous frame.
        if (mouse_seen && platform::released(mouse_latch, (mouse.buttons & 1) != 0) && t.hovered != -1) {
            t.selection = t.hovered;
            submitting = true;
        }
        if (platform::pressed(left, platform::key_down(platform::scan::Left))) {
            t.selection = (t.selection + 3) % 4;
            platform::play_sound(platform::SoundEffect::Click);
        }
        if (platform::pressed(right, platform::key_down(platform::scan::Right))) {
            t.selection = (t.selection + 1) % 4;
            platform::play_sound(platform::SoundEffect::Click);
        }
        // Both latches are polled every frame, so one frame's Space and Enter submit once.
        const bool space_up = platform::released(space, platform::key_down(platform::scan::Space));
        const bool enter_up = platform::released(enter, platform::key_down(platform::scan::Enter));
        if (space_up || enter_up) submitting = true;
        if (submitting) submit(t);

        platform::lock_screen();
        draw_frame();
        draw_buttons(t, mouse);
        draw_questions(t, true);
        platform::unlock_screen();
        platform::sleep_ms(10, platform::SleepKind::Hard);
    }

    const bool granted = t.right_count == TerminalQuestions;
    platform::lock_screen();
    draw_frame();
    draw_questions(t, false);
    // TRANSLATORS: fits 328 px.
    if (granted) draw_clipped_text(160, 232, ui::tr("Terminal access GRANTED!"), platform::Green);
    else draw_clipped_text(160, 232, ui::tr("Terminal access DENIED."), platform::Red);
    // TRANSLATORS: a wide button: fits 312 px.
    ui::draw_button(160, 256, 320, 32, ui::tr("Continue..."), ui::ButtonStyle::Enabled, 1, 0);
    platform::unlock_screen();
    ui::wait_for_click();
    return granted ? 1 : 0;
}

}  // namespace challenges
