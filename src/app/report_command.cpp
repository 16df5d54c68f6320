// kelvora --report: find the player, make the page and the CSV, and write both where they may go.
#include "app/report_command.hpp"

#include <limits.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdio>
#include <string_view>

#include "formats/file_write.hpp"
#include "practice/player.hpp"
#include "practice/report.hpp"

namespace app {
namespace {

std::string folder_of(const std::string& path) {
    const auto slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string name_of(const std::string& path) {
    const auto slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The folder's real place, links and ".." resolved; "" when there is no such folder.
std::string real_folder(const std::string& folder) {
    char real[PATH_MAX];
    if (!::realpath(folder.c_str(), real)) return "";
    struct stat info {};
    return ::stat(real, &info) == 0 && S_ISDIR(info.st_mode) ? std::string(real) : "";
}

bool starts_with(std::string_view text, std::string_view start) { return text.substr(0, start.size()) == start; }

// The head every page of ours has begun with, before and since pages said who made them.
constexpr std::string_view PageStart = "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n";
constexpr std::string_view EarlierTitle = "<title>Crisis on Kelvora: ";

// A page an earlier report wrote: our head, then our generator line or (from before it was
// added) our title within the next few lines.
bool is_our_page(std::string_view start) {
    if (!starts_with(start, PageStart)) return false;
    const std::string_view head = start.substr(PageStart.size());
    return starts_with(head, practice::ReportGenerator) ||
           head.substr(0, 400).find(EarlierTitle) != std::string_view::npos;
}

bool is_our_csv(std::string_view start) { return starts_with(start, practice::ReportCsvHeader); }

// "" when path may take a new file of this kind: nothing there, or one of ours.
std::string file_refusal(const std::string& path, bool (*ours)(std::string_view), std::size_t look) {
    if (const std::string kind = formats::not_a_plain_file(path); !kind.empty()) return path + " is " + kind;
    std::string start, error;
    if (!formats::read_file_start(path, look, start, error)) return error == "missing" ? "" : path + ": " + error;
    if (!ours(start)) return path + " is not a report of Crisis on Kelvora, and is left alone";
    return "";
}

std::int64_t now_ms() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

}  // namespace

std::string report_refusal(const std::string& page, const std::string& csv) {
    if (page.empty() || page.back() == '/') return "\"" + page + "\" names a folder, not a file";
    const std::string folder = real_folder(folder_of(page));
    if (folder.empty()) return "there is no folder " + folder_of(page);
    // The pupils' own files are the game's alone: no report goes among them.
    const std::string players = real_folder(practice::players_folder());
    if (!players.empty() && (folder == players || starts_with(folder, players + "/")))
        return page + " is inside the players' folder " + players + ", where only the game writes";
    if (std::string why = file_refusal(page, is_our_page, 1024); !why.empty()) return why;
    return file_refusal(csv, is_our_csv, practice::ReportCsvHeader.size());
}

int run_report(const std::string& name, const std::string& out) {
    practice::Player player;
    std::string why;
    if (!practice::find_report_player(name, player, why)) {
        std::fprintf(stderr, "kelvora: %s\n", why.c_str());
        return 2;
    }
    const std::string page =
        out.empty() ? "kelvora-report-" + practice::player_folder_name(player.name) + ".html" : out;
    std::string csv = page;
    if (csv.size() > 5 && csv.compare(csv.size() - 5, 5, ".html") == 0) csv.resize(csv.size() - 5);
    csv += ".csv";
    if (const std::string refusal = report_refusal(page, csv); !refusal.empty()) {
        std::fprintf(stderr, "kelvora: the report is not written: %s\n", refusal.c_str());
        return 1;
    }
    auto bytes = [](std::string_view text) {
        return std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
    };
    formats::StagedFile staged[2];
    auto fail = [&](const formats::WriteOutcome& outcome) {
        formats::discard_staged_files(staged);
        std::fprintf(stderr, "kelvora: the report is not written: %s: %s\n", outcome.path.c_str(),
                     outcome.error.c_str());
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
    std::printf("%s's report: %s (every answer: %s)\n", player.name.c_str(), page.c_str(), csv.c_str());
    return 0;
}

}  // namespace app
