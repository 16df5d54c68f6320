// The teleport activation puzzle: highlight a fraction of a 4 x 4 grid.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "challenges/question_rules.hpp"
#include "ui/choices.hpp"

namespace challenges {

struct FractionTarget {
    std::int32_t required = 1;   // squares to highlight, 1..16
    std::int32_t numerator = 1;  // required / 16 in lowest terms
    std::int32_t denominator = 16;
    std::string_view label;  // "(half)", "(quarter)", "(three quarters)" or empty
};

// The target for a given count (1..16), reduced by the first of 16, 8, 4, 2 that divides it.
FractionTarget fraction_target_for(std::int32_t required);
// One draw with platform::random_unit among the counts the rules allow; by default 1 to 16.
FractionTarget make_fraction_target(const QuestionRules& rules = {});

// Guided play's line under the target: how the fraction of 16 is worked out ("1 / 8 of 16 = 2,
// so 5 / 8 of 16 = 10."), and after a wrong try how many were lit and how many wanted.
std::string fraction_words(const FractionTarget& target);
std::string tried_words(const FractionTarget& target, int lit);

// 1 when the selected count equals the required count (access granted), else 0.
std::int32_t teleport_activation_puzzle(const ui::Choices& choices);

}  // namespace challenges
