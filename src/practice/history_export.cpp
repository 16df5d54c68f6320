// The export file and its import.
#include "practice/history_export.hpp"
#include "ui/language.hpp"

#include <array>
#include <charconv>
#include <cstdio>
#include <unordered_set>

#include "formats/file_write.hpp"

namespace practice {
namespace {

constexpr std::string_view HeaderTag = "K2\tp\t";

std::string hex_sum(std::string_view body) {
    char sum[12];
    std::snprintf(sum, sizeof sum, "%08x", history_checksum(body));
    return sum;
}

}  // namespace

std::uint64_t answer_identity(std::string_view line) {
    // FNV-1a: a line's every byte counts, and two different answers differ in some field.
    std::uint64_t hash = 14695981039346656037ull;
    for (unsigned char c : line) {
        hash ^= c;
        hash *= 1099511628211ull;
    }
    return hash;
}

std::string export_header_line(const std::string& player_id, const std::string& name, std::int64_t when_ms) {
    const std::string body =
        std::string(HeaderTag) + std::to_string(when_ms) + "\t" + player_id + "\t" + clean_player_name(name);
    return body + "\t" + hex_sum(body) + "\n";
}

ExportHeader read_export_header(const std::string& path) {
    ExportHeader header;
    std::string start, error;
    if (!formats::read_file_start(path, 512, start, error)) {
        header.error = error == "missing" ? std::string(ui::tr("no such file")) : error;
        return header;
    }
    const std::string_view line = std::string_view(start).substr(0, start.find('\n'));
    if (line.size() == start.size() || !line.starts_with(HeaderTag)) {
        header.error = ui::tr("not a pupil's export of Crisis on Kelvora");
        return header;
    }
    const std::string_view text = line.ends_with('\r') ? line.substr(0, line.size() - 1) : line;
    const auto last_tab = text.rfind('\t');
    const std::string_view body = text.substr(0, last_tab);
    std::array<std::string_view, 5> f;
    std::size_t count = 0;
    for (std::string_view rest = body; count < f.size();) {
        const auto tab = rest.find('\t');
        f[count++] = rest.substr(0, tab);
        if (tab == std::string_view::npos) break;
        rest.remove_prefix(tab + 1);
    }
    std::int64_t when = 0;
    const auto [end, fault] = std::from_chars(f[2].data(), f[2].data() + f[2].size(), when);
    if (text.substr(last_tab + 1) != hex_sum(body) || count != 5 || fault != std::errc() ||
        end != f[2].data() + f[2].size() || !is_player_id(f[3]) || clean_player_name(f[4]).empty()) {
        header.error = ui::tr("its first line, which names the pupil, is damaged");
        return header;
    }
    header.ok = true;
    header.when_ms = when;
    header.player_id = std::string(f[3]);
    header.name = clean_player_name(f[4]);
    return header;
}

bool export_history(const Player& player, std::int64_t now_ms, const std::function<bool(std::string_view)>& sink,
                    std::string& why) {
    const std::vector<std::string> ids = player_ids(player.folder);
    if (ids.empty()) {
        why = ui::fill(ui::tr("the player's folder {folder} has no player id"), {{"folder", player.folder}});
        return false;
    }
    std::string text = export_header_line(ids[0], player.name, now_ms);
    bool taken = true;
    const HistoryScan read =
        scan_history_lines(player.folder + HistoryFileName, [&](const HistoryRecord&, std::string_view line) {
            text.append(line).append("\n");
            if (text.size() >= 64 * 1024 && taken) {
                taken = sink(text);
                text.clear();
            }
        });
    if (read.unreadable) {
        why = ui::fill(ui::tr("the history in {folder} cannot be read"), {{"folder", player.folder}});
        return false;
    }
    if (taken && !text.empty()) taken = sink(text);
    if (!taken) why = ui::tr("the export could not be written");
    return taken;
}

ImportOutcome import_history(const std::string& export_path, const Player& player) {
    ImportOutcome outcome;
    const ExportHeader header = read_export_header(export_path);
    if (!header.ok) {
        outcome.error = ui::fill(ui::tr("{file}: {why}"), {{"file", export_path}, {"why", header.error}});
        return outcome;
    }
    const std::string history = player.folder + HistoryFileName;
    std::unordered_set<std::uint64_t> held;
    const HistoryScan own = scan_history_lines(
        history, [&](const HistoryRecord&, std::string_view line) { held.insert(answer_identity(line)); });
    if (own.unreadable) {
        outcome.error = ui::fill(ui::tr("the history in {folder} cannot be read"), {{"folder", player.folder}});
        return outcome;
    }
    HistoryWriter writer;
    if (!writer.open(history)) {
        outcome.error = writer.note();
        return outcome;
    }
    bool written = true;
    const HistoryScan read = scan_history_lines(export_path, [&](const HistoryRecord&, std::string_view line) {
        if (!written) return;
        if (!held.insert(answer_identity(line)).second) {
            ++outcome.already;
            return;
        }
        written = writer.append_line(line);
        if (written) ++outcome.added;
    });
    outcome.damaged = read.damaged + read.cut + (read.cut_tail ? 1 : 0);
    if (read.unreadable || !written) {
        outcome.error =
            read.unreadable ? ui::fill(ui::tr("{file}: cannot be read"), {{"file", export_path}})
                            : ui::fill(ui::tr("the history {file} cannot be written"), {{"file", history}});
        return outcome;
    }
    const std::vector<std::string> ids = player_ids(player.folder);
    if (!ids.empty() && header.player_id != ids[0]) {
        join_player_id(player.folder, header.player_id);
        outcome.joined_id = header.player_id;
    }
    outcome.ok = true;
    return outcome;
}

}  // namespace practice
