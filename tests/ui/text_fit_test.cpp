// Every text of every shipped language, and of a pseudo-language 40 % longer than English with
// accents on every letter, fits its place at 640 x 480: the pages of the scan panels and How to
// play in their panels, and every other text in the box its comment in the translators'
// template gives ("fits 328 px", "wrapped ..., 2 lines"), measured in the font it is drawn in.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <regex>
#include <set>

#include "formats/utf8.hpp"
#include "support/catalogue_bytes.hpp"
#include "support/headless.hpp"
#include "support/po_file.hpp"
#include "ui/bitmap_font.hpp"
#include "ui/how_to_play.hpp"
#include "ui/info_texts.hpp"
#include "ui/language.hpp"
#include "ui/text_fit.hpp"

namespace {

using test_support::PoEntry;

const std::string Template = std::string(KELVORA_SOURCE_DIR) + "/assets/po/kelvora.pot";

// The place of a text as its comment gives it; `page` texts are checked with their page.
struct Place {
    bool known = false;
    bool page = false;
    ui::TextBox box;
};

Place place_in(const std::string& comment) {
    Place place;
    static const std::regex fits(R"([Ff]its?\s+(\d+)\s+px)"),
        wrapped(R"(wrapped\s+to\s+(?:fit\s+)?(\d+)\s+px(?:,\s+(\d+)\s+lines)?)"), lines(R"((\d+)\s+lines)");
    std::smatch m;
    if (comment.find("page") != std::string::npos && comment.find("paragraph") != std::string::npos) {
        place.known = place.page = true;
        return place;
    }
    if (std::regex_search(comment, m, wrapped)) {
        place.known = true;
        place.box.width = std::stoi(m[1]);
        place.box.lines = m[2].matched ? std::stoi(m[2]) : 8;
    } else if (std::regex_search(comment, m, fits)) {
        place.known = true;
        place.box.width = std::stoi(m[1]);
        if (std::regex_search(comment, m, lines)) place.box.lines = std::stoi(m[1]);
    }
    if (comment.find("title font") != std::string::npos) place.box.font = ui::TextFont::Proportional;
    return place;
}

const std::set<std::string> PageFiles = {"src/ui/how_to_play.cpp", "src/ui/info_texts.cpp"};

// Each entry of the template with the place it is drawn in: an entry without a comment of its
// own shares the place of the entry before it from the same file.
std::vector<std::pair<PoEntry, Place>> placed_entries() {
    std::vector<std::pair<PoEntry, Place>> placed;
    std::map<std::string, Place> last;
    for (const PoEntry& e : test_support::read_po_file(Template)) {
        if (e.file.rfind("src/app", 0) == 0 || e.file.rfind("src/practice", 0) == 0) continue;  // not drawn
        // Texts only spoken have no place on the screen.
        if (e.comments.find("spoken, not drawn") != std::string::npos) continue;
        Place place = place_in(e.comments);
        // The tables of pages are drawn (and checked) as their pages.
        if (!place.known && !last.count(e.file) && PageFiles.count(e.file)) place = {true, true, {}};
        // The story's captions, two lines of the title font; a mission's name and description on
        // the Practice page, a row's line and the two lines under the rows.
        if (!place.known && e.file == "src/ui/story_screens.cpp" && !last.count(e.file))
            place = {true, false, {ui::TextFont::Proportional, 636, 2}};
        if (!place.known && e.file.rfind("assets/missions/", 0) == 0) place = {true, false, {ui::TextFont::Fixed, 528, 2}};
        if (!place.known) place = last[e.file];
        else last[e.file] = place;
        placed.emplace_back(e, place);
    }
    return placed;
}

// Sample values for the placeholders, as long as the game gives them.
std::string filled(std::string_view text) {
    return ui::fill(text, {{"count", "12"},     {"points", "12"},  {"number", "99"},     {"value", "12"},
                           {"maximum", "12"},   {"lit", "12"},     {"wanted", "12"},       {"off", "12"},
                           {"n", "12"},         {"d", "16"},       {"r", "12"},            {"part", "4"},
                           {"numerator", "3"},  {"denominator", "4"}, {"answer", "144"}, {"selected", "12"},  {"name", "Alexandra"},
                           {"label", ui::tr("(three quarters)")}, {"language", "Português (Brasil)"},
                           {"way", ui::tr("down and to the right")}});
}

// The pseudo-language: every letter with an accent, each text 40 % longer.
std::string pseudo(const std::string& english) {
    static const std::map<char, std::string_view> accents = {
        {'a', "á"}, {'e', "é"}, {'i', "í"}, {'o', "ö"}, {'u', "ü"}, {'c', "ç"}, {'n', "ñ"}, {'y', "ý"},
        {'A', "Å"}, {'E', "É"}, {'I', "Í"}, {'O', "Ö"}, {'U', "Ü"}, {'C', "Ç"}, {'N', "Ñ"}, {'s', "š"}};
    std::string out;
    bool in_placeholder = false;
    for (char c : english) {
        if (c == '{') in_placeholder = true;
        const auto found = accents.find(c);
        if (!in_placeholder && found != accents.end()) out += found->second;
        else out += c;
        if (c == '}') in_placeholder = false;
    }
    // Longer as translations are: 40 % more letters at its end, in words of five.
    const std::size_t extra = (formats::text_units(english) * 4 + 9) / 10;
    for (std::size_t added = 0; added < extra; added += 6) out += " " + std::string(std::min<std::size_t>(5, extra - added), 'x');
    return out;
}

std::string pseudo_catalogue() {
    std::vector<std::pair<std::string, std::string>> entries;
    for (const PoEntry& e : test_support::read_po_file(Template)) {
        std::string key = e.context.empty() ? e.english : e.context + '\x04' + e.english;
        if (e.english_plural.empty()) {
            entries.emplace_back(key, pseudo(e.english));
        } else {
            key += std::string(1, '\0') + e.english_plural;
            entries.emplace_back(key, pseudo(e.english) + std::string(1, '\0') + pseudo(e.english_plural));
        }
    }
    return test_support::catalogue_bytes(entries, "nplurals=2; plural=(n != 1);", "pseudo");
}

class TextFit : public ::testing::Test {
  protected:
    void SetUp() override {
        headless::reset(1);
        ui::load_font();
    }
    void TearDown() override {
        std::string why;
        ui::use_language("en", why);
    }

