// kelvora_learners: the table of simulated learners (profile by strategy: questions and days
// until every fact of the tables 2 to 10 is fluent and still so a week later, and the ratio of
// questions to random draws'), then the worst ratio of review to random draws. A ratio is only
// measured where both ways got there on every seed within the days: a run cut short counts the
// days' questions, not the learning's, so such a ratio is printed as "-" and the program fails.
//   kelvora_learners [SEEDS (default 8)] [MOST_DAYS (default 1461, four years)]
#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "learners.hpp"

int main(int argc, char** argv) {
    const int seeds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 8;
    const int most_days = argc > 2 ? std::max(7, std::atoi(argv[2])) : 1461;
    const learners::Strategy strategies[] = {learners::Strategy::Random, learners::Strategy::MissedComeBack,
                                             learners::Strategy::Review, learners::Strategy::MemoryRead};
    std::printf("Learners of the tables 2 to 10 (45 facts), 10 minutes a day, 4 days a week; medians of %d seeds.\n",
                seeds);
    std::printf("| profile | strategy | questions | days | questions / random draws' |\n|---|---|---|---|---|\n");
    double worst = 0;
    bool all_reached = true;
    for (const learners::Profile& profile : learners::profiles()) {
        double random_questions = 0;
        bool random_reached = false;
        for (const learners::Strategy strategy : strategies) {
            std::vector<long> questions;
            std::vector<int> days;
            int reached = 0;
            for (int seed = 1; seed <= seeds; ++seed) {
                const learners::Outcome out = learners::simulate(profile, strategy, unsigned(seed), most_days);
                questions.push_back(out.questions);
                days.push_back(out.days);
                reached += out.reached ? 1 : 0;
            }
            std::sort(questions.begin(), questions.end());
            std::sort(days.begin(), days.end());
            const double q = double(questions[questions.size() / 2]);
            const int d = days[days.size() / 2];
            if (strategy == learners::Strategy::Random) {
                random_questions = q;
                random_reached = reached == seeds;
            }
            const bool measured = random_reached && reached == seeds && random_questions > 0;
            const double ratio = measured ? q / random_questions : 0;
            if (strategy == learners::Strategy::Review) worst = std::max(worst, ratio);
            all_reached = all_reached && reached == seeds;
            char shown[16] = "-";
            if (measured) std::snprintf(shown, sizeof shown, "%.2f", ratio);
            std::printf("| %s | %s | %.0f%s | %d | %s |\n", profile.name, learners::strategy_name(strategy), q,
                        reached == seeds ? "" : " (not every seed within the days)", d, shown);
        }
    }
    if (!all_reached) std::printf("Not every run reached lasting fluency within %d days: see \"-\" above.\n", most_days);
    std::printf("worst ratio review/random: %.2f\n", worst);
    return all_reached ? 0 : 1;
}
