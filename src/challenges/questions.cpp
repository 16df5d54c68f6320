// Making and judging the arithmetic questions, and the shared look of the challenge screens.
#include "challenges/questions.hpp"

#include <cmath>
#include <cstdint>
#include <string>

#include "actors/enemies.hpp"
#include "formats/utf8.hpp"
#include "platform/colours.hpp"
#include "platform/input.hpp"
#include "ui/language.hpp"
#include "ui/text_fit.hpp"
#include "ui/widgets.hpp"

namespace challenges {
namespace {

// A uniform whole number from a to b inclusive.
std::int32_t draw_between(std::int32_t a, std::int32_t b) {
    return a + static_cast<std::int32_t>(std::floor(platform::random_unit() * (b - a + 1)));
}

// Equal weights make the standard game's one draw of floor(r * 4).
QuestionOperator draw_operator(const QuestionRules& rules) {
    std::int32_t total = 0;
    for (std::int32_t w : rules.weights) total += w > 0 ? w : 0;
    if (total <= 0) return QuestionOperator::Add;
    auto code = static_cast<std::int32_t>(std::floor(platform::random_unit() * total));
    for (int op = 0; op < OperatorCount; ++op) {
        const std::int32_t w = rules.weights[op] > 0 ? rules.weights[op] : 0;
        if (code < w) return static_cast<QuestionOperator>(op);
        code -= w;
    }
    // random_unit is below 1; this only guards the rounding: the last operator with a weight.
    for (int op = OperatorCount - 1; op > 0; --op) {
        if (rules.weights[op] > 0) return static_cast<QuestionOperator>(op);
    }
    return QuestionOperator::Add;
}

// One of the chosen tables, in increasing order of table.
std::int32_t draw_table(const QuestionRules& rules) {
    int count = 0;
    for (int t = 1; t <= TableCount; ++t) count += table_chosen(rules, t) ? 1 : 0;
    int pick = draw_between(0, count - 1);
    for (int t = 1; t <= TableCount; ++t) {
        if (!table_chosen(rules, t)) continue;
        if (pick-- == 0) return t;
    }
    return 1;
}

void set_result(ArithmeticQuestion& q) {
    switch (q.op) {
        case QuestionOperator::Add: q.result = q.left + q.right; break;
        case QuestionOperator::Subtract:
            if (q.right > q.left) std::swap(q.left, q.right);
            q.result = q.left - q.right;
            break;
        default: q.result = q.left * q.right; break;
    }
}

// Fills the operands and result for op; division draws divisor then quotient.
void fill_operands(ArithmeticQuestion& q, OperandRange range, const QuestionRules& rules) {
    const int op = static_cast<int>(q.op);
    const bool tables = rules.tables != 0 && (q.op == QuestionOperator::Multiply || q.op == QuestionOperator::Divide);
    if (q.op == QuestionOperator::Divide) {
        OperandRange divisors = DivisorRange, quotients = QuotientRange;
        if (rules.has_range[op]) divisors = quotients = rules.ranges[op];
        const std::int32_t divisor = tables ? draw_table(rules) : draw_between(divisors.low, divisors.high);
        const std::int32_t quotient = tables ? draw_between(1, 12) : draw_between(quotients.low, quotients.high);
        q.left = quotient * divisor;
        q.right = divisor;
        q.result = quotient;
        return;
    }
    if (tables) {
        // The table's factor on either side: 3 x 7 and 7 x 3 are both the 3 times table.
        const std::int32_t table = draw_table(rules);
        const std::int32_t other = draw_between(1, 12);
        const bool table_first = platform::random_unit() < 0.5;
        q.left = table_first ? table : other;
        q.right = table_first ? other : table;
        set_result(q);
        return;
    }
    if (rules.has_range[op]) range = rules.ranges[op];
    q.left = draw_between(range.low, range.high);
    q.right = draw_between(range.low, range.high);
    set_result(q);
}

}  // namespace

std::string_view duel_operator_text(QuestionOperator op) {
    static const std::string divide = std::string(" ") + DivisionSign + " ";
    switch (op) {
        case QuestionOperator::Add: return " + ";
        case QuestionOperator::Subtract: return " - ";
        case QuestionOperator::Multiply: return " x ";
        case QuestionOperator::Divide: return divide;
    }
    return " ? ";
}

std::string_view symbol_text(QuestionOperator op) {
    static const std::string divide(1, DivisionSign);
    switch (op) {
        case QuestionOperator::Add: return "+";
        case QuestionOperator::Subtract: return "-";
        case QuestionOperator::Multiply: return "x";
        case QuestionOperator::Divide: return divide;
    }
    return "?";
}

QuestionLevel question_level_for(const actors::Enemy& enemy, std::int32_t difficulty) {
    const std::int32_t kind = enemy.kind;
    if (difficulty <= 0) return 0;
    if (difficulty >= 2) return 2;
    if (kind < 0) return 0;
    if (kind > 2) return 2;
    return kind;
}

std::string duel_question_text(const ArithmeticQuestion& q) {
    return std::to_string(q.left) + std::string(duel_operator_text(q.op)) + std::to_string(q.right);
}

std::string terminal_question_text(const ArithmeticQuestion& q) {
    return std::to_string(q.left) + " ? " + std::to_string(q.right) + " = " + std::to_string(q.result);
}

ArithmeticQuestion make_duel_question(QuestionLevel level, const QuestionRules& rules) {
    if (level < 0) level = 0;
    if (level > 2) level = 2;
    ArithmeticQuestion q;
    q.op = draw_operator(rules);
    fill_operands(q, DuelRanges[level][q.op == QuestionOperator::Multiply ? 1 : 0], rules);
    q.text = duel_question_text(q);
    return q;
}

ArithmeticQuestion make_terminal_question(const QuestionRules& rules) {
    ArithmeticQuestion q;
    q.op = draw_operator(rules);
    fill_operands(q, TerminalRange, rules);
    q.text = terminal_question_text(q);
    return q;
}

bool operator==(const QuestionRules& a, const QuestionRules& b) {
    for (int op = 0; op < OperatorCount; ++op) {
        if (a.has_range[op] != b.has_range[op]) return false;
        if (a.has_range[op] && (a.ranges[op].low != b.ranges[op].low || a.ranges[op].high != b.ranges[op].high))
            return false;
    }
    return a.weights == b.weights && a.tables == b.tables && a.fraction_squares == b.fraction_squares &&
           a.difficulty == b.difficulty && a.missed_come_back == b.missed_come_back;
}

void apply_answer_key(std::string& typed, std::string_view key) {
    if (key.empty()) return;
    if (key.size() == 1 && key[0] >= '0' && key[0] <= '9') {
        typed += key[0];
    } else if (key[0] == 8 && !typed.empty()) {
        typed.pop_back();
    }
}

bool typed_answer_is_right(std::string_view typed, std::int32_t result) {
    std::size_t first = 0;
    while (first < typed.size() && typed[first] == '0') ++first;
    // More than ten significant digits is past every 32-bit result: wrong, and no overflow.
    if (typed.size() - first > 10) return false;
    std::int64_t value = 0;
    for (std::size_t i = first; i < typed.size(); ++i) {
        if (typed[i] < '0' || typed[i] > '9') return false;
        value = value * 10 + (typed[i] - '0');
    }
    return value == result;
}

bool equation_holds(QuestionOperator op, std::int32_t left, std::int32_t right, std::int32_t result) {
    const std::int64_t l = left, r = right, res = result;
    switch (op) {
        case QuestionOperator::Add: return l + r == res;
        case QuestionOperator::Subtract: return l - r == res;
        case QuestionOperator::Multiply: return l * r == res;
        case QuestionOperator::Divide: return r != 0 && l == res * r;  // exact: no remainder
    }
    return false;
}

bool enter_released(platform::EdgeLatch& latch) {
    return platform::released(latch, platform::key_down(platform::scan::Enter));
}

void draw_text_block(int x, int y, const std::string_view* lines, int count, int width) {
    if (count <= 0) return;
    ui::draw_text_page(x, y, lines, count, width);
    const std::string_view last = lines[count - 1];
    const bool green = count == 1 || (!last.empty() && last[0] == '=');
    platform::set_text_colour(green ? platform::Green : platform::White, 0);
}

std::string_view shown_operator(QuestionOperator op) {
    // TRANSLATORS: the signs of the operations as the pupils' schools write them, with a space
    // each side (" · " for times, " : " for division, where schools use them). Keys stay + - * /.
    switch (op) {
        // TRANSLATORS: fits 24 px (a sign and its spaces).
        case QuestionOperator::Add: return ui::trc("addition sign", " + ");
        case QuestionOperator::Subtract: return ui::trc("subtraction sign", " - ");
        case QuestionOperator::Multiply: return ui::trc("multiplication sign", " x ");
        case QuestionOperator::Divide: return ui::trc("division sign", " ÷ ");
    }
    return " ? ";
}

void shown_question(const ArithmeticQuestion& q, std::string& out) {
    if (ui::language_in_force() == "en") {
        out.assign(q.text);
        return;
    }
    out = std::to_string(q.left);
    out += shown_operator(q.op);
    out += std::to_string(q.right);
}

void draw_panel_lines(int x, int y, int step, std::string_view english, int width, int max_lines,
                      platform::Colour colour) {
    if (ui::language_in_force() == "en") {
        int row = 0;
        ui::for_each_line(english, [&](std::string_view line) {
            if (!line.empty()) draw_clipped_text(x, y + step * row, line, colour);
            ++row;
        });
        return;
    }
    const std::vector<std::string> lines = ui::wrap_text(ui::tr(english), width);
    for (int row = 0; row < max_lines && row < static_cast<int>(lines.size()); ++row)
        draw_clipped_text(x, y + step * row, lines[static_cast<std::size_t>(row)], colour);
}

void draw_clipped_text(int x, int y, std::string_view text, platform::Colour colour) {
    // Only the characters that start on the screen: a very long answer costs nothing.
    if (x >= platform::ScreenWidth) return;
    if (x >= 0) text = formats::first_units(text, std::size_t((platform::ScreenWidth - x + 7) / 8));
    platform::set_text_colour(colour, 0);
    platform::draw_text(x, y, text, colour);
}

void draw_challenge_panel(std::string_view title) { ui::draw_panel(PanelX, PanelY, PanelWidth, PanelHeight, title); }

}  // namespace challenges
