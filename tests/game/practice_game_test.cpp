// Whole games with a mission and a player: the questions keep to the mission, missed sums come
// back, every answer is in the player's history, the summary after the game tells the same,
// and the progress report's figures are those of the history. Also the Practice page on the
// title menu, by keyboard and by mouse.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <fstream>
#include <map>
#include <random>
#include <set>
#include <sstream>

#include "challenges/question_source.hpp"
#include "game/practice_play.hpp"
#include "player_bot.hpp"
#include "practice/history.hpp"
#include "practice/player.hpp"
#include "practice/report.hpp"
#include "support/scratch_folder.hpp"

namespace {

class PracticeGame : public ::testing::Test {
  protected:
    void SetUp() override {
        ::setenv("XDG_DATA_HOME", root.c_str(), 1);
        game::reset_practice();
    }
    void TearDown() override { game::reset_practice(); }
    std::string history_path() { return root + "/kelvora/players/test-pupil/history.log"; }
    support::ScratchFolder scratch;
    const std::string& root = scratch.path();
};

// Reads the summary page's white lines while it shows.
struct SummarySeen {
    std::vector<std::string> lines;
};

bot::Watch mixed_answers(SummarySeen& seen) {
    return [&seen](bot::Bot& b, int frame) {
        // Some duels right, some wrong, changing as the game goes on.
        b.policy.right_attacks = (frame / 900) % 3 != 1;
        b.policy.right_blocks = (frame / 700) % 3 != 2;
        if (bot::text_at(34, 17, bot::Amber, 14) == "Mission report" && seen.lines.empty()) {
            for (int y = 48; y < 440; y += 16) seen.lines.push_back(bot::text_at(48, y, bot::White, 60));
        }
    };
}

int number_after(const std::vector<std::string>& lines, const std::string& label) {
    for (const std::string& line : lines) {
        if (line.rfind(label, 0) == 0) return std::atoi(line.c_str() + label.size());
    }
    return -1;
}

TEST_F(PracticeGame, AMissionGameAsksItsSumsRecordsThemAndReportsThem) {
    headless::reset(21);
    game::choose_practice("Tables 2, 5 and 10", "Test Pupil");
    ASSERT_EQ(game::practice_title_line(), "Mission: Tables 2, 5 and 10   Player: Test Pupil");

    SummarySeen seen;
    bot::Policy policy;
    policy.games = {1};
    const bot::Report report = bot::play_watched(21, policy, mixed_answers(seen), 400000, "");
    ASSERT_FALSE(report.budget_exceeded);
    ASSERT_EQ(report.endings.size(), 1u);
    EXPECT_EQ(challenges::question_source(), nullptr);

    const practice::HistoryRead read = practice::read_history(history_path());
    ASSERT_EQ(read.damaged, 0u);
    ASSERT_GT(read.records.size(), 5u);
    std::vector<practice::HistoryRecord> answers;
    for (const auto& r : read.records) {
        if (r.kind == practice::RecordKind::Answer) answers.push_back(r);
    }
    const practice::HistoryRecord& end = read.records.back();
    ASSERT_EQ(end.kind, practice::RecordKind::GameEnd);
    EXPECT_EQ(end.outcome, report.endings[0] == "won" ? practice::GameResult::Won : practice::GameResult::Lost);
    EXPECT_EQ(end.asked, static_cast<int>(answers.size()));
    EXPECT_STREQ(end.mission, "Tables 2, 5 and 10");
    EXPECT_EQ(end.difficulty, 0);  // the mission's "easy" over the title's Normal

    // Duels ask only the mission's sums: the 2, 5 and 10 tables and their divisions.
    std::vector<practice::HistoryRecord> duels;
    int right = 0;
    for (const auto& r : answers) {
        right += r.correct;
        if (r.place > 1) continue;
        duels.push_back(r);
        ASSERT_TRUE(r.op == 2 || r.op == 3) << r.left << " op " << r.op << " " << r.right;
        const int table = r.op == 2 ? (r.left == 2 || r.left == 5 || r.left == 10 ? r.left : r.right) : r.right;
        EXPECT_TRUE(table == 2 || table == 5 || table == 10) << r.left << " op " << r.op << " " << r.right;
    }
    ASSERT_GT(duels.size(), 6u);
    // Each missed duel sum is asked again later, unless the game ended first.
    int came_back = 0;
    for (std::size_t i = 0; i + 3 < duels.size(); ++i) {
        if (duels[i].correct) continue;
        bool again = false;
        for (std::size_t j = i + 1; j < duels.size() && !again; ++j)
            again = duels[j].op == duels[i].op && duels[j].left == duels[i].left && duels[j].right == duels[i].right;
        EXPECT_TRUE(again) << "duel " << i << ": " << duels[i].left << " op " << duels[i].op << " " << duels[i].right;
        came_back += again;
    }
    EXPECT_GT(came_back, 0) << "the script missed no duel early enough";

    // The summary on the game's screen says the same.
    ASSERT_FALSE(seen.lines.empty()) << "no summary page seen";
    EXPECT_EQ(number_after(seen.lines, "Sums asked: "), static_cast<int>(answers.size()));
    EXPECT_EQ(number_after(seen.lines, "Right: "), right);
    EXPECT_EQ(number_after(seen.lines, "Missed: "), static_cast<int>(answers.size()) - right);

    // The report's figures are the history's.
    practice::Player pupil;
    std::string why;
    ASSERT_TRUE(practice::find_report_player("Test Pupil", pupil, why)) << why;
    std::string csv;
    const practice::ReportPages made =
        practice::make_report(pupil, "report.csv", end.when_ms, [&csv](std::string_view piece) {
            csv += piece;
            return true;
        });
    ASSERT_TRUE(made.ok) << made.error;
    const std::string& html = made.html;
    EXPECT_NE(html.find(std::to_string(answers.size()) + " answers from "), std::string::npos);
    EXPECT_NE(
        html.find(": " + std::to_string((right * 100 + int(answers.size()) / 2) / int(answers.size())) + "% right."),
        std::string::npos);
    std::map<std::pair<int, int>, std::pair<int, int>> facts;  // (a, b) -> (right, answers)
    for (const auto& r : duels) {
        const int a = r.op == 2 ? r.left : r.right, b = r.op == 2 ? r.right : r.result;
        for (const auto& key : {std::make_pair(a, b), std::make_pair(b, a)}) {
            facts[key].first += r.correct;
            facts[key].second += 1;
            if (a == b) break;
        }
    }
    for (const auto& [fact, score] : facts) {
        // The square's title: the fact, its score, and then the fact's state after a comma.
        const std::string title = "<title>" + std::to_string(fact.first) + " \xc3\x97 " + std::to_string(fact.second) +
                                  " = " + std::to_string(fact.first * fact.second) + ": " +
                                  std::to_string(score.first) + " right of " + std::to_string(score.second);
        const std::size_t at = html.find(title);
        ASSERT_NE(at, std::string::npos) << title;
        EXPECT_TRUE(html[at + title.size()] == '<' || html[at + title.size()] == ',') << title;
    }
    EXPECT_NE(html.find("<tr><td>Tables 2, 5 and 10</td><td class=\"n\">1</td><td class=\"n\">" +
                        std::to_string(end.outcome == practice::GameResult::Won ? 1 : 0) + "</td></tr>"),
              std::string::npos);
    EXPECT_EQ(html.find("<script"), std::string::npos);
    // Nothing fetched from anywhere.
    for (const char* outside : {"http:", "https:", "src=", "<link", "@import", "url("})
        EXPECT_EQ(html.find(outside), std::string::npos) << outside;
    // One CSV line per record, and a header.
    EXPECT_EQ(static_cast<std::size_t>(std::count(csv.begin(), csv.end(), '\n')), read.records.size() + 1);
}

TEST_F(PracticeGame, ARefusedMissionIsSaidAndTheGameGoesOnWithTheStandardRules) {
    const std::string file = root + "/broken.toml";
    std::ofstream(file) << "name = \"Broken\"\n[ranges]\nadd = [9, 1]\n";
    headless::reset(11);
    game::choose_practice(file, "");
    EXPECT_EQ(game::practice_title_line(), "Mission refused: " + file + ":3: the range of add starts above its end");
    bot::Policy policy;
    policy.games = {0};
    const bot::Report report = bot::play(11, policy);
    EXPECT_FALSE(report.budget_exceeded);
    EXPECT_EQ(report.endings, std::vector<std::string>{"won"});  // as the standard easy game of seed 11
}

// Kills a whole scripted game with a mission and a player at random moments, again and again
// on the same history: every record is whole and the history only grows.
TEST_F(PracticeGame, KilledDuringPlayTheHistoryKeepsEveryRecordWhole) {
    std::mt19937 random(1218);
    std::size_t before = 0;
    int runs_with_answers = 0;
    for (int run = 0; run < 12; ++run) {
        std::fflush(nullptr);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            headless::reset(30 + run);
            game::choose_practice("Tables 3, 6 and 9", "Test Pupil");
            bot::Policy policy;
            policy.games = {0, 1, 2, 0, 1, 2};
            SummarySeen seen;
            bot::play_watched(30 + run, policy, mixed_answers(seen), 4000000, "");
            ::_exit(0);
        }
        ::usleep(100000 + random() % 1500000);
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        const practice::HistoryRead read = practice::read_history(history_path());
        ASSERT_EQ(read.damaged, 0u) << "run " << run;  // a cut-off last answer is allowed: the next append ends it
        ASSERT_GE(read.records.size(), before) << "run " << run;
        runs_with_answers += read.records.size() > before;
        before = read.records.size();
    }
    EXPECT_GT(runs_with_answers, 3);
}

