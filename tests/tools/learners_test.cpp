// The simulated learners on a small case: a fast learner reaches lasting fluency every way the
// sums are drawn, review in fewer questions than random draws, and a seed gives the same run twice.
#include <gtest/gtest.h>

#include "learners.hpp"

namespace {

TEST(Learners, AFastLearnerLearnsSoonerWithReview) {
    const learners::Profile fast = learners::profiles().front();
    ASSERT_STREQ(fast.name, "fast");
    learners::Outcome outcomes[3];
    const learners::Strategy strategies[] = {learners::Strategy::Random, learners::Strategy::MissedComeBack,
                                             learners::Strategy::Review};
    for (int i = 0; i < 3; ++i) {
        outcomes[i] = learners::simulate(fast, strategies[i], 3, 250);
        EXPECT_TRUE(outcomes[i].reached) << learners::strategy_name(strategies[i]);
        EXPECT_GT(outcomes[i].questions, 45) << "at least each fact once";
    }
    EXPECT_LT(outcomes[2].questions, outcomes[0].questions) << "review against random draws";
    const learners::Outcome again = learners::simulate(fast, learners::Strategy::Review, 3, 250);
    EXPECT_EQ(again.questions, outcomes[2].questions);
    EXPECT_EQ(again.days, outcomes[2].days);
}

}  // namespace
