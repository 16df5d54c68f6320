// The question source the challenges ask, or the standard rules when none is set.
#include "challenges/question_source.hpp"

namespace challenges {
namespace {
QuestionSource* Source = nullptr;
}

void set_question_source(QuestionSource* source) { Source = source; }
QuestionSource* question_source() { return Source; }

ArithmeticQuestion ask_duel_question(QuestionLevel level, QuestionPlace place) {
    return Source ? Source->duel_question(level, place) : make_duel_question(level);
}

ArithmeticQuestion ask_terminal_question() { return Source ? Source->terminal_question() : make_terminal_question(); }

FractionTarget ask_fraction_target() { return Source ? Source->fraction_target() : make_fraction_target(); }

void tell_answer(const AnsweredQuestion& answer) {
    if (Source) Source->answered(answer);
}

}  // namespace challenges
