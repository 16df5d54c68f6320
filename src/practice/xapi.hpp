// A pupil's answers as xAPI 1.0.3 statements, for a school's learning record store: the pupil
// as an account under the school's home page (no e-mail), the verb "answered", one activity per
// fact, the result with success, response and duration.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "practice/history.hpp"

namespace practice {

inline constexpr std::string_view XapiAnswered = "http://adlnet.gov/expapi/verbs/answered";

// The activity's id for the question of an answer: one per fact, such as
// <home page>/kelvora/facts/multiply/7/8, <home page>/kelvora/terminal/8/9/-1 (the missing sign),
// <home page>/kelvora/fractions/5 (of 16 squares).
std::string xapi_activity_id(const std::string& home_page, const HistoryRecord& answer);

// A statement id in the form of a UUID, the same for the same answer of the same pupil, so that a
// second export sent to the store adds nothing twice.
std::string xapi_statement_id(const std::string& player_id, std::string_view answer_line);

// One answer as a statement (JSON text, one line).
std::string xapi_statement(const std::string& home_page, const std::string& player_name, const std::string& player_id,
                           const HistoryRecord& answer, std::string_view answer_line);

}  // namespace practice