constexpr platform::Colour SkyBlue = 0xFF00C8FF;

// The title's practice line where a line of this length is centred.
std::string centred_line(const std::string& expected) {
    return bot::text_at(320 - 4 * static_cast<int>(expected.size()), 238, bot::Amber, 80);
}

// The title menu's P opens the Practice page; a mission chosen there shows on the title.
TEST_F(PracticeGame, ThePracticePageChoosesAMissionByKeyboardAndAPlayerByMouse) {
    headless::reset(5);
    ASSERT_TRUE(game::start_up());
    int step = 0;
    std::string title_line;
    std::vector<std::string> rows_seen;
    headless::set_script([&](int frame) {
        auto on_title = [] { return bot::text_at(2, 464, bot::Amber, 18) == "v0.5b (15/08/2014)"; };
        auto on_page = [](const char* title) { return bot::text_at(34, 17, bot::Amber, 20) == title; };
        switch (step) {
            case 0:
                if (on_title() && frame > 3) {
                    headless::type("p");
                    ++step;
                }
                break;
            case 1:  // the page: Down three times from the player row passes guided play and the standard
                     // game to the first mission
                if (on_page("Practice")) {
                    for (int y = 64; y < 64 + 34 * 8; y += 34)
                        rows_seen.push_back(bot::text_at(64, y + 9, SkyBlue, 60));
                    headless::press(platform::scan::Down);
                    ++step;
                }
                break;
            case 2:
                headless::release(platform::scan::Down);
                ++step;
                break;
            case 3:
                headless::press(platform::scan::Down);
                ++step;
                break;
            case 4:
                headless::release(platform::scan::Down);
                ++step;
                break;
            case 5:
                headless::press(platform::scan::Down);
                ++step;
                break;
            case 6:
                headless::release(platform::scan::Down);
                ++step;
                break;
            case 7:
                headless::press(platform::scan::Enter);
                ++step;
                break;
            case 8:
                headless::release(platform::scan::Enter);
                ++step;
                break;
            case 9:
                if (on_title()) {
                    title_line = centred_line("Mission: Adding within 20");
                    headless::type("P");
                    ++step;
                }
                break;
            case 10:  // the player row, by mouse
                if (on_page("Practice")) {
                    headless::move_mouse(300, 64 + 15);
                    ++step;
                }
                break;
            case 11:
                headless::set_buttons(1);
                ++step;
                break;
            case 12:
                headless::set_buttons(0);
                ++step;
                break;
            case 13:
                if (on_page("Who is playing?")) {
                    headless::move_mouse(300, 64 + 15);  // no players yet: "New player..." comes first
                    ++step;
                }
                break;
            case 14:
                headless::set_buttons(1);
                ++step;
                break;
            case 15:
                headless::set_buttons(0);
                ++step;
                break;
            case 16:
                if (bot::text_at(122, 161, bot::Amber, 16) == "Who is playing?") {
                    headless::type("Ann");
                    ++step;
                }
                break;
            case 17:
                headless::press(platform::scan::Enter);
                ++step;
                break;
            case 18:
                headless::release(platform::scan::Enter);
                ++step;
                break;
            case 19:  // back on the Practice page: Escape to the title
                if (on_page("Practice")) {
                    headless::press(platform::scan::Escape);
                    ++step;
                }
                break;
            case 20:
                headless::release(platform::scan::Escape);
                ++step;
                break;
            case 21:
                if (on_title()) {
                    title_line = centred_line("Mission: Adding within 20   Player: Ann") + "|" + title_line;
                    headless::press(platform::scan::Escape);
                    ++step;
                }
                break;
            default: break;
        }
    });
    headless::set_frame_budget(5000);
    game::title_cycle();
    headless::set_script(nullptr);
    ASSERT_GE(rows_seen.size(), 4u);
    EXPECT_EQ(rows_seen[1], "Guided play: off");
    EXPECT_EQ(rows_seen[2], "* Standard game");  // the current choice
    EXPECT_EQ(rows_seen[3], "Mission: Adding within 20");
    EXPECT_EQ(title_line, "Mission: Adding within 20   Player: Ann|Mission: Adding within 20");
    EXPECT_TRUE(practice::read_history(root + "/kelvora/players/ann/history.log").missing);
    struct stat info {};
    EXPECT_EQ(::stat((root + "/kelvora/players/ann").c_str(), &info), 0);
}

}  // namespace
