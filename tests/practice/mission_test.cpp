// Mission files: the shipped ones, valid files of every setting, and broken files each refused
// with its line and what is wrong.
#include "practice/mission.hpp"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/host.hpp"
#include "support/catalogue_bytes.hpp"
#include "support/scratch_folder.hpp"
#include "ui/language.hpp"

namespace {

using challenges::QuestionRules;
using practice::parse_mission;

// No setting is required: empty text parses and leaves the rules equal to a default QuestionRules.
// The name then comes from the path, with folder and extension dropped and the underscore turned
// into a space, so /some/where/my_mission.toml becomes "my mission".
TEST(Mission, AnEmptyFileIsTheStandardRulesNamedAfterItsFile) {
    const practice::MissionRead read = parse_mission("", "/some/where/my_mission.toml");
    ASSERT_TRUE(read.ok) << read.error.message();
    EXPECT_EQ(read.mission.name, "my mission");
    EXPECT_EQ(read.mission.description, "");
    EXPECT_TRUE(read.mission.rules == QuestionRules{});
    EXPECT_FALSE(read.mission.guided);
}

// The text mixes spellings of the operators, the word add, the sign "-" and the word times, so
// this also covers how each spelling finds its operator. Each value differs from its neighbours
// where it can, so a setting stored in the wrong slot shows up.
TEST(Mission, EverySettingIsRead) {
    const char* text = R"(name = "Mixed"
description = "A bit of everything."
difficulty = "hard"
missed_sums_come_back = true
guided = true
tables = [3, 12]
fractions = ["1/2", "3/4", "5/16", "1"]

[operators]
add = 2
"-" = 1
times = 5
divide = 0

[ranges]
add = [5, 50]
subtract = [0, 999]
)";
    const practice::MissionRead read = parse_mission(text, "mixed.toml");
    ASSERT_TRUE(read.ok) << read.error.message();
    const QuestionRules& r = read.mission.rules;
    EXPECT_EQ(read.mission.name, "Mixed");
    EXPECT_EQ(read.mission.description, "A bit of everything.");
    // The difficulty is kept as a number; the word "hard" reads as 2.
    EXPECT_EQ(r.difficulty, 2);
    EXPECT_TRUE(r.missed_come_back);
    EXPECT_TRUE(read.mission.guided);
    // Table n is bit n - 1, so the tables 3 and 12 set bits 2 and 11. Tables run from 1 to 12,
    // which leaves bit 0 for the table of 1.
    EXPECT_EQ(r.tables, (1u << 2) | (1u << 11));
    // A fraction is kept as how many of 16 squares it fills, with k squares in bit k - 1. Thus 1/2
    // is 8 squares and bit 7, 3/4 is 12 and bit 11, 5/16 is 5 and bit 4, and 1 is all 16 and bit
    // 15.
    EXPECT_EQ(r.fraction_squares, (1u << 7) | (1u << 11) | (1u << 4) | (1u << 15));
    // Weights are in the order add, subtract, multiply, divide, whatever spelling the file used. A
    // weight of 0 is accepted for one operator as long as another has more; all at 0 is refused.
    EXPECT_EQ(r.weights, (std::array<std::int32_t, 4>{2, 1, 5, 0}));
    // Ranges use the same operator order as the weights. has_range tells a range the file gave
    // from one it left out, so the bounds need not carry a special value for "none".
    EXPECT_TRUE(r.has_range[0]);
    EXPECT_EQ(r.ranges[0].low, 5);
    EXPECT_EQ(r.ranges[0].high, 50);
    EXPECT_TRUE(r.has_range[1]);
    EXPECT_EQ(r.ranges[1].high, 999);
    // Multiply could not have a range here: the file lists tables, and a mission may have either
    // tables or a range for multiply, not both.
    EXPECT_FALSE(r.has_range[2]);
    EXPECT_FALSE(r.has_range[3]);
}

// The list form is the short way to write the weights: a listed operator gets 1 and one left out
// gets 0. The table form is needed for unequal weights.
TEST(Mission, AListOfOperatorsGivesThemEqualWeight) {
    // Letters beyond plain ASCII are fine in comments and quotes.
    const practice::MissionRead read =
        parse_mission("# Zo\xc3\xab's sums\noperators = [\"x\", \"\xc3\xb7\"] # \xc3\xb7\n", "m.toml");
    ASSERT_TRUE(read.ok) << read.error.message();
    // "x" is multiply and the division sign is divide, so the last two slots are 1 and the first
    // two stay 0.
    EXPECT_EQ(read.mission.rules.weights, (std::array<std::int32_t, 4>{0, 0, 1, 1}));
}

