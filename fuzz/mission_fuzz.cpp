// Feeds arbitrary bytes to the mission reader and checker: a file is either refused with a
// message or gives rules that hold together, and questions drawn by those rules keep to them.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "challenges/questions.hpp"
#include "challenges/teleport_puzzle.hpp"
#include "hosts/headless.hpp"
#include "platform/input.hpp"
#include "practice/mission.hpp"

namespace {

void require(bool condition) {
    if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    hosts::headless::install(1);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const practice::MissionRead read = practice::parse_mission(text, "fuzz.toml");
    if (!read.ok) {
        require(!read.error.what.empty());
        require(read.error.line >= 0);
        return 0;
    }
    const practice::Mission& m = read.mission;
    const challenges::QuestionRules& r = m.rules;
    require(!m.name.empty() && m.name.size() <= practice::MissionNameLimit);
    require(m.description.size() <= practice::MissionDescriptionLimit);
    std::int32_t total = 0;
    for (int op = 0; op < challenges::OperatorCount; ++op) {
        require(r.weights[op] >= 0 && r.weights[op] <= 100);
        total += r.weights[op];
        if (r.has_range[op])
            require(r.ranges[op].low >= 0 && r.ranges[op].low <= r.ranges[op].high && r.ranges[op].high <= 999);
    }
    require(total > 0);
    require(r.tables < (1u << challenges::TableCount));
    require(r.fraction_squares != 0 && r.fraction_squares < (1u << challenges::FractionSquares));
    require(r.difficulty >= -1 && r.difficulty <= 2);
    platform::seed_random(static_cast<unsigned>(size));
    for (int i = 0; i < 64; ++i) {
        const challenges::ArithmeticQuestion q =
            i % 2 ? challenges::make_terminal_question(r) : challenges::make_duel_question(i % 3, r);
        require(r.weights[static_cast<int>(q.op)] > 0);
        require(challenges::equation_holds(q.op, q.left, q.right, q.result));
        const challenges::FractionTarget f = challenges::make_fraction_target(r);
        require((r.fraction_squares >> (f.required - 1) & 1) != 0);
    }
    return 0;
}
