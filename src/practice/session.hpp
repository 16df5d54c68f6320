// One practice game: questions by the mission's rules, missed sums asked again, every answer
// recorded in the player's history, and the tally for the summary at the end.
#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "challenges/question_source.hpp"
#include "practice/fact_states.hpp"
#include "practice/history.hpp"
#include "practice/mission.hpp"

namespace practice {

// A question by its numbers, without its text.
struct Sum {
    challenges::QuestionOperator op = challenges::QuestionOperator::Add;
    std::int32_t left = 0;
    std::int32_t right = 0;
    std::int32_t result = 0;
};
bool operator==(const Sum& a, const Sum& b);
// "7 x 8 = 56"; division with the game's division sign.
std::string sum_text(const Sum& sum);

// A missed sum comes back once this many other duel questions have been asked.
inline constexpr int ComeBackAfter = 2;
inline constexpr int PendingLimit = 16;
inline constexpr int MissedListLimit = 12;
// A review looks for a new fact in this many of the mission's draws before it asks a known one again.
inline constexpr int NewFactTries = 20;

struct SessionTally {
    int asked = 0;  // every question answered: duels, terminals, teleporters
    int right = 0;
    int missed = 0;
    // The different sums missed, first misses first (at most MissedListLimit).
    std::array<Sum, MissedListLimit> missed_sums{};
    int missed_listed = 0;
};

class Session final : public challenges::QuestionSource {
  public:
    // mission: nullptr for the standard rules. history: nullptr records nothing. The caller
    // keeps both alive until finish().
    void start(const Mission* mission, HistoryWriter* history, std::int32_t difficulty);
    // The same for a mission that asks for review: its duels draw from what the player's facts
    // say is due (a book read before the game, at now_ms).
    void start_review(const Mission& mission, HistoryWriter* history, std::int32_t difficulty, const FactBook& book,
                      std::int64_t now_ms);
    // Writes the game's end to the history.
    // stopped: the system ended the game (a signal), recorded as a quit that says so.
    void finish(GameResult outcome, bool stopped = false);

    challenges::ArithmeticQuestion duel_question(challenges::QuestionLevel level,
                                                 challenges::QuestionPlace place) override;
    challenges::ArithmeticQuestion terminal_question() override;
    challenges::FractionTarget fraction_target() override;
    void answered(const challenges::AnsweredQuestion& answer) override;

    const SessionTally& tally() const { return tally_; }
    const challenges::QuestionRules& rules() const { return rules_; }
    // Missed sums waiting to come back.
    int pending() const { return pending_count_; }
    const ReviewPlan& review_plan() const { return review_; }

  private:
    struct Pending {
        Sum sum;
        int due = 0;  // the duel question number from which it may be asked again
    };
    void mark_asked();
    bool review_question(challenges::QuestionLevel level, challenges::ArithmeticQuestion& question);
    void remember_missed(const Sum& sum);

    challenges::QuestionRules rules_;
    HistoryWriter* history_ = nullptr;
    HistoryRecord record_;
    std::array<Pending, PendingLimit> pending_{};
    int pending_count_ = 0;
    int duels_asked_ = 0;
    SessionTally tally_;
    std::chrono::steady_clock::time_point asked_at_{};
    bool reviewing_ = false;
    ReviewPlan review_;
    std::vector<Fact> review_order_;  // the round: due and known facts mixed
    std::vector<Fact> review_new_;    // the new facts asked in this game
    std::size_t review_asked_ = 0;
    std::size_t review_again_ = 0;
};

}  // namespace practice