// One refused mission, used by the table of plain mistakes and again by the table of translation
// mistakes.
struct Broken {
    const char* text;
    int line;
    const char* says;  // part of the message
};

TEST(Mission, EachMistakeIsRefusedWithItsLineAndWhatIsWrong) {
    const std::vector<Broken> cases = {
        {"name = \"A\"\nname = \"B\"\n", 2, "cannot redefine"},
        {"name = \n", 1, "value"},
        {"name = 5\n", 1, "name must be text"},
        {"name = \"\"\n", 1, "name is empty"},
        {"name = \"A very long name that goes on and on past the edge\"\n", 1, "longer than 32"},
        {"\ndescription = \"tab\there\"\n", 2, "control character"},
        {"description = \"caf\xc3\xa9\"\n", 1, "only plain letters, digits and punctuation may be used in quotes"},
        {"difficulty = \"medium\"\n", 1, "difficulty must be"},
        {"difficulty = 1\n", 1, "difficulty must be"},
        {"missed_sums_come_back = \"yes\"\n", 1, "true or false"},
        {"\nguided = 1\n", 2, "guided must be true or false"},
        {"# a comment\n\ntabels = [2]\n", 3, "unknown setting \"tabels\""},
        {"operators = []\n", 1, "lists none"},
        {"operators = [\"add\", \"power\"]\n", 1, "unknown operator \"power\""},
        {"operators = [\"add\",\n  3]\n", 2, "must be a word"},
        {"operators = \"add\"\n", 1, "must be a list"},
        {"[operators]\nadd = 0\nsubtract = 0\n", 1, "weight 0"},
        {"[operators]\nadd = -1\n", 2, "from 0 to 100"},
        {"[operators]\nadd = 1.5\n", 2, "whole number"},
        // Floats: one too large for a double is no value; one too small to tell from 0 is a float.
        {"[operators]\nadd = 1e400\n", 2, "'1e400' could not be interpreted as a value"},
        {"[operators]\nadd = -1.5e999\n", 2, "'1.5e999' could not be interpreted as a value"},
        {"[operators]\nadd = 1e-400\n", 2, "whole number"},
        {"[operators]\nsquare = 1\n", 2, "unknown operator \"square\""},
        {"[ranges]\nadd = [10, 1]\n", 2, "starts above its end"},
        {"[ranges]\nadd = [1]\n", 2, "two numbers"},
        {"[ranges]\nadd = [1, 1000]\n", 2, "from 0 to 999"},
        {"[ranges]\ndivide = [0, 5]\n", 2, "from 1 to 999"},
        {"[ranges]\nmodulo = [1, 5]\n", 2, "unknown operator \"modulo\""},
        {"ranges = 5\n", 1, "ranges must be a table"},
        {"tables = [2, 13]\n", 1, "from 1 to 12, not 13"},
        {"tables = []\n", 1, "lists none"},
        {"tables = \"2\"\n", 1, "list of numbers"},
        {"tables = [2]\n[ranges]\nmultiply = [1, 5]\n", 1, "either tables or a range"},
        {"operators = [\"add\"]\ntables = [2]\n", 2, "asks neither"},
        {"fractions = [\"1/3\"]\n", 1, "16 squares"},
        {"fractions = [\"3/2\"]\n", 1, "at most one whole"},
        {"fractions = [\"0/4\"]\n", 1, "more than nothing"},
        {"fractions = [\"1/0\"]\n", 1, "divides by nothing"},
        {"fractions = [\"half\"]\n", 1, "not a fraction"},
        {"fractions = [0.5]\n", 1, "in quotes"},
        {"fractions = []\n", 1, "lists none"},
        {"[ranges\n", 1, ""},
        {"# Zo\xc3\xab's class\nname = \"x\"\nop\xc3\xa9rators = [\"add\"]\n", 3, "not in quotes or a comment"},
        {"operators = [\"+\", \xc3\xb7]\n", 1, "not in quotes or a comment"},
        {"description = \"\"\"a \"\"quoted\"\" \"\"\"\xc3\xb7\n", 1, "not in quotes or a comment"},
        {"name = \"tab\x01\"\n", 1, "a control character"},
        {"difficulty =1111\"\"\"\xef\xba\xbf\"z\n", 1, "only plain letters"},
        {"name = \"unterminated\n", 1, ""},
        // A letter beyond ASCII where the parser looks for a space after a value.
        {"operators = [\"add\", 9\"\xc3\xb7\"]\n", 1, ""},
        {"tables = [2, 5]\xc2\xa7\n", 1, ""},
        {"name = \"   \"\n", 1, "name is blank"},
        {"[ranges]\nadd = [1, 5]\nplus = [1, 9]\n", 3, "the range of add is given twice"},
        {"[operators]\nadd = 1\n\"+\" = 2\n", 2, "the weight of add is given twice"},  // keys are read by name
        {"[ranges]\nadd = [1, 5]\noperators = [\"add\"]\n", 3, "operators belongs above the [ranges] line"},
        {"[operators]\nadd = 1\ntables = [2]\n", 3, "tables belongs above the [operators] line"},
    };
    for (const Broken& c : cases) {
        const practice::MissionRead read = parse_mission(c.text, "teacher.toml");
        // This stops the test at the first text wrongly accepted, since the checks below need an
        // error to look at.
        ASSERT_FALSE(read.ok) << c.text;
        // The file name in an error is the one passed in; nothing is opened, as the text is given
        // directly.
        EXPECT_EQ(read.error.file, "teacher.toml");
        EXPECT_EQ(read.error.line, c.line) << c.text << " -> " << read.error.message();
        EXPECT_NE(read.error.what.find(c.says), std::string::npos) << c.text << " -> " << read.error.message();
        EXPECT_EQ(read.error.message().rfind("teacher.toml:" + std::to_string(c.line) + ": ", 0), 0u)
            << read.error.message();
    }
}

