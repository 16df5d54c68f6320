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

namespace challenge_screen {

// The words of a line read off the screen.
inline std::vector<std::string> words(const std::string& line) {
    std::istringstream in(line);
    std::vector<std::string> out;
    for (std::string w; in >> w;) out.push_back(w);
    return out;
}

inline bool parse_operator(const std::string& w, challenges::QuestionOperator& op) {
    if (w == "+") op = challenges::QuestionOperator::Add;
    else if (w == "-") op = challenges::QuestionOperator::Subtract;
    else if (w == "x") op = challenges::QuestionOperator::Multiply;
    else if (w == std::string(1, challenges::DivisionSign)) op = challenges::QuestionOperator::Divide;
    else return false;
    return true;
}

// The result of a duel question line such as "7 + 5 = 1"; -1 when the line is no question.
inline int duel_answer(const std::string& line) {
    const auto w = words(line);
    challenges::QuestionOperator op;
    if (w.size() < 4 || w[3] != "=" || !parse_operator(w[1], op)) return -1;
    const int a = std::stoi(w[0]), b = std::stoi(w[2]);
    switch (op) {
    case challenges::QuestionOperator::Add: return a + b;
    case challenges::QuestionOperator::Subtract: return a - b;
    case challenges::QuestionOperator::Multiply: return a * b;
    case challenges::QuestionOperator::Divide: return a / b;
    }
    return -1;
}

// The parts of a terminal question such as "12 ? 3 = 4" (an optional ">> " before it).
struct Equation {
    int left = 0, right = 0, result = 0;
    bool ok = false;
};
inline Equation terminal_equation(const std::string& line) {
    auto w = words(line);
    if (!w.empty() && w[0] == ">>") w.erase(w.begin());
    Equation e;
    if (w.size() != 5 || w[1] != "?" || w[3] != "=") return e;
    e.left = std::stoi(w[0]);
    e.right = std::stoi(w[2]);
    e.result = std::stoi(w[4]);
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
