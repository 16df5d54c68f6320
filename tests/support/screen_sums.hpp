// Sums read off the screen: "a op b = typed" as a duel or a terminal writes it, and its value.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace support {

struct Sum {
    long left = 0, right = 0;
    char op = 0;       // '+', '-', 'x', the division sign, or the terminal's '?'
    std::string rest;  // what follows " = ": the answer typed so far, or the terminal's result
};

// Leading spaces and the terminal's ">> " marker are skipped; nullopt when the line is no sum.
inline std::optional<Sum> parse_sum(std::string_view line) {
    std::size_t i = line.find_first_not_of(' ');
    if (i == std::string_view::npos) return std::nullopt;
    if (line.compare(i, 3, ">> ") == 0) i += 3;
    Sum s;
    auto number = [&](long& out) {
        const std::size_t start = i;
        out = 0;
        while (i < line.size() && line[i] >= '0' && line[i] <= '9') out = out * 10 + (line[i++] - '0');
        return i > start;
    };
    if (!number(s.left) || i + 3 > line.size() || line[i] != ' ' || line[i + 2] != ' ') return std::nullopt;
    s.op = line[i + 1];
    i += 3;
    if (!number(s.right)) return std::nullopt;
    if (line.compare(i, 2, " =") != 0) return std::nullopt;
    i += 2;
    if (i < line.size() && line[i] == ' ') ++i;
    s.rest = std::string(line.substr(i));
    return s;
}

// a op b for '+', '-' and 'x'; any other sign divides (whole numbers, 0 for a divisor of 0).
inline long evaluate(char op, long a, long b) {
    switch (op) {
        case '+': return a + b;
        case '-': return a - b;
        case 'x': return a * b;
        default: return b ? a / b : 0;
    }
}

}  // namespace support