TEST(Mission, EveryShippedMissionReadsAndNamesItself) {
    // The missions are taken from the source tree, so a newly added mission file is checked
    // without being listed here.
    const practice::MissionList list = practice::find_missions({KELVORA_SOURCE_DIR "/assets/missions/"});
    // Each error is added as a failure without ending the test, so one run names every broken
    // mission.
    for (const practice::MissionError& e : list.errors) ADD_FAILURE() << e.message();
    // Without a lower bound, a wrong folder would give an empty list and the loops below would
    // pass with nothing checked.
    ASSERT_GE(list.missions.size(), 8u);
    for (const practice::Mission& m : list.missions) {
        EXPECT_FALSE(m.description.empty()) << m.file;
        EXPECT_NE(m.name, "Mission") << m.file;
        EXPECT_TRUE(m.rules.missed_come_back) << m.file;
    }
    // Sorted by name, for the Practice page.
    for (std::size_t i = 1; i < list.missions.size(); ++i) EXPECT_LT(list.missions[i - 1].name, list.missions[i].name);
}

// The example is cut out of the README itself, so changing either the README or the parser without
// the other fails here.
TEST(Mission, TheReadmesExampleIsAGoodMission) {
    std::ifstream in(KELVORA_SOURCE_DIR "/README.md");
    // The extra brackets around the first argument are needed: without them the line declares a
    // function instead of a string.
    const std::string readme((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const auto start = readme.find("```toml\n# doubles.toml");
    ASSERT_NE(start, std::string::npos);
    // Skips the 8 characters of the opening fence, three backquotes, "toml" and the newline, so
    // the example starts at its own first comment.
    const auto body = start + 8;
    // find gives a position in the whole README, so body is taken off to make it a length.
    const std::string example = readme.substr(body, readme.find("```", body) - body);
    const practice::MissionRead read = parse_mission(example, "doubles.toml");
    ASSERT_TRUE(read.ok) << read.error.message();
    EXPECT_EQ(read.mission.name, "Doubles and halves");
    // Bits 1 and 3 are the tables 2 and 4.
    EXPECT_EQ(read.mission.rules.tables, (1u << 1) | (1u << 3));
    EXPECT_EQ(read.mission.rules.weights, (std::array<std::int32_t, 4>{1, 0, 3, 1}));
    EXPECT_EQ(read.mission.rules.difficulty, 0);
    EXPECT_TRUE(read.mission.rules.missed_come_back);
    EXPECT_TRUE(read.mission.guided);
    EXPECT_TRUE(read.mission.rules.has_range[0]);
}

// What Windows editors write: a byte-order mark first, and CR LF line ends.
TEST(Mission, WindowsFilesReadAsAnyOther) {
    const std::string text = "name = \"Tables\"\r\ntables = [2, 5]\r\n[ranges]\r\nadd = [1, 9]\r\n";
    // The same text is read twice, bare and with the three-byte mark in front, and must give the
    // same mission. A carriage return left in a value would break the name check.
    for (const std::string& saved : {text, "\xef\xbb\xbf" + text}) {
        const practice::MissionRead read = parse_mission(saved, "notepad.toml");
        ASSERT_TRUE(read.ok) << read.error.message();
        EXPECT_EQ(read.mission.name, "Tables");
        EXPECT_EQ(read.mission.rules.tables, (1u << 1) | (1u << 4));
        EXPECT_TRUE(read.mission.rules.has_range[0]);
    }
    // A mark anywhere but at the start is no mark.
    EXPECT_FALSE(parse_mission("name = \"A\"\n\xef\xbb\xbf", "late.toml").ok);
}

// Gives each test its own scratch folder, with game/ standing for the missions that come with the
// game and own/ for the pupil's or teacher's.
class MissionFolders : public ::testing::Test {
  protected:
    // Paths are relative to the scratch folder. The tests make no subfolders themselves and rely
    // on this call for game/ and own/.
    void write(const std::string& path, const std::string& text) { support::write_text(scratch / path, text); }
    support::ScratchFolder scratch;
    // A reference into scratch, so it must stay declared after it: members are initialised in the
    // order of their declaration.
    const std::string& root = scratch.path();
};

// Folders are searched in the order given, and a mission in a later one replaces an earlier
// mission of the same name. One bad file costs only itself: the missions beside it are still
// listed.
TEST_F(MissionFolders, TheOwnFolderAddsAndReplacesAndBrokenFilesAreListed) {
    write("game/a.toml", "name = \"Alpha\"\ndescription = \"game's\"\n");
    write("game/b.toml", "name = \"Beta\"\n");
    // The file name differs from game/a.toml on purpose: what makes this a replacement is the name
    // inside the file.
    write("own/a2.toml", "name = \"Alpha\"\ndescription = \"mine\"\n");
    write("own/broken.toml", "name = \"Broken\"\n\ntables = [0]\n");
    // Not a .toml file, so it must turn up neither as a mission nor as an error.
    write("own/notes.txt", "not a mission");
    ::symlink("/dev/zero", (root + "/own/zero.toml").c_str());
    // own is given without its closing slash, yet the messages below show the path joined
    // properly. The folder none/ does not exist and adds no error.
    const practice::MissionList list = practice::find_missions({root + "/game/", root + "/own", root + "/none/"});
    ASSERT_EQ(list.missions.size(), 2u);
    EXPECT_EQ(list.missions[0].name, "Alpha");
    EXPECT_EQ(list.missions[0].description, "mine");
    EXPECT_EQ(list.missions[1].name, "Beta");
    ASSERT_EQ(list.errors.size(), 2u);
    EXPECT_EQ(list.errors[0].message(), root + "/own/broken.toml:3: a times table must be from 1 to 12, not 0");
    // A file that cannot be read has no line to point at, so its message goes from the path
    // straight to the reason. Only the start is checked.
    EXPECT_EQ(list.errors[1].message().rfind(root + "/own/zero.toml: cannot be read: it is ", 0), 0u)
        << list.errors[1].message();

    // Names are matched without regard to case, so "beta" finds "Beta".
    const practice::MissionRead by_name = practice::find_mission("beta", {root + "/game/", root + "/own/"});
    ASSERT_TRUE(by_name.ok);
    EXPECT_EQ(by_name.mission.name, "Beta");
    // No mission is named A2, so this one is found by its file name without the extension, again
    // whatever the case.
    const practice::MissionRead by_stem = practice::find_mission("A2", {root + "/game/", root + "/own/"});
    ASSERT_TRUE(by_stem.ok);
    EXPECT_EQ(by_stem.mission.description, "mine");
    // A path to a file works with no folders to search.
    const practice::MissionRead by_file = practice::find_mission(root + "/game/b.toml", {});
    ASSERT_TRUE(by_file.ok);
    EXPECT_FALSE(practice::find_mission("Gamma", {root + "/game/"}).ok);
    EXPECT_FALSE(practice::find_mission(root + "/game/missing.toml", {}).ok);
}

// A folder of thousands of files is read no further than its first MostMissionFiles by name,
// and says so.
TEST_F(MissionFolders, AFolderIsReadNoFurtherThanItsFirstHundredFiles) {
    // 25 past the bound, which is the number the message below must give.
    const std::size_t files = practice::MostMissionFiles + 25;
    for (std::size_t i = 0; i < files; ++i) {
        char name[32];
        // Padding to three digits makes the order by name the order by number. Unpadded, m10 would
        // come before m2 and the hundred files kept would be others.
        std::snprintf(name, sizeof name, "own/m%03zu.toml", i);
        write(name, "name = \"Mission " + std::to_string(i) + "\"\n");
    }
    write("game/a.toml", "name = \"Alpha\"\n");
    const practice::MissionList list = practice::find_missions({root + "/game/", root + "/own/"});
    // The bound holds for each folder by itself: 100 from own/ and the one from game/ make 101.
    EXPECT_EQ(list.missions.size(), practice::MostMissionFiles + 1);
    ASSERT_EQ(list.not_read.size(), 1u);
    EXPECT_EQ(list.not_read[0], "25 mission files in " + root +
                                    "/own/ not read: the first 100 by name are, from "
                                    "m000.toml to m099.toml");
    // Looking up one mission keeps to the same bound. Counting starts at 0, so Mission 99 is the
    // hundredth file, the last one read, and Mission 100 the first left out.
    EXPECT_TRUE(practice::find_mission("Mission 99", {root + "/own/"}).ok);
    EXPECT_FALSE(practice::find_mission("Mission 100", {root + "/own/"}).ok) << "past the bound";
}

TEST_F(MissionFolders, AFileTooLongIsRefusedUnread) {
    // The whole file is one comment, harmless at any shorter length, so its size is the only thing
    // to refuse. The marks around the x's take it three bytes over the limit.
    write("game/big.toml", "# " + std::string(practice::MissionFileLimit, 'x') + "\n");
    const practice::MissionRead read = practice::read_mission_file(root + "/game/big.toml");
    EXPECT_FALSE(read.ok);
    EXPECT_NE(read.error.what.find("longer than 64 KB"), std::string::npos) << read.error.message();
}

}  // namespace

namespace {

// A teacher's mission in three languages: each shown in its own, the plain words elsewhere.
constexpr const char* ThreeLanguages =
    "name = \"Doubles\"\n"
    "description = \"The 2 and 4 times tables\"\n"
    "name_de = \"Verdoppeln f\xc3\xbcr \xc3\x9c" "bung\"\n"
    "description_de = \"Die Zweier- und Viererreihe\"\n"
    "name_uk = \"\xd0\x9f\xd0\xbe\xd0\xb4\xd0\xb2\xd0\xbe\xd1\x94\xd0\xbd\xd0\xbd\xd1\x8f\"\n"
    "name_pt-BR = \"Dobros\"  # a Portuguese name, no description: the plain one stands\n"
    "tables = [2, 4]\n";

// Name and description fall back separately: a language with a name but no description shows its
// own name over the plain description.
TEST(Mission, EachLanguageShowsItsOwnWordsAndTheOthersThePlainOnes) {
    const practice::MissionRead read = parse_mission(ThreeLanguages, "doubles.toml");
    ASSERT_TRUE(read.ok) << read.error.message();
    struct Shown {
        const char* code;
        const char* name;
        const char* description;
    };
    // A literal is split after \x9c because a hex escape takes in every hex digit that follows,
    // and the b of "bung" is one.
    const Shown cases[] = {
        {"en", "Doubles", "The 2 and 4 times tables"},
        {"de", "Verdoppeln f\xc3\xbcr \xc3\x9c" "bung", "Die Zweier- und Viererreihe"},
        {"uk", "\xd0\x9f\xd0\xbe\xd0\xb4\xd0\xb2\xd0\xbe\xd1\x94\xd0\xbd\xd0\xbd\xd1\x8f", "The 2 and 4 times tables"},
        {"pt-BR", "Dobros", "The 2 and 4 times tables"},
        {"fr", "Doubles", "The 2 and 4 times tables"},
    };
    // The catalogue knows "Doubles", but this mission is the teacher's, not the game's: its own words stand.
    const std::string catalogue = test_support::catalogue_bytes({{"Doubles", "Le catalogue"}});
    for (const Shown& c : cases) {
        std::string why;
        // English is chosen by its code alone; the other languages each load the same small
        // catalogue under their own code, so only the code differs between them.
        if (std::string_view(c.code) == "en") ASSERT_TRUE(ui::use_language("en", why));
        else ASSERT_TRUE(ui::use_catalogue_bytes(c.code, catalogue, why)) << why;
        EXPECT_EQ(practice::shown_name(read.mission), c.name) << c.code;
        EXPECT_EQ(practice::shown_description(read.mission), c.description) << c.code;
    }
    std::string why;
    // The chosen language outlives the test, so it goes back to English for those that run after
    // it in the same process.
    ui::use_language("en", why);
}

// The counterpart of the teacher's mission above: here the catalogue's words are used, because the
// path lies in the program's own missions folder. The text is passed in, so only the path matters,
// not what the file there holds.
TEST(Mission, AGameMissionsWordsComeFromTheCatalogue) {
    practice::MissionRead read =
        parse_mission("name = \"Tables 4 and 8\"\n", platform::program_path("missions/tables.toml"));
    ASSERT_TRUE(read.ok) << read.error.message();
    std::string why;
    ASSERT_TRUE(ui::use_catalogue_bytes("fr", test_support::catalogue_bytes({{"Tables 4 and 8", "Tables de 4 et 8"}}), why));
    EXPECT_EQ(practice::shown_name(read.mission), "Tables de 4 et 8");
    ui::use_language("en", why);
}

// A translated name or description may hold letters beyond ASCII, which the plain ones may not, so
// these cases mark where that freedom ends: well-formed UTF-8, no control characters, double
// quotes, and a language code that is known.
TEST(Mission, ATranslationsMistakesAreRefusedWithTheirLine) {
    const std::vector<Broken> cases = {
        {"name_de = 5\n", 1, "name_de must be text in quotes"},
        {"\nname_de = \"  \"\n", 2, "name_de is blank"},
        {"name_de = \"\xc3\x9c\xc3\x9c\xc3\x9c\xc3\x9c\xc3\x9c\xc3\x9c\xc3\x9c\xc3\x9c\xc3\x9c\xc3\x9c\xc3\x9c\xc3\x9c"
         "\xc3\x9c\xc3\x9c\xc3\x9c\xc3\x9c\xc3\x9c\xc3\x9c\xc3\x9c\xc3\x9c\xc3\x9c\xc3\x9c\xc3\x9c\xc3\x9c\xc3\x9c\xc3\x9c"
         "\xc3\x9c\xc3\x9c\xc3\x9c\xc3\x9c\xc3\x9c\xc3\x9c\xc3\x9c\"\n",
         1, "longer than 32"},  // 33 letters, 66 bytes
        {"name_de = \"bad \xc3(\"\n", 1, "letters in UTF-8"},
        {"name_de = \"\xc0\xaf\"\n", 1, "letters in UTF-8"},       // an overlong slash
        {"name_de = \"\xed\xa0\x80\"\n", 1, "letters in UTF-8"},   // a lone surrogate
        {"name_de = \"\xc2\x85\"\n", 1, "letters in UTF-8"},       // a control of the second set
        {"name_de = \"a\\u0001\"\n", 1, "control character"},     // written as an escape
        {"name_xx = \"Doubles\"\n", 1, "unknown setting \"name_xx\""},
        {"name_de = '\xc3\xbc'\n", 1, "only plain letters"},       // letters only in double quotes
        {"name = \"\xc3\xbc\"\n", 1, "only plain letters"},        // the plain name stays plain
        {"[ranges]\nadd = [1, 5]\nname_de = \"Doppel\"\n", 3, "name_de belongs above the [ranges] line"},
    };
    for (const Broken& c : cases) {
        const practice::MissionRead read = parse_mission(c.text, "teacher.toml");
        ASSERT_FALSE(read.ok) << c.text;
        EXPECT_EQ(read.error.line, c.line) << c.text << " -> " << read.error.message();
        EXPECT_NE(read.error.what.find(c.says), std::string::npos) << c.text << " -> " << read.error.message();
    }
}

}  // namespace
