// A new player's name typed with fingers alone on the letters pad: letters tapped (capitals where
// a name's words start), delete, shift, the apostrophe and hyphen, the accents page and the
// Ukrainian alphabet, the limit, done making the name and back keeping the old one; typing on the
// keys beside it through the same rules; the pad only when chosen or once touched; and keys big
// enough for a child's finger.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "formats/font_8x16.hpp"
#include "formats/unicode.hpp"
#include "platform/colours.hpp"
#include "support/headless.hpp"
#include "ui/choice_page.hpp"
#include "ui/language.hpp"
#include "ui/letter_pad.hpp"
#include "ui/number_pad.hpp"

namespace {

using Kind = ui::LetterKeyKind;

// One input: a pad key tapped (a letter found by its small form), or text typed on the keys.
struct Step {
    Kind kind = Kind::Letter;
    std::string letter;
    std::string typed;  // typed on the keyboard instead of tapped
};

std::vector<Step> letters(std::string_view word) {
    std::vector<Step> steps;
    char32_t code = 0;
    for (std::size_t at = 0; at < word.size();)
        if (formats::next_code_point(word, at, code)) {
            std::string one;
            formats::append_utf8(one, code);
            steps.push_back({Kind::Letter, one, ""});
        }
    return steps;
}
Step key(Kind kind) { return {kind, "", ""}; }
Step typed(std::string text) { return {Kind::Letter, "", std::move(text)}; }

std::vector<Step> operator+(std::vector<Step> a, const std::vector<Step>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}
std::vector<Step> operator+(std::vector<Step> a, const Step& b) {
    a.push_back(b);
    return a;
}

// The middle of the key on the page, found as the pad lays it out.
bool key_centre(std::size_t page, const Step& s, int& x, int& y) {
    ui::LetterPad pad;
    pad.page = page;
    for (const ui::LetterKey& k : ui::letter_pad_keys(pad, "")) {
        if (k.kind != s.kind) continue;
        if (s.kind == Kind::Letter && formats::fold_case(k.label) != formats::fold_case(s.letter)) continue;
        x = k.x + k.width / 2;
        y = k.y + k.height / 2;
        return true;
    }
    return false;
}

// The pad's panel frame, down its left side, where the name page has only stars.
bool pad_shown() {
    const std::vector<std::uint32_t>& frame = headless::shown_frame();
    for (int y = ui::LetterPadY; y < ui::LetterPadY + ui::LetterPadHeight; ++y)
        if (frame[std::size_t(y) * platform::ScreenWidth + ui::LetterPadX] != platform::FrameRed) return false;
    return true;
}

// The language for one case (its catalogue found in the game's data); English again after it.
struct Language {
    explicit Language(std::string_view code) {
        headless::reset(1);
        std::string why;
        EXPECT_TRUE(ui::use_language(code, why)) << why;
    }
    ~Language() {
        std::string why;
        ui::use_language("en", why);
    }
};

struct Outcome {
    bool made = false;
    std::string name;
    bool pad_seen = false;
};

// Runs the name page: a finger's tap (or the keys' text) every fourth frame, following the pad's
// pages as the page key turns them. Without the choice the first tap lands on the stars.
Outcome run_name_page(const std::vector<Step>& steps, bool chosen, std::size_t limit, std::string name) {
    headless::reset(1);
    headless::set_frame_budget(4000);
    std::size_t page = 0, next = 0;
    Outcome out;
    headless::set_script([&](int frame) {
        out.pad_seen = out.pad_seen || pad_shown();
        if (frame % 4 != 0) return;
        if (!chosen && frame == 0) {
            headless::finger_down(1, 10, 10);
            headless::finger_up(1);
            return;
        }
        if (next >= steps.size()) return;
        const Step& s = steps[next++];
        if (!s.typed.empty()) {
            headless::type(s.typed);
            return;
        }
        int x = 0, y = 0;
        ASSERT_TRUE(key_centre(page, s, x, y)) << "no key for " << s.letter << " on page " << page;
        headless::finger_down(1, x, y);
        headless::finger_up(1);
        if (s.kind == Kind::NextPage) page = (page + 1) % ui::letter_pages().size();
    });
    try {
        out.made = ui::ask_for_name("Type your name and press Enter:", name, limit, chosen);
    } catch (const headless::FrameBudgetExceeded&) {
        ADD_FAILURE() << "the page never ended";
    }
    headless::set_script(nullptr);
    out.name = name;
    return out;
}

}  // namespace

