// Unicode text: broken UTF-8 is told apart from text, one name typed two ways composes to the
// same bytes, letters of every script are letters, case folds across Latin, Greek and Cyrillic,
// and the last character of a text is its letter with every mark on it.
#include "formats/unicode.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(Unicode, BrokenUtf8IsToldFromText) {
    struct Case {
        const char* bytes;
        bool valid;
        std::size_t count;  // code points, a broken byte counted as one
    };
    const std::vector<Case> cases = {
        {"Zo\xC3\xAB", true, 3},                // Zoë
        {"\xE6\x9D\x8E\xE6\x98\x8E", true, 2},  // 李明
        {"\xF0\x9F\x98\x80", true, 1},          // a four-byte sequence
        {"\xC3", false, 1},                     // cut short
        {"Zo\xEB", false, 3},                   // Latin-1, not UTF-8
        {"\xC0\xAF", false, 2},                 // an overlong '/'
        {"\xE0\x80\xAF", false, 3},             // an overlong '/' in three bytes
        {"\xED\xA0\x80", false, 3},             // a surrogate
        {"\xF4\x90\x80\x80", false, 4},         // past U+10FFFF
        {"\x80\x80", false, 2},                 // continuation bytes alone
        {"a\xC3(b", false, 4},                  // a lead byte before a plain one: that one is kept
    };
    for (const Case& c : cases) {
        EXPECT_EQ(formats::is_valid_utf8(c.bytes), c.valid) << c.bytes;
        EXPECT_EQ(formats::code_point_count(c.bytes), c.count) << c.bytes;
    }
    std::size_t at = 1;
    char32_t code = 0;
    EXPECT_TRUE(formats::next_code_point("a\xC3(b", at, code) == false && at == 2);
    EXPECT_TRUE(formats::next_code_point("a\xC3(b", at, code) && code == U'(');
}

TEST(Unicode, CodePointsRoundTripThroughUtf8) {
    for (const char32_t code : {U'\0', U'A', U'\u00EB', U'\u07FF', U'\u0800', U'\uFFFD', U'\U00010000', U'\U0010FFFF'}) {
        std::string bytes;
        formats::append_utf8(bytes, code);
        std::size_t at = 0;
        char32_t back = 0;
        EXPECT_TRUE(formats::next_code_point(bytes, at, back));
        EXPECT_EQ(back, code);
        EXPECT_EQ(at, bytes.size());
    }
}

TEST(Unicode, CharactersHaveTheirClass) {
    using formats::CharClass;
    struct Case {
        char32_t code;
        CharClass kind;
    };
    const std::vector<Case> cases = {
        {U'a', CharClass::Letter},       {U'7', CharClass::Digit},        {U'-', CharClass::Other},
        {U' ', CharClass::Space},        {U'\u00A0', CharClass::Space},   {U'\u3000', CharClass::Space},
        {U'\u00EB', CharClass::Letter},  {U'\u0151', CharClass::Letter},  {U'\u0416', CharClass::Letter},
        {U'\u052F', CharClass::Letter},  {U'\u1EBF', CharClass::Letter},  {U'\u0308', CharClass::Mark},
        {U'\u036F', CharClass::Mark},    {U'\u0915', CharClass::Letter},  {U'\u093F', CharClass::Mark},
        {U'\u0967', CharClass::Digit},   {U'\u4E00', CharClass::Letter},  {U'\u674E', CharClass::Letter},
        {U'\u9FFF', CharClass::Letter},  {U'\uAC00', CharClass::Letter},  {U'\uD7A3', CharClass::Letter},
        {U'\U00020000', CharClass::Letter}, {U'\u00A9', CharClass::Other}, {U'\U0001F600', CharClass::Other},
        {U'\u200D', CharClass::Other},   {U'\u0007', CharClass::Other},   {U'\U0010FFFF', CharClass::Other},
    };
    for (const Case& c : cases) EXPECT_EQ(formats::char_class(c.code), c.kind) << std::hex << unsigned(c.code);
}

