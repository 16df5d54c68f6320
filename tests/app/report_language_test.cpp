// kelvora --report --lang: the page in the language asked for (its lang, its words, its dates and
// decimals), every translated text escaped, English as it always was, and a page of ours in any
// language replaced by the next run.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/launch.hpp"
#include "app/report_command.hpp"
#include "platform/host.hpp"
#include "practice/history.hpp"
#include "practice/player.hpp"
#include "support/catalogue_bytes.hpp"
#include "support/command_output.hpp"
#include "support/scratch_folder.hpp"
#include "ui/language.hpp"

namespace {

using support::read_text;

int run(std::vector<const char*> arguments) {
    arguments.insert(arguments.begin(), "kelvora");
    return app::run_program(int(arguments.size()), arguments.data(), &app::run_command);
}

class ReportLanguage : public ::testing::Test {
  protected:
    void SetUp() override {
        scratch.become_home();
        setenv("LANGUAGE", "", 1);
        setenv("LANG", "de_DE.UTF-8", 1);  // the desktop's, which --lang overrides
        std::string why;
        practice::Player sam;
        ASSERT_TRUE(practice::open_player("Sam", practice::players_folder(), sam, why)) << why;
        practice::HistoryWriter history;
        ASSERT_TRUE(history.open(sam.folder + practice::HistoryFileName));
        for (int i = 0; i < 2; ++i) {
            practice::HistoryRecord answer;
            answer.when_ms = 1767225600000 + i * 3600000LL;  // 2026-01-01, a Thursday
            answer.op = 2;
            answer.left = 7, answer.right = 8, answer.result = 56;
            practice::set_field(answer.typed, "56");
            answer.correct = true;
            answer.took_ms = 2000 + 1000 * i;  // 2.5 seconds on average
            ASSERT_TRUE(history.append(answer));
        }
        // The game's data with a French catalogue of a few texts.
        std::filesystem::create_directories(scratch / "data/lang");
        support::write_text(scratch / "data/lang/fr.mo",
                            test_support::catalogue_bytes({{"{player}'s progress in Crisis on Kelvora",
                                                            "La progression de {player} dans Crisis on Kelvora"},
                                                           {"Times tables", "Les tables de multiplication"}},
                                                          "nplurals=2; plural=(n > 1);", "fr"));
        platform::set_data_folder(scratch / "data/");
    }
    void TearDown() override {
        platform::set_data_folder("");
        std::string why;
        ui::use_language("en", why);
    }
    bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }
    support::ScratchFolder scratch;
    const std::string page = scratch / "sam.html";
};

TEST_F(ReportLanguage, TheLanguageAskedForWritesThePage) {
    ASSERT_EQ(run({"--report", "--lang", "fr", "--out", page.c_str()}), 0);
    const std::string html = read_text(page);
    EXPECT_TRUE(html.starts_with("<!DOCTYPE html>\n<html lang=\"fr\">\n")) << html.substr(0, 60);
    EXPECT_TRUE(contains(html, "<h1>La progression de Sam dans Crisis on Kelvora</h1>"));
    EXPECT_TRUE(contains(html, "<h2>Les tables de multiplication</h2>"));
    EXPECT_TRUE(contains(html, "1er janvier 2026")) << "the first of a month, as French writes it";
    EXPECT_TRUE(contains(html, "class=\"week\">29/12</text>")) << "the week of Monday 29 December";
    EXPECT_TRUE(contains(html, ": 2,5s</title>")) << "a decimal comma";
    EXPECT_FALSE(contains(html, "2.5s"));
    // The CSV is for spreadsheets and scripts: the same in every language.
    EXPECT_TRUE(read_text(scratch / "sam.csv").starts_with("when_utc,kind,mission,"));
}

TEST_F(ReportLanguage, EnglishIsWrittenAsAlways) {
    ASSERT_EQ(run({"--report", "--lang", "en", "--out", page.c_str()}), 0);
    const std::string html = read_text(page);
    EXPECT_TRUE(html.starts_with("<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"));
    EXPECT_TRUE(contains(html, "<title>Crisis on Kelvora: Sam's progress</title>"));
    EXPECT_TRUE(contains(html,
                         "<p class=\"lead\">2 answers from 01 January 2026 to 01 January 2026: 100% right. "
                         "Duels 100% of 2, terminals - of 0, teleporter - of 0.</p>"));
    EXPECT_TRUE(contains(html, "class=\"week\">29 Dec</text>"));
    EXPECT_TRUE(contains(html, "<title>Times: 2.5s</title>"));
    EXPECT_TRUE(contains(html, "<title>7 \xc3\x97 8 = 56: 2 right of 2, fluent</title>"));
}

TEST_F(ReportLanguage, ATranslationCannotPutMarkupInThePage) {
    std::string why;
    ASSERT_TRUE(ui::use_catalogue_bytes("de",
                                        test_support::catalogue_bytes({{"{player}'s progress in Crisis on Kelvora",
                                                                        "<script>alert(1)</script>{player}"},
                                                                       {"known", "<b onclick=\"x\">bekannt</b>"}}),
                                        why))
        << why;
    ASSERT_EQ(app::run_report("Sam", page), 0);
    const std::string html = read_text(page);
    EXPECT_TRUE(html.starts_with("<!DOCTYPE html>\n<html lang=\"de\">\n"));
    EXPECT_FALSE(contains(html, "<script")) << "the page has no scripts, whatever a catalogue says";
    EXPECT_TRUE(contains(html, "<h1>&lt;script&gt;alert(1)&lt;/script&gt;Sam</h1>"));
    EXPECT_TRUE(contains(html, "&lt;b onclick=&quot;x&quot;&gt;bekannt&lt;/b&gt;"));
    EXPECT_TRUE(contains(html, "1. Januar 2026"));
}

TEST_F(ReportLanguage, APageOfOursInAnotherLanguageIsReplaced) {
    ASSERT_EQ(run({"--report", "--lang", "fr", "--out", page.c_str()}), 0);
    ASSERT_EQ(run({"--report", "--lang", "en", "--out", page.c_str()}), 0) << "the French page is ours too";
    EXPECT_TRUE(read_text(page).starts_with("<!DOCTYPE html>\n<html lang=\"en\">\n"));
    EXPECT_EQ(app::report_refusal(scratch / "other.html", scratch / "other.csv"), "");
    support::write_text(scratch / "other.html",
                        "<!DOCTYPE html>\n<html lang=\"xx\">\n<head>\n<meta charset=\"utf-8\">\n");
    EXPECT_NE(app::report_refusal(scratch / "other.html", scratch / "other.csv"), "") << "not a language of ours";
}

}  // namespace
