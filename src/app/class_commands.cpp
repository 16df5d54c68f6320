// kelvora --class-report.
#include "app/class_commands.hpp"

#include <cstdio>
#include <string_view>

#include "app/output_files.hpp"
#include "formats/file_write.hpp"
#include "formats/text_mark.hpp"
#include "practice/class_report.hpp"
#include "practice/report_text.hpp"
#include "ui/language.hpp"

namespace app {
namespace {

// A class page of ours, in any of the languages.
bool is_our_page(std::string_view start) {
    std::string_view head;
    return practice::starts_as_our_page(start, head) && starts_with(head, practice::ClassGenerator);
}
bool is_our_csv(std::string_view start) { return starts_with(start, practice::ClassCsvHeader); }

constexpr OwnKind OurPage{formats::N_("a class report of Crisis on Kelvora"), is_our_page, 512};
constexpr OwnKind OurCsv{formats::N_("a class report of Crisis on Kelvora"), is_our_csv, practice::ClassCsvHeader.size()};

// The report goes nowhere among the files it reads.
std::string inside_a_source(const std::string& page, const std::vector<std::string>& folders) {
    const std::string folder = real_folder(folder_of(page));
    for (const std::string& source : folders) {
        const std::string real = real_folder(source);
        if (!real.empty() && (folder == real || starts_with(folder, real + "/")))
            return ui::fill(ui::tr("{page} is inside {folder}, which the report reads: it writes nothing there"),
                            {{"page", page}, {"folder", source}});
    }
    return "";
}

}  // namespace

int run_class_report(const std::vector<std::string>& folders, const std::string& out) {
    const std::string page = out.empty() ? "kelvora-class-report.html" : out;
    std::string csv = page;
    if (csv.ends_with(".html")) csv.resize(csv.size() - 5);
    csv += ".csv";
    std::string refusal = output_refusal(page, OurPage);
    if (refusal.empty()) refusal = output_refusal(csv, OurCsv);
    if (refusal.empty()) refusal = inside_a_source(page, folders);
    if (!refusal.empty()) {
        std::fprintf(stderr, "kelvora: %s\n",
                     ui::fill(ui::tr("the class report is not written: {why}"), {{"why", refusal}}).c_str());
        return 1;
    }
    const practice::ClassFind found = practice::find_class(folders);
    for (const std::string& line : found.skipped) std::fprintf(stderr, "kelvora: %s\n", line.c_str());
    if (found.pupils.empty()) {
        std::fprintf(stderr, "kelvora: %s\n",
                     std::string(folders.empty() ? ui::tr("no pupils found on this machine: the class report is not written")
                                                 : ui::tr("no pupils found in those folders: the class report is not written"))
                         .c_str());
        return 1;
    }
    const std::int64_t now = now_ms();
    const practice::ClassFigures figures = practice::class_figures(found, now);
    const std::string html = practice::class_report_html(figures, name_of(csv), now);
    const std::string table = practice::class_report_csv(figures);
    formats::StagedFile staged[2];
    formats::WriteOutcome outcome = formats::stage_file(csv, bytes(table), formats::Access::Private, staged[0]);
    if (outcome.ok) outcome = formats::stage_file(page, bytes(html), formats::Access::Private, staged[1]);
    if (outcome.ok) outcome = formats::put_staged_files(staged);
    if (!outcome.ok) {
        formats::discard_staged_files(staged);
        std::fprintf(stderr, "kelvora: %s\n",
                     ui::fill(ui::tr("the class report is not written: {file}: {why}"),
                              {{"file", outcome.path}, {"why", outcome.error}})
                         .c_str());
        return 1;
    }
    const long pupils = long(figures.pupils.size());
    std::printf("%s\n", ui::fill(ui::trn("The class report of {n} pupil: {page} (its table: {csv})",
                                         "The class report of {n} pupils: {page} (its table: {csv})", pupils),
                                 {{"n", std::to_string(pupils)}, {"page", page}, {"csv", csv}})
                            .c_str());
    return 0;
}

}  // namespace app
