// Helpers of the challenge tests: reading a question off the screen and working out its answer.
#pragma once

#include <algorithm>
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "challenges/questions.hpp"
#include "platform/graphics.hpp"
#include "support/headless.hpp"
#include "support/screen_sums.hpp"

namespace challenge_screen {

// The words of a line read off the screen.
inline std::vector<std::string> words(const std::string& line) {
    std::istringstream in(line);
    std::vector<std::string> out;
    for (std::string w; in >> w;) out.push_back(w);
    return out;
}

// The result of a duel question line such as "7 + 5 = 1"; -1 when the line is no question.
inline int duel_answer(const std::string& line) {
    const auto sum = support::parse_sum(line);
    if (!sum) return -1;
    const char op = sum->op;
    if (op != '+' && op != '-' && op != 'x' && op != challenges::DivisionSign) return -1;
    return static_cast<int>(support::evaluate(sum->op, sum->left, sum->right));
}

// The parts of a terminal question such as "12 ? 3 = 4" (an optional ">> " before it).
struct Equation {
    int left = 0, right = 0, result = 0;
    bool ok = false;
};
inline Equation terminal_equation(const std::string& line) {
    const auto sum = support::parse_sum(line);
    Equation e;
    if (!sum || sum->op != '?' || sum->rest.empty() || sum->rest.find_first_not_of("0123456789") != std::string::npos)
        return e;
    e.left = static_cast<int>(sum->left);
    e.right = static_cast<int>(sum->right);
    e.result = std::stoi(sum->rest);
    e.ok = true;
    return e;
}

// The first symbol (0..3) that makes the equation hold, or that does not when `holding` is false.
inline int symbol_for(const Equation& e, bool holding) {
    for (int n = 0; n < 4; ++n) {
        if (challenges::equation_holds(static_cast<challenges::QuestionOperator>(n), e.left, e.right, e.result) ==
            holding)
            return n;
    }
    return -1;
}

}  // namespace challenge_screen

namespace challenge_screen {

// Whether the pixels of `colour` in rows first_row..last_row (0..15) of the cells from (x, y)
// are exactly those of `text` drawn there in the built-in font: for lines whose cells other
// lines reach into (the text block's rows are 14 apart, its title is underlined in its cell).
inline bool text_matches(int x, int y, std::string_view text, platform::Colour colour, int first_row, int last_row) {
    std::uint32_t* screen = platform::screen_pixels();
    const std::vector<std::uint32_t> saved(screen, screen + platform::ScreenWidth * platform::ScreenHeight);
    const int width = 8 * static_cast<int>(text.size());
    std::vector<bool> actual;
    for (int row = first_row; row <= last_row; ++row)
        for (int col = 0; col < width; ++col)
            actual.push_back(screen[(y + row) * platform::ScreenWidth + x + col] == colour);
    platform::draw_line(x, y, x + width, y + 15, 0xFF000000, platform::LineShape::FilledBox);
    platform::draw_text(x, y, text, colour);
    std::size_t i = 0;
    bool same = true;
    for (int row = first_row; row <= last_row; ++row)
        for (int col = 0; col < width; ++col)
            same &= actual[i++] == (screen[(y + row) * platform::ScreenWidth + x + col] == colour);
    std::copy(saved.begin(), saved.end(), screen);
    return same;
}

}  // namespace challenge_screen
