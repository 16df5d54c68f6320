// Numbers and dates in each shipped language: the decimal sign, and a day written in full, in
// short and on a plot's axis, as the language's schools write them; English as it always was.
#include "ui/locale_format.hpp"

#include <gtest/gtest.h>

#include <string>

#include "support/catalogue_bytes.hpp"
#include "ui/language.hpp"

namespace {

constexpr std::int64_t FirstOfMarch = 1772323200000;    // 2026-03-01, 00:00 UTC
constexpr std::int64_t LastOfDecember = 1798675200000;  // 2026-12-31

struct Case {
    const char* code;
    const char* decimal;
    const char* first_of_march;    // in full
    const char* last_of_december;  // in full, in short and without the year
    const char* short_day;
    const char* axis_day;
    const char* short_first;  // 1 March in short
};

// code  decimal  in full (1 March)  in full (31 December)  in short  on an axis  1 March in short
constexpr Case Cases[] = {
    {"en", "2.5", "01 March 2026", "31 December 2026", "31 Dec 2026", "31 Dec", "01 Mar 2026"},
    {"de", "2,5", "1. M\xc3\xa4rz 2026", "31. Dezember 2026", "31.12.2026", "31.12.", "01.03.2026"},
    {"es", "2,5", "1 de marzo de 2026", "31 de diciembre de 2026", "31/12/2026", "31/12", "01/03/2026"},
    {"fr", "2,5", "1er mars 2026",
     "31 d\xc3\xa9"
     "cembre 2026",
     "31/12/2026", "31/12", "01/03/2026"},
    {"pl", "2,5", "1 marca 2026", "31 grudnia 2026", "31.12.2026", "31.12", "01.03.2026"},
    {"pt-BR", "2,5", "1 de mar\xc3\xa7o de 2026", "31 de dezembro de 2026", "31/12/2026", "31/12", "01/03/2026"},
    {"uk", "2,5", "1 \xd0\xb1\xd0\xb5\xd1\x80\xd0\xb5\xd0\xb7\xd0\xbd\xd1\x8f 2026 \xd1\x80.",
     "31 \xd0\xb3\xd1\x80\xd1\x83\xd0\xb4\xd0\xbd\xd1\x8f 2026 \xd1\x80.", "31.12.2026", "31.12", "01.03.2026"},
};

TEST(LocaleFormat, EveryShippedLanguageWritesItsOwnNumbersAndDates) {
    for (const Case& c : Cases) {
        std::string why;
        if (std::string_view(c.code) == "en") ASSERT_TRUE(ui::use_language("en", why));
        else ASSERT_TRUE(ui::use_catalogue_bytes(c.code, test_support::catalogue_bytes({}), why)) << why;
        EXPECT_EQ(ui::decimal(2.5, 1), c.decimal) << c.code;
        EXPECT_EQ(ui::long_date(FirstOfMarch), c.first_of_march) << c.code;
        EXPECT_EQ(ui::long_date(LastOfDecember), c.last_of_december) << c.code;
        EXPECT_EQ(ui::short_date(LastOfDecember), c.short_day) << c.code;
        EXPECT_EQ(ui::day_and_month(LastOfDecember), c.axis_day) << c.code;
        EXPECT_EQ(ui::short_date(FirstOfMarch), c.short_first) << c.code << ": day and month two digits each";
    }
    std::string why;
    ui::use_language("en", why);
}

}  // namespace
