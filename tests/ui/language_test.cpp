// The language in force: which one the desktop asks for, how a text is looked up, counted and
// filled, and that English needs no catalogue at all.
#include "ui/language.hpp"

#include <gtest/gtest.h>

#include "support/catalogue_bytes.hpp"

namespace {

struct EnglishAfter : ::testing::Test {
    void TearDown() override {
        std::string why;
        ui::use_language("en", why);
    }
};

TEST(Language, TheDesktopsLanguageInTheOrderDesktopProgramsReadIt) {
    const struct {
        std::string_view language, lc_all, lc_messages, lang;
        std::string_view expected;
    } cases[] = {
        // LANGUAGE    LC_ALL          LC_MESSAGES     LANG            expected
        {"", "", "", "", "en"},
        {"", "", "", "de_DE.UTF-8", "de"},
        {"", "", "fr_FR.UTF-8", "de_DE.UTF-8", "fr"},
        {"", "pl_PL.UTF-8", "fr_FR.UTF-8", "de_DE.UTF-8", "pl"},
        {"uk:de", "pl_PL.UTF-8", "", "", "uk"},
        {"sv:nb:de", "", "", "en_GB.UTF-8", "de"},      // the first shipped one of the list
        {"sv:nb", "", "", "es_ES.UTF-8", "es"},         // none shipped: the locale's
        {"de", "C", "", "", "en"},                      // the C locale: gettext ignores LANGUAGE
        {"de", "C.UTF-8", "", "", "en"},
        {"", "", "", "POSIX", "en"},
        {"", "", "", "pt_BR.UTF-8", "pt-BR"},
        {"", "", "", "pt_PT.UTF-8", "pt-BR"},           // the one Portuguese shipped
        {"", "", "", "uk_UA@euro", "uk"},
        {"", "", "", "ru_RU.UTF-8", "en"},
        {"", "", "", "en_US.UTF-8", "en"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ui::desktop_language(c.language, c.lc_all, c.lc_messages, c.lang), c.expected)
            << c.language << " | " << c.lc_all << " | " << c.lc_messages << " | " << c.lang;
}

TEST(Language, ShippedLanguagesByTag) {
    EXPECT_EQ(ui::shipped_language("de-AT"), "de");
    EXPECT_EQ(ui::shipped_language("pt-br"), "pt-BR");
    EXPECT_EQ(ui::shipped_language("UK"), "uk");
    EXPECT_EQ(ui::shipped_language("xx"), "");
    EXPECT_EQ(ui::shipped_language(""), "");
}

TEST_F(EnglishAfter, EnglishIsTheTextItselfWithoutACatalogue) {
    std::string why;
    ASSERT_TRUE(ui::use_language("en", why));
    EXPECT_EQ(ui::tr("Dice Roll"), "Dice Roll");
    EXPECT_EQ(ui::trc("multiplication sign", " x "), " x ");
    EXPECT_EQ(ui::trn("{count} sum", "{count} sums", 1), "{count} sum");
    EXPECT_EQ(ui::trn("{count} sum", "{count} sums", 0), "{count} sums");
}

TEST_F(EnglishAfter, ALanguageLooksUpTextsContextsAndItsPluralForms) {
    const std::string bytes = test_support::catalogue_bytes(
        {{"Dice Roll", "Kostka"},
         {"multiplication sign\x04 x ", " · "},
         {std::string("{count} sum\0{count} sums", 24), std::string("{count} suma\0{count} sumy\0{count} sum", 37)}},
        "nplurals=3; plural=(n==1 ? 0 : n%10>=2 && n%10<=4 && (n%100<10 || n%100>=20) ? 1 : 2);", "pl");
    std::string why;
    ASSERT_TRUE(ui::use_catalogue_bytes("pl", bytes, why)) << why;
    EXPECT_EQ(ui::language_in_force(), "pl");
    EXPECT_EQ(ui::tr("Dice Roll"), "Kostka");
    EXPECT_EQ(ui::tr("Not in the catalogue"), "Not in the catalogue");
    EXPECT_EQ(ui::trc("multiplication sign", " x "), " · ");
    EXPECT_EQ(ui::tr(" x "), " x ") << "the context is part of the key";
    const struct {
        long long n;
        std::string_view form;
    } counts[] = {{1, "{count} suma"}, {2, "{count} sumy"}, {5, "{count} sum"}, {22, "{count} sumy"}, {12, "{count} sum"}};
    for (const auto& c : counts) EXPECT_EQ(ui::trn("{count} sum", "{count} sums", c.n), c.form) << c.n;
}

TEST_F(EnglishAfter, AnUnusableCatalogueLeavesEnglishInForce) {
    std::string why;
    EXPECT_FALSE(ui::use_catalogue_bytes("de", "not a catalogue", why));
    EXPECT_EQ(ui::language_in_force(), "en");
    EXPECT_FALSE(ui::use_catalogue_bytes("xx", test_support::catalogue_bytes({{"Play", "Spielen"}}), why));
    EXPECT_EQ(ui::language_in_force(), "en");
    EXPECT_FALSE(ui::use_language("klingon", why));
    EXPECT_NE(why.find("klingon"), std::string::npos);
    EXPECT_EQ(ui::tr("Play"), "Play");
}

TEST(Language, FillReplacesNamedPlaceholdersAndNothingElse) {
    const struct {
        std::string_view text;
        std::string_view expected;
    } cases[] = {
        {"You rolled a {points}", "You rolled a 7"},
        {"{points}{points}", "77"},
        {"{name} has {points}", "Zoë has 7"},
        {"{missing} stays", "{missing} stays"},
        {"%s%n%d {points}", "%s%n%d 7"},  // never a format
        {"unclosed {points", "unclosed {points"},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ui::fill(c.text, {{"points", "7"}, {"name", "Zoë"}}), c.expected) << c.text;
    // A value is put in as it is: its own braces are not filled again.
    EXPECT_EQ(ui::fill("{name}", {{"name", "{points}"}, {"points", "7"}}), "{points}");
}

}  // namespace
