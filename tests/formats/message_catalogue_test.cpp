// The catalogue reader takes what msgfmt writes and refuses, with one reason, anything damaged,
// hostile or unlike its English; the plural formulas of the shipped languages pick their forms.
#include "formats/message_catalogue.hpp"

#include <gtest/gtest.h>

#include "support/catalogue_bytes.hpp"

namespace {

using test_support::catalogue_bytes;

std::span<const std::uint8_t> as_bytes(const std::string& s) {
    return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
}

TEST(MessageCatalogue, ReadsTextsContextsAndPluralForms) {
    const std::string bytes = catalogue_bytes(
        {{"Play", "Spielen"},
         {"menu\x04Quit", "Beenden"},
         {std::string("{count} sum\0{count} sums", 24), std::string("{count} Aufgabe\0{count} Aufgaben", 32)}},
        "nplurals=2; plural=(n != 1);", "de");
    formats::MessageCatalogue catalogue;
    std::string why;
    ASSERT_TRUE(formats::read_message_catalogue(as_bytes(bytes), catalogue, why)) << why;
    EXPECT_EQ(catalogue.language, "de");
    EXPECT_EQ(catalogue.entries.at("Play"), std::vector<std::string>{"Spielen"});
    EXPECT_EQ(catalogue.entries.at("menu\x04Quit"), std::vector<std::string>{"Beenden"});
    EXPECT_EQ(catalogue.entries.at("{count} sum"), (std::vector<std::string>{"{count} Aufgabe", "{count} Aufgaben"}));
}

// Each shipped language's rule as its catalogue states it, and the form it gives.
TEST(MessageCatalogue, PluralRulesOfTheShippedLanguages) {
    const std::string polish = "n==1 ? 0 : n%10>=2 && n%10<=4 && (n%100<10 || n%100>=20) ? 1 : 2";
    const std::string ukrainian =
        "n%10==1 && n%100!=11 ? 0 : n%10>=2 && n%10<=4 && (n%100<10 || n%100>=20) ? 1 : 2";
    const struct {
        std::string formula;
        int forms;
        long long n;
        int form;
    } cases[] = {
        // formula     forms  n   form
        {"(n != 1)", 2, 1, 0},        {"(n != 1)", 2, 0, 1},      {"(n != 1)", 2, 5, 1},
        {"(n > 1)", 2, 0, 0},         {"(n > 1)", 2, 1, 0},       {"(n > 1)", 2, 2, 1},  // French, Brazilian
        {polish, 3, 1, 0},            {polish, 3, 3, 1},          {polish, 3, 5, 2},
        {polish, 3, 22, 1},           {polish, 3, 12, 2},         {polish, 3, 21, 2},
        {ukrainian, 3, 1, 0},         {ukrainian, 3, 21, 0},      {ukrainian, 3, 11, 2},
        {ukrainian, 3, 23, 1},        {ukrainian, 3, 14, 2},      {ukrainian, 3, 0, 2},
        {"!(n == 1)", 2, 1, 0},       {"0", 1, 7, 0},             {"n<=1 ? 0 : 1", 2, 1, 0},
    };
    for (const auto& c : cases) {
        formats::PluralRule rule;
        std::string why;
        ASSERT_TRUE(formats::parse_plural_rule(c.formula, c.forms, rule, why)) << c.formula << ": " << why;
        EXPECT_EQ(formats::plural_form(rule, c.n), c.form) << c.formula << " n=" << c.n;
    }
}

TEST(MessageCatalogue, RefusesFormulasThatCannotBeTrusted) {
    const struct {
        std::string formula;
        int forms;
        std::string reason;
    } cases[] = {
        {"n % 0", 2, "division by zero"},
        {"n", 2, "past nplurals"},  // gives 2, 3, ... for two forms
        {"n == 1 ? 0", 2, "without its ':'"},
        {"(n != 1", 2, "without its ')'"},
        {"n != 1; system(\"x\")", 2, "after its end"},
        {"x != 1", 2, "not a formula"},
        {std::string(60, '(') + "n" + std::string(60, ')'), 2, "nested too deeply"},
        {std::string(500, ' ') + "n", 2, "too long"},
        {"99999999999 + n", 2, "too big"},
    };
    for (const auto& c : cases) {
        formats::PluralRule rule;
        std::string why;
        EXPECT_FALSE(formats::parse_plural_rule(c.formula, c.forms, rule, why)) << c.formula;
        EXPECT_NE(why.find(c.reason), std::string::npos) << c.formula << ": " << why;
    }
}

TEST(MessageCatalogue, RefusesDamagedAndHostileFiles) {
    const std::string good = catalogue_bytes({{"Play", "Spielen"}});
    std::string wrong_magic = good;
    wrong_magic[0] = 'x';
    std::string offset_outside = good;
    offset_outside[28 + 8 + 4] = '\xff';  // the second original's offset, far past the end
    std::string unterminated = good;
    unterminated.back() = 'x';
    const struct {
        std::string name;
        std::string bytes;
        std::string reason;
    } cases[] = {
        {"empty", "", "not a compiled message catalogue"},
        {"wrong magic", wrong_magic, "not a compiled message catalogue"},
        {"cut in its header", good.substr(0, 12), "cut short"},
        {"cut in its texts", good.substr(0, good.size() - 4), "outside the file"},
        {"an offset outside", offset_outside, "outside the file"},
        {"a text not ended", unterminated, "outside the file"},
        {"huge", std::string(formats::CatalogueByteLimit + 1, '\0'), "bigger than"},
        {"a bad plural rule", catalogue_bytes({{"Play", "Spielen"}}, "nplurals=2; plural=n/0;"), "division by zero"},
        {"no plural rule", catalogue_bytes({{"Play", "Spielen"}}, "nothing"), "no Plural-Forms"},
        {"seven plural forms", catalogue_bytes({{"Play", "Spielen"}}, "nplurals=7; plural=0;"), "nplurals"},
        {"a control character", catalogue_bytes({{"Play", "Spie\x1b[2Jlen"}}), "control characters"},
        {"not UTF-8", catalogue_bytes({{"Play", "Spi\xc3len"}}), "not UTF-8"},
        {"a directive added", catalogue_bytes({{"Play", "Spielen %s%n"}}), "%-directives"},
        {"a placeholder dropped", catalogue_bytes({{"You rolled a {points}", "Gewürfelt"}}), "placeholders"},
        {"a placeholder invented", catalogue_bytes({{"Play", "Spielen {name}"}}), "placeholders"},
        {"forms not matching the rule",
         catalogue_bytes({{std::string("sum\0sums", 8), std::string("Aufgabe\0Aufgaben\0Aufgabenn", 26)}}),
         "forms"},
    };
    for (const auto& c : cases) {
        formats::MessageCatalogue catalogue;
        catalogue.language = "left from before";
        std::string why;
        EXPECT_FALSE(formats::read_message_catalogue(as_bytes(c.bytes), catalogue, why)) << c.name;
        EXPECT_NE(why.find(c.reason), std::string::npos) << c.name << ": " << why;
        EXPECT_TRUE(catalogue.entries.empty() && catalogue.language.empty()) << c.name;
    }
}

TEST(MessageCatalogue, APluralFormMayLeaveTheCountOutButNotAddAnother) {
    const std::string one_form_without = catalogue_bytes(
        {{std::string("{count} sum\0{count} sums", 24), std::string("eine Aufgabe\0{count} Aufgaben", 29)}});
    formats::MessageCatalogue catalogue;
    std::string why;
    EXPECT_TRUE(formats::read_message_catalogue(as_bytes(one_form_without), catalogue, why)) << why;
    const std::string another = catalogue_bytes(
        {{std::string("{count} sum\0{count} sums", 24), std::string("{name}\0{count} Aufgaben", 23)}});
    EXPECT_FALSE(formats::read_message_catalogue(as_bytes(another), catalogue, why));
}

TEST(MessageCatalogue, PlaceholdersAreNamesInBraces) {
    EXPECT_EQ(formats::text_placeholders("{b} and {a}, {a} again, {} {not one} {x_1}"),
              (std::vector<std::string>{"a", "b", "x_1"}));
}

}  // namespace