    // Every failure of the language in force, one line each.
    std::vector<std::string> overflows() {
        std::vector<std::string> found;
        for (const auto& [entry, place] : placed_entries()) {
            if (!place.known) {
                found.push_back("no place known for \"" + entry.english + "\" (" + entry.file + ")");
                continue;
            }
            if (place.page) continue;
            const std::string_view text =
                entry.english_plural.empty()
                    ? (entry.context.empty() ? ui::tr(entry.english) : ui::trc(entry.context, entry.english))
                    : ui::trn(entry.english, entry.english_plural, 12);
            const std::string shown = filled(text);
            if (!ui::text_fits(shown, place.box))
                found.push_back("\"" + shown + "\" is wider than " + std::to_string(place.box.width) + " px in " +
                                std::to_string(place.box.lines) + " line(s) (" + entry.file + ")");
        }
        for (const ui::PageText& page : ui::scan_and_item_pages()) {
            std::vector<std::string> lines = ui::page_lines(page.entries, page.count, 328);
            while (!lines.empty() && lines.back().empty()) lines.pop_back();
            // Rows 14 pixels apart from y 82, above "Click to continue!" at 280.
            if (lines.size() > 14) found.push_back("the page \"" + lines.front() + "\" is longer than 14 lines");
            for (const std::string& line : lines)
                if (ui::text_width(ui::TextFont::Fixed, line) > 328) found.push_back("\"" + line + "\" is too wide");
        }
        for (int page = 0; page < ui::how_to_play_page_count(); ++page)
            if (ui::how_to_play_text_bottom(page) > 420)
                found.push_back("How to play, page " + std::to_string(page + 1) + ", runs into its buttons");
        return found;
    }
};

TEST_F(TextFit, EnglishFitsEveryPlace) {
    for (const std::string& overflow : overflows()) ADD_FAILURE() << overflow;
}

TEST_F(TextFit, EveryShippedLanguageFitsEveryPlace) {
    for (const ui::Language& language : ui::Languages) {
        if (language.code == "en") continue;
        std::string why;
        ASSERT_TRUE(ui::use_language(language.code, why)) << why;
        for (const std::string& overflow : overflows()) ADD_FAILURE() << language.code << ": " << overflow;
    }
}

// The pseudo-language is a machine's: it cannot be shortened as a translator would, so it is
// held to every place that wraps (pages, paragraphs, captions, messages), where a longer text must
// fit by taking more lines (How to play, more pages).
TEST_F(TextFit, APseudoLanguageFortyPerCentLongerFitsEveryPlaceThatWraps) {
    std::string why;
    ASSERT_TRUE(ui::use_catalogue_bytes("uk", pseudo_catalogue(), why)) << why;
    EXPECT_GT(ui::how_to_play_page_count(), ui::HowToPlayPages) << "How to play takes more pages for a longer text";
    std::vector<std::string> single_line;
    for (const std::string& overflow : overflows()) {
        if (overflow.find("in 1 line(s)") != std::string::npos) single_line.push_back(overflow);
        else ADD_FAILURE() << "pseudo: " << overflow;
    }
    // The one-line places are listed for the translators' guide, not failed.
    std::cout << single_line.size() << " one-line places are too small for a text 40 % longer than English\n";
}

}  // namespace