TEST(LetterPad, ANameIsTypedByTapsAlone) {
    const Step done = key(Kind::Done), page = key(Kind::NextPage);
    struct Case {
        const char* what;
        const char* language;
        std::vector<Step> steps;
        std::size_t limit;
        bool made;
        std::string name;
        std::string before = "";  // the name the page was given
    };
    const std::vector<Case> cases = {
        {"a capital first, small letters after", "en", letters("sam") + done, 24, true, "Sam"},
        {"capitals after a hyphen and a space", "en",
         letters("anna") + key(Kind::Hyphen) + letters("lena") + key(Kind::Space) + letters("jo") + done, 24, true,
         "Anna-Lena Jo"},
        {"shift for a capital inside a word", "en",
         letters("o") + key(Kind::Apostrophe) + key(Kind::Shift) + letters("brien") + done, 24, true, "O'Brien"},
        {"shift for a small letter first, then off again", "en",
         std::vector<Step>{key(Kind::Shift)} + letters("ab") + done, 24, true, "ab"},
        {"delete takes the last letter back", "en", letters("sax") + key(Kind::Delete) + letters("m") + done, 24, true,
         "Sam"},
        {"delete on nothing, and the capital comes back", "en",
         letters("x") + key(Kind::Delete) + key(Kind::Delete) + letters("eva") + done, 24, true, "Eva"},
        {"the accents page, and back to A to Z", "en", letters("zo") + page + letters("ë") + page + letters("y") + done,
         24, true, "Zoëy"},
        {"an accented capital first", "fr", std::vector<Step>{page} + letters("é") + page + letters("lise") + done, 24,
         true, "Élise"},
        {"German", "de", letters("j") + page + letters("ü") + page + letters("rgen") + done, 24, true, "Jürgen"},
        {"Polish", "pl", letters("ma") + page + letters("ł") + page + letters("gorzata") + done, 24, true,
         "Małgorzata"},
        {"Ukrainian first, with its apostrophe", "uk", letters("мар") + key(Kind::Apostrophe) + letters("яна") + done,
         24, true, "Мар'яна"},
        {"Ukrainian's own letters", "uk", letters("їжак") + key(Kind::Space) + letters("ґ") + done, 24, true, "Їжак Ґ"},
        {"Ukrainian, then the Latin page", "uk", std::vector<Step>{page} + letters("tom") + done, 24, true, "Tom"},
        {"the limit, then a letter deleted and one more", "en",
         letters("abcdefg") + key(Kind::Delete) + letters("z") + done, 5, true, "Abcdz"},
        {"done on nothing gives nothing, as Enter does", "en", {done}, 24, true, ""},
        {"back keeps the old name", "en", letters("zed") + key(Kind::Back), 24, false, "Sam", "Sam"},
        {"a name given goes on, and done", "en", std::vector<Step>{key(Kind::Shift)} + letters("my") + done, 24, true,
         "SamMy", "Sam"},
        // The keys' text and the pad's go through the same rules: a combining mark composes.
        {"the keys type beside the pad", "en", letters("zoe") + typed("\xCC\x88") + letters("l") + done, 24, true,
         "Zoël"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Language language(c.language);
        for (const bool chosen : {true, false}) {
            SCOPED_TRACE(chosen ? "pad chosen" : "pad from the first touch");
            const Outcome out = run_name_page(c.steps, chosen, c.limit, c.before);
            EXPECT_EQ(out.made, c.made);
            EXPECT_EQ(out.name, c.name);
            EXPECT_TRUE(out.pad_seen);
        }
    }
}

TEST(LetterPad, NoPadWithoutTheChoiceOrATouch) {
    headless::reset(1);
    headless::set_frame_budget(200);
    bool pad_seen = false, panel_where_it_was = false;
    headless::set_script([&](int frame) {
        pad_seen = pad_seen || pad_shown();
        panel_where_it_was = panel_where_it_was || headless::read_text(122, 161, platform::Amber) == "Who is playing?";
        if (frame == 3) headless::type("Ann");
        if (frame == 5) headless::press(platform::scan::Enter);
        if (frame == 6) headless::release(platform::scan::Enter);
    });
    std::string name;
    EXPECT_TRUE(ui::ask_for_name("Type your name and press Enter:", name, 24, false));
    headless::set_script(nullptr);
    EXPECT_EQ(name, "Ann");
    EXPECT_FALSE(pad_seen);
    EXPECT_TRUE(panel_where_it_was);
}

// A finger's key: at least 9 mm across on a 10-inch 1280 x 800 tablet, where a page pixel is
// 0.168 mm and the page draws a frame pixel with 1.33 page pixels at the least (the README's
// figures); and no two keys overlapping, all inside the pad's panel.
TEST(LetterPad, KeysAreBigEnoughForAFingerAndApart) {
    constexpr double SmallestFramePixelMm = 0.168 * 1.33;
    for (const char* code : {"en", "de", "es", "fr", "pl", "pt-BR", "uk"}) {
        Language language(code);
        for (std::size_t page = 0; page < ui::letter_pages().size(); ++page) {
            SCOPED_TRACE(std::string(code) + ", page " + std::to_string(page));
            ui::LetterPad pad;
            pad.page = page;
            const std::vector<ui::LetterKey> keys = ui::letter_pad_keys(pad, "");
            for (std::size_t i = 0; i < keys.size(); ++i) {
                const ui::LetterKey& k = keys[i];
                SCOPED_TRACE(k.label);
                EXPECT_GE(std::min(k.width, k.height) * SmallestFramePixelMm, 9.0);
                EXPECT_GE(k.x, ui::LetterPadX + 2);
                EXPECT_LE(k.x + k.width, ui::LetterPadX + ui::LetterPadWidth - 3);
                EXPECT_GE(k.y, ui::LetterPadY + 18);
                EXPECT_LE(k.y + k.height, ui::LetterPadY + ui::LetterPadHeight - 3);
                // The key's own middle finds it, and its label fits inside it.
                EXPECT_EQ(ui::letter_pad_key_at(keys, k.x + k.width / 2, k.y + k.height / 2), int(i));
                EXPECT_LE(int(formats::code_point_count(k.label)) * 8, k.width - 4);
                for (std::size_t j = i + 1; j < keys.size(); ++j) {
                    const ui::LetterKey& o = keys[j];
                    EXPECT_TRUE(k.x + k.width < o.x || o.x + o.width < k.x || k.y + k.height < o.y ||
                                o.y + o.height < k.y)
                        << k.label << " overlaps " << o.label;
                }
            }
        }
    }
    // The duels' number pad by the same measure.
    EXPECT_GE(ui::PadKeySize * SmallestFramePixelMm, 9.0);
}

// The letters the language needs are all on its pages, and the font draws every one, small and
// capital (past ASCII, which code page 437's glyphs draw).
TEST(LetterPad, EveryLanguagesLettersAreOnItsPages) {
    struct Case {
        const char* code;
        std::string_view needed;
    };
    const std::vector<Case> cases = {
        {"en", "ABCDEFGHIJKLMNOPQRSTUVWXYZ"},
        {"de", "ÄÖÜß"},
        {"es", "ÁÉÍÑÓÚÜ"},
        {"fr", "ÀÂÆÇÉÈÊËÎÏÔŒÙÛÜŸ"},
        {"pl", "ĄĆĘŁŃÓŚŹŻ"},
        {"pt-BR", "ÁÀÂÃÇÉÊÍÓÔÕÚ"},
        {"uk", "АБВГҐДЕЄЖЗИІЇЙКЛМНОПРСТУФХЦЧШЩЬЮЯABCZ"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        Language language(c.code);
        std::string all;
        for (const std::string_view page : ui::letter_pages()) all += page;
        char32_t code = 0;
        for (std::size_t at = 0; at < c.needed.size();)
            if (formats::next_code_point(c.needed, at, code)) {
                std::string one;
                formats::append_utf8(one, code);
                EXPECT_NE(all.find(one), std::string::npos) << one;
            }
        for (std::size_t at = 0; at < all.size();)
            if (formats::next_code_point(all, at, code)) {
                EXPECT_EQ(formats::char_class(code), formats::CharClass::Letter) << std::uint32_t(code);
                if (code < 0x80) continue;  // code page 437's own
                EXPECT_NE(formats::letter_glyph_8x16(formats::fold_case(code)), nullptr) << std::uint32_t(code);
                EXPECT_NE(formats::letter_glyph_8x16(code), nullptr) << std::uint32_t(code);
            }
    }
}
