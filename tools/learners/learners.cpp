// The simulated learners: their memory, their week of practice, and the game's session asking.
#include "learners.hpp"

#include <cmath>
#include <map>
#include <random>
#include <utility>

#include "hosts/headless.hpp"
#include "practice/fact_states.hpp"
#include "practice/session.hpp"

namespace learners {
namespace {

constexpr double SessionSeconds = 600;  // ten minutes of sums a day
constexpr double Overhead = 4.0;        // reading the question, the result's "Click to continue"
constexpr double Timeout = 8.0;         // a sum not recalled: a wrong guess after this long
constexpr double Week = 7 * 86400.0;
constexpr int Low = 2, High = 10;

using Key = std::pair<int, int>;  // a fact a x b, a <= b

struct Trace {
    double at;  // on the psychological clock, seconds
    double decay;
};

struct Memory {
    const Profile& p;
    double clock = 0;  // psychological seconds: within sessions as they pass, between them h of it
    std::map<Key, std::vector<Trace>> facts;

    double activation(const Key& key, double at) const {
        const auto found = facts.find(key);
        if (found == facts.end()) return -INFINITY;
        double sum = 0;
        for (const Trace& t : found->second) sum += std::pow(std::max(at - t.at, 1.0), -t.decay);
        return sum > 0 ? std::log(sum) : -INFINITY;
    }
    // Each practice, a retrieval or the right answer shown after a miss, leaves a trace whose
    // decay grows with the fact's strength at that moment: the spacing effect.
    void practise(const Key& key) {
        const double m = activation(key, clock);
        facts[key].push_back({clock, std::isinf(m) ? p.a : p.c * std::exp(m) + p.a});
    }
    double recall_chance(double m) const { return std::isinf(m) ? 0 : 1 / (1 + std::exp((p.tau - m) / p.s)); }
    double recall_seconds(double m) const { return p.latency * std::exp(-m); }
    bool fluent(const Key& key, double at) const {
        const double m = activation(key, at);
        return recall_chance(m) >= 0.95 && recall_seconds(m) <= 2.5;
    }
    bool all_fluent(double at) const {
        for (int a = Low; a <= High; ++a)
            for (int b = a; b <= High; ++b)
                if (!fluent({a, b}, at)) return false;
        return true;
    }
};

practice::Mission mission_for(Strategy strategy) {
    practice::Mission m;
    m.name = "Tables 2 to 10";
    m.rules.weights = {0, 0, 1, 0};
    m.rules.has_range[2] = true;
    m.rules.ranges[2] = {Low, High};
    m.rules.missed_come_back = strategy != Strategy::Random;
    m.review = strategy == Strategy::Review;
    return m;
}

int digits(int n) { return n >= 100 ? 3 : n >= 10 ? 2 : 1; }

// What no game can know: the fact whose activation a week on is the lowest, of those not already
// strong now. The best this memory allows, as a yardstick for the others.
challenges::ArithmeticQuestion weakest_in(const Memory& memory) {
    Key weakest{Low, Low}, lowest_now{Low, Low};
    double weakest_m = INFINITY, lowest_now_m = INFINITY;
    for (int a = Low; a <= High; ++a)
        for (int b = a; b <= High; ++b) {
            const double now = memory.activation({a, b}, memory.clock);
            if (now < lowest_now_m) lowest_now_m = now, lowest_now = {a, b};
            if (now > 0.3) continue;
            const double later = memory.activation({a, b}, memory.clock + memory.p.h * Week);
            if (later < weakest_m) weakest_m = later, weakest = {a, b};
        }
    const Key pick = std::isinf(weakest_m) && weakest_m > 0 ? lowest_now : weakest;
    return practice::question_of({challenges::QuestionOperator::Multiply, pick.first, pick.second});
}

}  // namespace

std::vector<Profile> profiles() {
    return {
        {"fast", 0.150, 0.217, -0.704, 0.255, 0.025, 1.5},
        {"typical", 0.177, 0.217, -0.704, 0.255, 0.025, 2.0},
        {"slow", 0.210, 0.217, -0.704, 0.255, 0.025, 2.5},
        // a = 0.25 with F = 3 s left no way to lasting fluency in a year, not even asking always the
        // fact the learner's memory holds weakest (915 days; random draws over 2000): the row
        // measured the cap, not the game.
        {"struggling", 0.240, 0.217, -0.704, 0.255, 0.025, 2.75},
    };
}

const char* strategy_name(Strategy strategy) {
    switch (strategy) {
        case Strategy::Random: return "random draws";
        case Strategy::MissedComeBack: return "missed come back";
        case Strategy::Review: return "review";
        case Strategy::MemoryRead: return "weakest in memory (reference)";
    }
    return "";
}

Outcome simulate(const Profile& profile, Strategy strategy, unsigned seed, int most_days) {
    hosts::headless::install(seed);  // the game's draws are seeded as in a test
    std::mt19937 chance(seed * 7919u + 17);
    std::uniform_real_distribution<double> unit(0, 1);
    Memory memory{profile, 0, {}};
    const practice::Mission mission = mission_for(strategy);
    practice::FactBook book;
    Outcome out;
    double real = 0;  // seconds since the first day's midnight
    double last_end = -1;
    for (int day = 0; day < most_days; ++day) {
        const int weekday = day % 7;
        if (weekday != 0 && weekday != 1 && weekday != 3 && weekday != 4) continue;
        const double start = day * 86400.0 + 16 * 3600;
        if (last_end >= 0) memory.clock += profile.h * (start - last_end);
        real = start;
        const std::int64_t now_ms = 1767225600000 + std::int64_t(real * 1000);
        practice::Session session;
        if (mission.review) session.start_review(mission, nullptr, 1, book, now_ms);
        else session.start(&mission, nullptr, 1);
        while (real - start < SessionSeconds) {
            const challenges::ArithmeticQuestion q = strategy == Strategy::MemoryRead
                                                         ? weakest_in(memory)
                                                         : session.duel_question(0, challenges::QuestionPlace::Attack);
            const Key key{std::min(q.left, q.right), std::max(q.left, q.right)};
            const double m = memory.activation(key, memory.clock);
            const bool right = unit(chance) < memory.recall_chance(m);
            const double seconds = right ? 0.3 + memory.recall_seconds(m) + 0.5 * (digits(q.result) + 1) : Timeout;
            memory.practise(key);
            const std::string typed = std::to_string(right ? q.result : q.result + 1);
            session.answered({challenges::QuestionPlace::Attack, &q, typed, right});
            practice::HistoryRecord r;
            r.when_ms = 1767225600000 + std::int64_t(real * 1000);
            r.op = static_cast<int>(q.op);
            r.left = q.left, r.right = q.right, r.result = q.result;
            practice::set_field(r.typed, typed);
            r.correct = right;
            r.took_ms = static_cast<std::int32_t>(seconds * 1000);
            practice::learn(book, r, r.when_ms);
            ++out.questions;
            real += seconds + Overhead;
            memory.clock += seconds + Overhead;
        }
        last_end = real;
        // Fluent now, and still a week later with no practice between.
        if (memory.all_fluent(memory.clock) && memory.all_fluent(memory.clock + profile.h * Week)) {
            out.reached = true;
            out.days = day + 1;
            return out;
        }
    }
    out.days = most_days;
    return out;
}

}  // namespace learners
