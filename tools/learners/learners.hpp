// Simulated learners of the times tables, to compare how the game draws its sums: the standard
// game's random draws, missed sums coming back, and review by the pupil's facts. Each learner's
// memory is the model of Pavlik and Anderson (2005, "Practice and forgetting effects on
// vocabulary memory: an activation-based model of the spacing effect", Cognitive Science 29):
// every practice of a fact leaves a trace that decays as a power of its age, faster the stronger
// the fact already was (the spacing effect), and time between sessions counts a fraction h of
// time within them. The questions are drawn by the game's own practice session.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace learners {

// The model's parameters: a and c from Pavlik and Anderson (2005)'s fit (decay d = c e^m + a),
// the recall threshold tau and noise s likewise; h, the share of time between sessions that
// counts, as they set it (0.025); F, the latency scale (recall takes F e^-m seconds), ours.
struct Profile {
    const char* name;
    double a = 0.177;
    double c = 0.217;
    double tau = -0.704;
    double s = 0.255;
    double h = 0.025;
    double latency = 2.0;
};
// From fast to struggling: decay and slowness rising.
std::vector<Profile> profiles();

// MemoryRead is no game's: it asks the fact the learner's hidden memory holds weakest, to show
// what the model allows at best (and that each profile can get there at all).
enum class Strategy { Random, MissedComeBack, Review, MemoryRead };
const char* strategy_name(Strategy strategy);

struct Outcome {
    bool reached = false;  // every fact fluent, and still fluent a week later, within the days given
    long questions = 0;    // duel questions asked until then
    int days = 0;          // days of practice (calendar days from the first) until then
};

// Sessions of ten minutes, four days a week (Monday, Tuesday, Thursday, Friday), until every
// fact of the tables 2 to 10 (a x b with a and b from 2 to 10: 45 facts) is fluent (recalled with
// a chance of 95 % or more, within 2.5 seconds) and is so still a week later, or most_days pass.
Outcome simulate(const Profile& profile, Strategy strategy, unsigned seed, int most_days);

}  // namespace learners
