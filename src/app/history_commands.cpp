// kelvora --export and --import.
#include "app/history_commands.hpp"

#include <cstdio>
#include <string_view>

#include "app/output_files.hpp"
#include "formats/file_write.hpp"
#include "formats/text_mark.hpp"
#include "practice/history_export.hpp"
#include "practice/player.hpp"
#include "practice/report.hpp"
#include "practice/xapi.hpp"
#include "ui/language.hpp"

namespace app {
namespace {

bool is_our_export(std::string_view start) { return starts_with(start, "K2\tp\t"); }
bool is_our_statements(std::string_view start) { return starts_with(start, "[{\"actor\":") || start == "[]\n"; }

constexpr OwnKind OurExport{formats::N_("a pupil's export of Crisis on Kelvora"), is_our_export, 5};
constexpr OwnKind OurStatements{formats::N_("an xAPI export of Crisis on Kelvora"), is_our_statements, 16};

// Writes the file piece by piece through a temporary file beside it, put in place at the end.
bool write_out(const std::string& path, const std::function<bool(const std::function<bool(std::string_view)>&)>& make,
               std::string& why) {
    formats::StagedFile staged[1];
    formats::WriteOutcome outcome = formats::stage_begin(path, formats::Access::Private, staged[0]);
    if (outcome.ok) {
        const bool made = make([&](std::string_view piece) {
            outcome = formats::stage_write(staged[0], bytes(piece));
            return outcome.ok;
        });
        if (!made && outcome.ok) outcome = {false, path, why.empty() ? std::string(ui::tr("it could not be made")) : why};
    }
    if (outcome.ok) outcome = formats::stage_end(staged[0]);
    if (outcome.ok) outcome = formats::put_staged_files(staged);
    if (!outcome.ok) {
        formats::discard_staged_files(staged);
        why = outcome.path + ": " + outcome.error;
    }
    return outcome.ok;
}

// The xAPI statements of every answer, as one JSON array.
bool export_statements(const practice::Player& player, const std::string& home_page,
                       const std::function<bool(std::string_view)>& sink, std::string& why) {
    const std::vector<std::string> ids = practice::player_ids(player.folder);
    const std::string id = ids.empty() ? "" : ids[0];
    std::string text = "[";
    bool first = true, taken = true;
    const practice::HistoryScan read = practice::scan_history_lines(
        player.folder + practice::HistoryFileName, [&](const practice::HistoryRecord& r, std::string_view line) {
            if (r.kind != practice::RecordKind::Answer || !taken) return;
            if (!first) text += ",\n";
            first = false;
            text += practice::xapi_statement(home_page, player.name, id, r, line);
            if (text.size() >= 64 * 1024) {
                taken = sink(text);
                text.clear();
            }
        });
    if (read.unreadable) {
        why = ui::fill(ui::tr("the history in {folder} cannot be read"), {{"folder", player.folder}});
        return false;
    }
    text += "]\n";
    return taken && sink(text);
}

}  // namespace

int run_export(const std::string& name, const std::string& out, const std::string& format,
               const std::string& home_page) {
    const bool xapi = format == "xapi";
    if (xapi && home_page.empty()) {
        std::fprintf(stderr, "kelvora: %s\n",
                     std::string(ui::tr("--format xapi wants --home-page, the school's address the accounts belong to"))
                         .c_str());
        return 2;
    }
    practice::Player player;
    std::string why;
    if (!practice::find_report_player(name, player, why)) {
        std::fprintf(stderr, "kelvora: %s\n", why.c_str());
        return 2;
    }
    const std::string stem = "kelvora-" + practice::folder_name_of(player);
    const std::string path = out.empty() ? stem + (xapi ? ".json" : std::string(practice::ExportExtension)) : out;
    if (const std::string refusal = output_refusal(path, xapi ? OurStatements : OurExport); !refusal.empty()) {
        std::fprintf(stderr, "kelvora: %s\n",
                     ui::fill(ui::tr("the export is not written: {why}"), {{"why", refusal}}).c_str());
        return 1;
    }
    const bool written = write_out(
        path,
        [&](const std::function<bool(std::string_view)>& sink) {
            return xapi ? export_statements(player, home_page, sink, why)
                        : practice::export_history(player, now_ms(), sink, why);
        },
        why);
    if (!written) {
        std::fprintf(stderr, "kelvora: %s\n", ui::fill(ui::tr("the export is not written: {why}"), {{"why", why}}).c_str());
        return 1;
    }
    std::printf("%s\n", ui::fill(ui::tr("{player}'s answers: {file}"), {{"player", player.name}, {"file", path}}).c_str());
    return 0;
}

int run_import(const std::string& file, const std::string& name) {
    if (name.empty()) {
        std::fprintf(stderr, "kelvora: %s\n",
                     std::string(ui::tr("--import wants --player NAME: the pupil the answers belong to")).c_str());
        return 2;
    }
    practice::Player player;
    std::string why;
    if (!practice::open_player(name, practice::players_folder(), player, why)) {
        std::fprintf(stderr, "kelvora: %s\n", why.c_str());
        return 1;
    }
    const practice::ImportOutcome outcome = practice::import_history(file, player);
    if (!outcome.ok) {
        std::fprintf(stderr, "kelvora: %s\n",
                     ui::fill(ui::tr("nothing imported: {why}"), {{"why", outcome.error}}).c_str());
        return 1;
    }
    if (outcome.damaged > 0)
        std::fprintf(stderr, "kelvora: %s\n",
                     ui::fill(ui::trn("{file}: {n} damaged line(s) passed over", "{file}: {n} damaged line(s) passed over",
                                      static_cast<long long>(outcome.damaged)),
                              {{"file", file}, {"n", std::to_string(outcome.damaged)}})
                         .c_str());
    std::printf("%s\n", ui::fill(ui::trn("{player}: {added} new record(s) added, {already} already there",
                                          "{player}: {added} new record(s) added, {already} already there",
                                          static_cast<long long>(outcome.added)),
                                 {{"player", player.name},
                                  {"added", std::to_string(outcome.added)},
                                  {"already", std::to_string(outcome.already)}})
                            .c_str());
    return 0;
}

}  // namespace app
