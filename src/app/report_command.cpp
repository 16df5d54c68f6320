// kelvora --report: find the player, make the page and the CSV, and write both where they may go.
#include "app/report_command.hpp"

#include <cstdio>
#include <string_view>

#include "app/output_files.hpp"
#include "formats/file_write.hpp"
#include "formats/text_mark.hpp"
#include "practice/player.hpp"
#include "practice/report.hpp"
#include "practice/report_text.hpp"
#include "ui/language.hpp"

namespace app {
namespace {

constexpr std::string_view EarlierTitle = "<title>Crisis on Kelvora: ";

// A page an earlier report wrote, in any of the languages: our head, then our generator line or
// (from before it was added) our title within the next few lines.
bool is_our_page(std::string_view start) {
    std::string_view head;
    if (!practice::starts_as_our_page(start, head)) return false;
    return starts_with(head, practice::ReportGenerator) ||
           head.substr(0, 400).find(EarlierTitle) != std::string_view::npos;
}

bool is_our_csv(std::string_view start) { return starts_with(start, practice::ReportCsvHeader); }

constexpr OwnKind OurPage{formats::N_("a report of Crisis on Kelvora"), is_our_page, 1024};
constexpr OwnKind OurCsv{formats::N_("a report of Crisis on Kelvora"), is_our_csv, practice::ReportCsvHeader.size()};

}  // namespace

std::string report_refusal(const std::string& page, const std::string& csv) {
    if (std::string why = output_refusal(page, OurPage); !why.empty()) return why;
    return output_refusal(csv, OurCsv);
}

int run_report(const std::string& name, const std::string& out) {
    practice::Player player;
    std::string why;
    if (!practice::find_report_player(name, player, why)) {
        std::fprintf(stderr, "kelvora: %s\n", why.c_str());
        return 2;
    }
    const std::string page =
        out.empty() ? "kelvora-report-" + practice::folder_name_of(player) + ".html" : out;
    std::string csv = page;
    if (csv.size() > 5 && csv.compare(csv.size() - 5, 5, ".html") == 0) csv.resize(csv.size() - 5);
    csv += ".csv";
    if (const std::string refusal = report_refusal(page, csv); !refusal.empty()) {
        std::fprintf(stderr, "kelvora: %s\n",
                     ui::fill(ui::tr("the report is not written: {why}"), {{"why", refusal}}).c_str());
        return 1;
    }
    formats::StagedFile staged[2];
    auto fail = [&](const formats::WriteOutcome& outcome) {
        formats::discard_staged_files(staged);
        std::fprintf(stderr, "kelvora: %s\n",
                     ui::fill(ui::tr("the report is not written: {file}: {why}"),
                              {{"file", outcome.path}, {"why", outcome.error}})
                         .c_str());
        return 1;
    };
    formats::WriteOutcome outcome = formats::stage_begin(csv, formats::Access::Private, staged[0]);
    if (!outcome.ok) return fail(outcome);
    const practice::ReportPages made =
        practice::make_report(player, name_of(csv), now_ms(), [&](std::string_view piece) {
            outcome = formats::stage_write(staged[0], bytes(piece));
            return outcome.ok;
        });
    if (!outcome.ok) return fail(outcome);
    if (!made.ok) {
        formats::discard_staged_files(staged);
        std::fprintf(stderr, "kelvora: %s\n", made.error.c_str());
        return 1;
    }
    outcome = formats::stage_end(staged[0]);
    if (outcome.ok) outcome = formats::stage_file(page, bytes(made.html), formats::Access::Private, staged[1]);
    if (outcome.ok) outcome = formats::put_staged_files(staged);
    if (!outcome.ok) return fail(outcome);
    for (const std::string& note : made.notes) std::fprintf(stderr, "kelvora: %s\n", note.c_str());
    std::printf("%s\n", ui::fill(ui::tr("{player}'s report: {page} (every answer: {csv})"),
                                 {{"player", player.name}, {"page", page}, {"csv", csv}})
                            .c_str());
    return 0;
}

}  // namespace app
