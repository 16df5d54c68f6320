// The terminal access puzzle: pick the missing operator of four equations.
#pragma once

#include <cstdint>

#include "ui/choices.hpp"

namespace challenges {

enum class AnswerState : std::int32_t { Waiting = 0, Right = 1, Wrong = -1 };

inline constexpr int TerminalQuestions = 4;

// 1 when all four picks were right (access granted), else 0. Changes no game state.
std::int32_t terminal_access_puzzle(const ui::Choices& choices);

}  // namespace challenges
