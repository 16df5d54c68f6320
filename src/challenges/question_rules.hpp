// The rules the questions are drawn by: which operators, with what weight, from which operands,
// which teleporter fractions. The default is the standard game's, draw for draw.
#pragma once

#include <array>
#include <cstdint>

namespace challenges {

// The operand ranges, both ends included.
struct OperandRange {
    std::int32_t low = 0;
    std::int32_t high = 0;
};

inline constexpr int OperatorCount = 4;  // Add, Subtract, Multiply, Divide
inline constexpr int TableCount = 12;    // the times tables 1 to 12
inline constexpr int FractionSquares = 16;

struct QuestionRules {
    // Relative weights of Add, Subtract, Multiply, Divide; 0 never asks that operator. Equal
    // weights draw the operator exactly as the standard game does.
    std::array<std::int32_t, OperatorCount> weights = {1, 1, 1, 1};
    // Per operator, when set: the range both operands are drawn from (for division, the divisor
    // and the answer), at every question level and on terminals.
    std::array<bool, OperatorCount> has_range = {false, false, false, false};
    std::array<OperandRange, OperatorCount> ranges{};
    // Bit n-1 set: the n times table. When any is set, multiplication takes one factor from the
    // tables and the other from 1 to 12, and division asks the inverse facts.
    std::uint16_t tables = 0;
    // Bit k-1 set: the teleporter may ask for k of the 16 squares.
    std::uint32_t fraction_squares = 0xFFFF;
    // 0 Easy, 1 Normal, 2 Hard; -1 leaves the title menu's choice.
    std::int32_t difficulty = -1;
    // A sum answered wrong in a duel is asked again a few questions later until answered right.
    bool missed_come_back = false;
};

inline bool table_chosen(const QuestionRules& rules, int table) {
    return table >= 1 && table <= TableCount && (rules.tables >> (table - 1) & 1) != 0;
}

bool operator==(const QuestionRules& a, const QuestionRules& b);

}  // namespace challenges
