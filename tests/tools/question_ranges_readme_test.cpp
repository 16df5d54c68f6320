// The README's table of difficulties is made from the question rules' own tables, so it cannot
// drift from the game. KELVORA_UPDATE_EXPECTED=1 (or --update-expected) writes it into the README.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "actors/enemies.hpp"
#include "challenges/questions.hpp"

namespace {

// Builds the README's table from the question rules and holds the README to it. Both tests render
// the same text: one compares it byte for byte with what stands between two markers in the README,
// or overwrites that span when this flag is set, and the other checks two rows against text typed
// by hand. The flag has to be set before the tests run, so main reads the arguments and the
// environment first.
bool update_expected = false;

const char* const DifficultyNames[3] = {"Easy", "Normal", "Hard"};

std::string range(challenges::OperandRange r) { return std::to_string(r.low) + " to " + std::to_string(r.high); }

// Who is asked each level: every difficulty and kind of invader through the game's own rule.
std::string asked_by(challenges::QuestionLevel level) {
    // Three matching kinds mean the whole difficulty, so its name stands alone. For level 2,
    // Normal matches one kind and Hard all three, which gives "Normal: Elite Alien; Hard".
    std::string text;
    for (int difficulty = 0; difficulty < 3; ++difficulty) {
        std::string kinds;
        int count = 0;
        for (int kind = 0; kind < 3; ++kind) {
            // Only the kind is set, so the rule sees every other field of the enemy at its
            // default.
            actors::Enemy enemy;
            enemy.kind = kind;
            if (challenges::question_level_for(enemy, difficulty) != level) continue;
            kinds += std::string(kinds.empty() ? "" : ", ") + actors::EnemyKinds[std::size_t(kind)].name;
            ++count;
        }
        if (count == 0) continue;
        if (!text.empty()) text += "; ";
        text += DifficultyNames[difficulty];
        if (count < 3) text += ": " + kinds;
    }
    return text;
}

std::string ranges_table() {
    using challenges::DuelRanges;
    std::ostringstream out;
    out << "| level | asked | add and subtract | multiply | largest answer |\n";
    out << "|---|---|---|---|---|\n";
    for (int level = 0; level < 3; ++level) {
        const auto add = DuelRanges[level][0];
        const auto multiply = DuelRanges[level][1];
        // Both operands come from the same range, so the extremes are high + high and high * high:
        // level 0 gives max(24, 144) = 144.
        const int largest = std::max(add.high + add.high, multiply.high * multiply.high);
        out << "| " << level << " | " << asked_by(level) << " | " << range(add) << " | " << range(multiply) << " | "
            << largest << " |\n";
    }
    out << "\nDivision works the same at every level: a divisor of " << range(challenges::DivisorRange)
        << " and a whole answer of " << range(challenges::QuotientRange) << ". Terminal equations use "
        << "numbers from " << range(challenges::TerminalRange) << ".\n";
    return out.str();
}

// The marker includes its line break, so the table starts right after it. The file is read in
// binary, so a README with CRLF line ends would not match.
constexpr const char* Begin =
    "<!-- question-ranges: made from the game's own tables by the question_ranges_readme test -->\n";
constexpr const char* End = "<!-- /question-ranges -->";

TEST(Readme, TableOfQuestionRangesMatchesTheGame) {
    const std::string path = std::string(KELVORA_SOURCE_DIR) + "/README.md";
    std::ifstream in(path, std::ios::binary);
    ASSERT_TRUE(in) << path;
    std::stringstream whole;
    whole << in.rdbuf();
    std::string readme = whole.str();
    const std::size_t begin = readme.find(Begin);
    const std::size_t end = readme.find(End);
    ASSERT_NE(begin, std::string::npos) << "the README lost its question-ranges markers";
    ASSERT_NE(end, std::string::npos);
    // The order matters because end - start is unsigned. With the markers in order, start cannot
    // pass end, since Begin has no second '<' where End could begin.
    ASSERT_LT(begin, end);
    const std::size_t start = begin + std::strlen(Begin);
    const std::string table = ranges_table();
    if (update_expected) {
        // Only the text between the markers is replaced. The table ends in a line break, which
        // keeps the end marker on its own line.
        readme.replace(start, end - start, table);
        std::ofstream(path, std::ios::binary | std::ios::trunc) << readme;
        return;
    }
    EXPECT_EQ(readme.substr(start, end - start), table)
        << "run question_ranges_readme_test --update-expected to write the table into the README";
}

TEST(Readme, TableShowsTheLargestAnswersOfTheRules) {
    // The rules' own extremes: 218 for a level-2 sum, 1089 for a level-2 product.
    const std::string table = ranges_table();
    // An update run rewrites the README but not these rows, so a changed rule still fails here.
    EXPECT_NE(table.find("| 2 | Normal: Elite Alien; Hard | 10 to 109 | 10 to 33 | 1089 |"), std::string::npos)
        << table;
    EXPECT_NE(table.find("| 0 | Easy; Normal: Space Jelly | 1 to 12 | 1 to 12 | 144 |"), std::string::npos) << table;
}

}  // namespace

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    // The flag may stand at any position, and GoogleTest has already removed its own flags from
    // argv.
    for (int i = 1; i < argc; ++i) update_expected |= std::strcmp(argv[i], "--update-expected") == 0;
    const char* env = std::getenv("KELVORA_UPDATE_EXPECTED");
    // Only the exact value 1 counts. Being or-ed in, the variable can turn updating on but not off
    // again.
    update_expected |= env != nullptr && std::strcmp(env, "1") == 0;
    return RUN_ALL_TESTS();
}
