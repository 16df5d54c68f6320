// The rules every challenge shares: making and judging arithmetic questions, the typed answer,
// Enter's arm-then-release latch, and the look of the challenge screens.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "challenges/question_rules.hpp"
#include "platform/graphics.hpp"
#include "platform/input_edges.hpp"

namespace actors {
struct Enemy;
}

namespace challenges {

enum class QuestionOperator : std::int32_t { Add = 0, Subtract = 1, Multiply = 2, Divide = 3 };

// 0, 1 or 2: chooses the operand ranges of a duel question.
using QuestionLevel = std::int32_t;

// The built-in font's code page 437 glyph for the division sign.
inline constexpr char DivisionSign = char(246);

struct ArithmeticQuestion {
    QuestionOperator op = QuestionOperator::Add;
    std::int32_t left = 0;
    std::int32_t right = 0;
    std::int32_t result = 0;
    std::string text;  // duel: "7 + 5"; terminal: "12 ? 3 = 4"
};

// The standard operand ranges. The README's table of difficulties is made from these.
// Per level: the range of Add and Subtract, then the range of Multiply.
inline constexpr OperandRange DuelRanges[3][2] = {
    {{1, 12}, {1, 12}},
    {{12, 35}, {6, 20}},
    {{10, 109}, {10, 33}},
};
inline constexpr OperandRange TerminalRange = {1, 12};
// Division at every level and on terminals: divisor, then a whole quotient.
inline constexpr OperandRange DivisorRange = {1, 6};
inline constexpr OperandRange QuotientRange = {1, 12};

// The challenge panel of the duels and the terminal puzzle.
inline constexpr int PanelX = 144;
inline constexpr int PanelY = 56;
inline constexpr int PanelWidth = 352;
inline constexpr int PanelHeight = 240;

// The operator as written in a duel question (" + ", " - ", " x ", " ÷ ").
std::string_view duel_operator_text(QuestionOperator op);
// The operator as written on a terminal symbol button ("+", "-", "x", "÷").
std::string_view symbol_text(QuestionOperator op);

// Easy gives 0 and Hard 2 whatever the enemy; Normal gives the enemy's kind. The game flow
// owns Difficulty (0 Easy, 1 Normal, 2 Hard) and passes it in.
QuestionLevel question_level_for(const actors::Enemy& enemy, std::int32_t difficulty);

// Draws from platform::random_unit in the rules' order: operator, then the operands. Under the
// default rules these are the standard game's draws, one for one.
ArithmeticQuestion make_duel_question(QuestionLevel level, const QuestionRules& rules = {});
ArithmeticQuestion make_terminal_question(const QuestionRules& rules = {});
// The duel's text of a question ("7 + 5") and the terminal's ("12 ? 3 = 4").
std::string duel_question_text(const ArithmeticQuestion& q);
std::string terminal_question_text(const ArithmeticQuestion& q);

// Edits the typed answer with one key as read_key gives it: digits append, Backspace (8)
// removes the last digit, every other key is ignored.
void apply_answer_key(std::string& typed, std::string_view key);
// The typed digits read as a decimal number ("" reads 0) equal the result. Never overflows:
// an answer too long to be any 32-bit result is simply wrong.
bool typed_answer_is_right(std::string_view typed, std::int32_t result);
// Whether left op right = result holds; division is exact.
bool equation_holds(QuestionOperator op, std::int32_t left, std::int32_t right, std::int32_t result);

// Ends a typed entry: a frame that sees Enter held arms it, the first later frame that sees
// it up ends it. Polls key_down once per call; true on the ending frame.
bool enter_released(platform::EdgeLatch& latch);

// A press or release edge of one input, polled once per frame.

// The titled text block, drawn by ui::draw_text_page (green heading, its double rule, white
// lines 14 pixels apart); leaves the colour of the last line current, as the challenge screens
// always have.
void draw_text_block(int x, int y, const std::string_view* lines, int count, int width);

// The question as the pupil's school writes it, into out: the question's own text in English;
// in another language its numbers around that language's sign for the operation (its
// catalogue's "multiplication sign" and the others). The keys a pupil types stay the same.
void shown_question(const ArithmeticQuestion& q, std::string& out);
// " + ", " - ", " x " or the division sign, spaced, in the language in force.
std::string_view shown_operator(QuestionOperator op);

// Lines of a challenge panel from (x, y), `step` pixels apart: in English as written (each '\n'
// a new line); in another language translated and wrapped to `width` pixels, at most
// `max_lines` of them.
void draw_panel_lines(int x, int y, int step, std::string_view english, int width, int max_lines,
                      platform::Colour colour);

// The challenge panel at (144, 56), 352 x 240, with its title.
void draw_challenge_panel(std::string_view title);

// Text drawn at (x, y) in the built-in font, cut at the right edge of the screen.
void draw_clipped_text(int x, int y, std::string_view text, platform::Colour colour);

}  // namespace challenges
