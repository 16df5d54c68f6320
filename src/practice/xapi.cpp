// xAPI statements of a pupil's answers, made with nlohmann::json.
#include "practice/xapi.hpp"

#include <cstdio>
#include <ctime>

#include <nlohmann/json.hpp>

#include "challenges/question_source.hpp"
#include "practice/history_export.hpp"

namespace practice {
namespace {

constexpr const char* OperatorNames[4] = {"add", "subtract", "multiply", "divide"};
constexpr const char* Signs[4] = {"+", "-", "\xc3\x97", "\xc3\xb7"};

std::string timestamp(std::int64_t ms) {
    const std::time_t t = static_cast<std::time_t>(ms / 1000);
    std::tm utc{};
    gmtime_r(&t, &utc);
    char text[40];
    const std::size_t n = std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &utc);
    std::snprintf(text + n, sizeof text - n, ".%03dZ", static_cast<int>(ms % 1000));
    return text;
}

std::string duration(std::int32_t ms) {
    char text[32];
    std::snprintf(text, sizeof text, "PT%d.%02dS", ms / 1000, (ms % 1000) / 10);
    return text;
}

// The question as the pupil saw it, and the answer that was right.
void question_words(const HistoryRecord& r, std::string& question, std::string& right) {
    const int op = r.op & 3;
    if (r.place == static_cast<int>(challenges::QuestionPlace::Teleport)) {
        question = "Light " + std::to_string(r.left) + " of the 16 squares";
        right = std::to_string(r.result);
    } else if (r.place == static_cast<int>(challenges::QuestionPlace::Terminal)) {
        question = std::to_string(r.left) + " ? " + std::to_string(r.right) + " = " + std::to_string(r.result);
        right = Signs[op];
    } else {
        question = std::to_string(r.left) + " " + Signs[op] + " " + std::to_string(r.right);
        right = std::to_string(r.result);
    }
}

}  // namespace

std::string xapi_activity_id(const std::string& home_page, const HistoryRecord& r) {
    std::string base = home_page;
    while (!base.empty() && base.back() == '/') base.pop_back();
    base += "/kelvora/";
    if (r.place == static_cast<int>(challenges::QuestionPlace::Teleport))
        return base + "fractions/" + std::to_string(r.left);
    if (r.place == static_cast<int>(challenges::QuestionPlace::Terminal))
        return base + "terminal/" + std::to_string(r.left) + "/" + std::to_string(r.right) + "/" +
               std::to_string(r.result);
    return base + "facts/" + OperatorNames[r.op & 3] + "/" + std::to_string(r.left) + "/" + std::to_string(r.right);
}

std::string xapi_statement_id(const std::string& player_id, std::string_view answer_line) {
    // 122 bits of two hashes, laid out as a version 4 UUID: stable for the same answer.
    const std::uint64_t high = answer_identity(player_id + "\t" + std::string(answer_line));
    const std::uint64_t low = answer_identity(std::string(answer_line) + "\t" + player_id);
    char text[40];
    std::snprintf(text, sizeof text, "%08x-%04x-4%03x-%04x-%012llx", unsigned(high >> 32),
                  unsigned((high >> 16) & 0xFFFF), unsigned(high & 0xFFF), unsigned(0x8000 | ((low >> 48) & 0x3FFF)),
                  static_cast<unsigned long long>(low & 0xFFFFFFFFFFFFull));
    return text;
}

std::string xapi_statement(const std::string& home_page, const std::string& player_name, const std::string& player_id,
                           const HistoryRecord& r, std::string_view answer_line) {
    std::string question, right;
    question_words(r, question, right);
    const nlohmann::json statement = {
        {"id", xapi_statement_id(player_id, answer_line)},
        {"actor",
         {{"objectType", "Agent"},
          {"name", player_name},
          {"account", {{"homePage", home_page}, {"name", player_name}}}}},
        {"verb", {{"id", XapiAnswered}, {"display", {{"en-US", "answered"}}}}},
        {"object",
         {{"objectType", "Activity"},
          {"id", xapi_activity_id(home_page, r)},
          {"definition",
           {{"name", {{"en-US", question}}},
            {"type", "http://adlnet.gov/expapi/activities/cmi.interaction"},
            {"interactionType", "fill-in"},
            {"correctResponsesPattern", {right}}}}}},
        {"result", {{"success", r.correct}, {"response", std::string(r.typed)}, {"duration", duration(r.took_ms)}}},
        {"timestamp", timestamp(r.when_ms)},
    };
    // A byte of an older game's record that is not UTF-8 becomes U+FFFD instead of failing.
    return statement.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace practice