TEST(Unicode, OneTextTypedTwoWaysComposesToTheSameBytes) {
    struct Case {
        const char* typed;
        const char* composed;
    };
    const std::vector<Case> cases = {
        {"Zoe\xCC\x88", "Zo\xC3\xAB"},                  // e + combining diaeresis: ë
        {"Zo\xC3\xAB", "Zo\xC3\xAB"},                   // already composed
        {"e\xCC\x82\xCC\x81", "\xE1\xBA\xBF"},          // e + circumflex + acute: ế (two steps)
        {"a\xCC\x81\xCC\xA3", "\xE1\xBA\xA1\xCC\x81"},  // acute then dot below: the dot composes first
        {"a\xCC\xA3\xCC\x81", "\xE1\xBA\xA1\xCC\x81"},  // the same marks in the other order
        {"\xD0\x98\xCC\x86", "\xD0\x99"},               // И + breve: Й
        {"\xE2\x84\xAB", "\xC3\x85"},                   // the Angstrom sign is Å
        {"\xE0\xA4\x95\xE0\xA4\xBC", "\xE0\xA4\x95\xE0\xA4\xBC"},  // क + nukta stays two: excluded
        {"\xE1\x84\x92\xE1\x85\xA1\xE1\x86\xAB", "\xED\x95\x9C"},  // jamo ᄒ ᅡ ᆫ: the syllable 한
        {"\xED\x95\x9C", "\xED\x95\x9C"},                          // 한 stays
        {"\xCC\x88" "a", "\xCC\x88" "a"},                          // a mark at the start stays alone
        {"a\xC3", "a"},                                            // a broken byte is dropped
    };
    for (const Case& c : cases) EXPECT_EQ(formats::to_nfc(c.typed), c.composed) << c.typed;
    EXPECT_EQ(formats::base_character(U'\u1EBF'), U'e');
    EXPECT_EQ(formats::base_character(U'\u0419'), U'\u0418');
    EXPECT_EQ(formats::base_character(U'q'), U'q');
}

TEST(Unicode, CaseFoldsAcrossScripts) {
    struct Case {
        const char* text;
        const char* folded;
    };
    const std::vector<Case> cases = {
        {"ZoE", "zoe"},
        {"Zo\xC3\x8B", "zo\xC3\xAB"},                        // Ë
        {"\xD0\x9E\xD0\x9B\xD0\xAF", "\xD0\xBE\xD0\xBB\xD1\x8F"},  // ОЛЯ
        {"\xD0\x81\xD0\x96", "\xD1\x91\xD0\xB6"},              // ЁЖ
        {"\xD2\x90\xD3\x90", "\xD2\x91\xD3\x91"},              // Ґ Ӑ, every second code
        {"\xC5\x81\xC3\x93\xC5\xB9", "\xC5\x82\xC3\xB3\xC5\xBA"},  // ŁÓŹ
        {"\xCE\xA3\xCF\x82", "\xCF\x83\xCF\x83"},              // Σ and final ς fold alike
        {"\xE1\xBA\x9E", "\xC3\x9F"},                          // capital ẞ folds to ß
        {"\xC4\xB0", "\xC4\xB0"},                              // İ has no simple folding
        {"\xE6\x9D\x8E" "1-", "\xE6\x9D\x8E" "1-"},            // no case: as it is
    };
    for (const Case& c : cases) EXPECT_EQ(formats::fold_case(c.text), c.folded) << c.text;
}

TEST(Unicode, TheLastCharacterIsItsLetterWithItsMarks) {
    struct Case {
        const char* text;
        std::size_t start;
    };
    const std::vector<Case> cases = {
        {"", 0},
        {"Zo", 1},
        {"Zo\xC3\xAB", 2},               // ë: two bytes
        {"Zoe\xCC\x88", 2},              // e + diaeresis: three bytes, one character
        {"a\xE1\xBA\xA1\xCC\x81", 1},    // ạ + acute
        {"\xE6\x9D\x8E\xE6\x98\x8E", 3},  // 李明
        {"\xCC\x88", 0},                 // a mark alone is the whole text
    };
    for (const Case& c : cases) EXPECT_EQ(formats::last_character_start(c.text), c.start) << c.text;
}

}  // namespace
