// Drawn text read as UTF-8: each case a text and the units it draws as.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "formats/utf8.hpp"

namespace {

struct Case {
    const char* name;
    std::string text;
    std::vector<formats::TextUnit> units;  // {code, length}
};

// Columns: what the case shows, the bytes, the units they draw as.
const Case Cases[] = {
    {"ASCII", "Ab 7", {{'A', 1}, {'b', 1}, {' ', 1}, {'7', 1}}},
    {"two bytes", "\xC3\xA9", {{0xE9, 2}}},
    {"three bytes", "\xE2\x80\x94", {{0x2014, 3}}},
    {"four bytes", "\xF0\x9F\x98\x80", {{0x1F600, 4}}},
    {"smallest two-byte", "\xC2\x80", {{0x80, 2}}},
    {"largest code point", "\xF4\x8F\xBF\xBF", {{0x10FFFF, 4}}},
    {"a word of Polish", "\xC5\xB9" "d", {{0x179, 2}, {'d', 1}}},
    {"Ukrainian ghe", "\xD2\x90", {{0x490, 2}}},
    {"control byte of the terminal's arrow", " \x1A ", {{' ', 1}, {0x1A, 1}, {' ', 1}}},
    {"code page 437 division sign", "6 \xF6 3", {{'6', 1}, {' ', 1}, {0xF6, 1}, {' ', 1}, {'3', 1}}},
    {"lone continuation byte", "\x80" "a", {{0x80, 1}, {'a', 1}}},
    {"overlong two-byte slash", "\xC0\xAF", {{0xC0, 1}, {0xAF, 1}}},
    {"overlong C1 lead", "\xC1\xBF", {{0xC1, 1}, {0xBF, 1}}},
    {"overlong three-byte", "\xE0\x80\xAF", {{0xE0, 1}, {0x80, 1}, {0xAF, 1}}},
    {"overlong four-byte", "\xF0\x8F\xBF\xBF", {{0xF0, 1}, {0x8F, 1}, {0xBF, 1}, {0xBF, 1}}},
    {"surrogate", "\xED\xA0\x80", {{0xED, 1}, {0xA0, 1}, {0x80, 1}}},
    {"past U+10FFFF", "\xF4\x90\x80\x80", {{0xF4, 1}, {0x90, 1}, {0x80, 1}, {0x80, 1}}},
    {"lead F5", "\xF5\x80\x80\x80", {{0xF5, 1}, {0x80, 1}, {0x80, 1}, {0x80, 1}}},
    {"two-byte cut at the end", "a\xC3", {{'a', 1}, {0xC3, 1}}},
    {"three-byte cut at the end", "\xE2\x80", {{0xE2, 1}, {0x80, 1}}},
    {"four-byte cut at the end", "\xF0\x9F\x98", {{0xF0, 1}, {0x9F, 1}, {0x98, 1}}},
    {"sequence broken by ASCII", "\xE2" "a\x94", {{0xE2, 1}, {'a', 1}, {0x94, 1}}},
    {"sequence broken in its third byte", "\xE2\x80" "a", {{0xE2, 1}, {0x80, 1}, {'a', 1}}},
    {"byte 255 of a key entry", "\xFF" "k", {{0xFF, 1}, {'k', 1}}},
};

TEST(Utf8, EachTextDrawsAsItsUnits) {
    for (const Case& c : Cases) {
        std::vector<formats::TextUnit> units;
        for (std::size_t at = 0; at < c.text.size();) {
            const formats::TextUnit unit = formats::text_unit(c.text, at);
            units.push_back(unit);
            at += std::size_t(unit.length);
        }
        ASSERT_EQ(units.size(), c.units.size()) << c.name;
        for (std::size_t i = 0; i < units.size(); ++i) {
            EXPECT_EQ(units[i].code, c.units[i].code) << c.name << " unit " << i;
            EXPECT_EQ(units[i].length, c.units[i].length) << c.name << " unit " << i;
        }
        EXPECT_EQ(formats::text_units(c.text), c.units.size()) << c.name;
    }
}

// A sequence at the end of a view is never read past the view, whatever follows in memory.
TEST(Utf8, ReadsNothingPastTheText) {
    const std::string bytes = "x\xC3\xA9";
    EXPECT_EQ(formats::text_unit(std::string_view(bytes).substr(0, 2), 1).length, 1);
    EXPECT_EQ(formats::text_units(std::string_view(bytes).substr(0, 2)), 2u);
}

TEST(Utf8, CutsOnlyBetweenUnits) {
    const std::string word = "\xC5\xB9" "d\xC5\xBA" "b";  // Źdźb
    struct Cut {
        std::size_t limit;
        std::string first_units, fit_bytes;
    };
    const Cut cuts[] = {
        {0, "", ""},
        {1, "\xC5\xB9", ""},
        {2, "\xC5\xB9" "d", "\xC5\xB9"},
        {3, "\xC5\xB9" "d\xC5\xBA", "\xC5\xB9" "d"},
        {4, word, "\xC5\xB9" "d"},
        {5, word, "\xC5\xB9" "d\xC5\xBA"},
        {9, word, word},
    };
    for (const Cut& cut : cuts) {
        EXPECT_EQ(formats::first_units(word, cut.limit), cut.first_units) << cut.limit;
        EXPECT_EQ(formats::fit_bytes(word, cut.limit), cut.fit_bytes) << cut.limit;
    }
}

}  // namespace
