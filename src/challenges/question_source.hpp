// Where the challenges take their questions from and tell what was answered. With no source
// set, every question is drawn by the standard rules and nothing is told.
#pragma once

#include <cstdint>
#include <string_view>

#include "challenges/questions.hpp"
#include "challenges/teleport_puzzle.hpp"

namespace challenges {

// Where a question was asked.
enum class QuestionPlace : std::int32_t { Attack = 0, Block = 1, Terminal = 2, Teleport = 3 };

// One answer, as the child gave it. For a terminal question, typed is the symbol picked; for
// the teleporter, the question is the count asked as left / 16 and typed the count selected.
struct AnsweredQuestion {
    QuestionPlace place = QuestionPlace::Attack;
    const ArithmeticQuestion* question = nullptr;
    std::string_view typed;
    bool right = false;
};

class QuestionSource {
  public:
    virtual ArithmeticQuestion duel_question(QuestionLevel level, QuestionPlace place) = 0;
    virtual ArithmeticQuestion terminal_question() = 0;
    virtual FractionTarget fraction_target() = 0;
    // Called once per answer, also from inside a challenge's frame loop: must not allocate.
    virtual void answered(const AnsweredQuestion& answer) = 0;

  protected:
    ~QuestionSource() = default;
};

// The game sets a source for a practice game and clears it (nullptr) afterwards.
void set_question_source(QuestionSource* source);
QuestionSource* question_source();

// The questions the challenges ask: from the source when one is set, else the standard draws.
ArithmeticQuestion ask_duel_question(QuestionLevel level, QuestionPlace place);
ArithmeticQuestion ask_terminal_question();
FractionTarget ask_fraction_target();
void tell_answer(const AnsweredQuestion& answer);

}  // namespace challenges
