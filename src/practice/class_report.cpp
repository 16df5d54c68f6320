// A class's pupils found in folders, their figures, and the class's page and CSV.
#include "practice/class_report.hpp"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <unordered_set>

#include "formats/file_write.hpp"
#include "practice/history_export.hpp"
#include "practice/player.hpp"
#include "practice/report.hpp"
#include "practice/report_text.hpp"
#include "ui/language.hpp"
#include "ui/locale_format.hpp"

namespace practice {
namespace {

// One place a pupil's answers were found, before the places of one pupil are put together.
struct Found {
    std::string name;
    std::vector<std::string> ids;
    PupilSource source;
};

struct Walk {
    std::vector<Found> found;
    std::vector<std::string> skipped;
    std::size_t entries = 0;
    std::size_t other_files = 0;
    bool stopped = false;
};

bool is_kind(const std::string& path, mode_t kind) {
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0 && (info.st_mode & S_IFMT) == kind;
}

void add_player_folder(Walk& w, const std::string& folder) {
    std::string name, error;
    formats::read_small_file(folder + "name.txt", 256, name, error, formats::Links::Refuse);
    name = clean_player_name(name);
    if (name.empty()) {
        // A folder without its name: the folder's own name stands for it.
        const std::string bare = folder.substr(0, folder.size() - 1);
        name = clean_player_name(bare.substr(bare.find_last_of('/') + 1));
    }
    w.found.push_back({name.empty() ? "?" : name, player_ids(folder), {folder, false}});
}

void add_export(Walk& w, const std::string& path) {
    const ExportHeader header = read_export_header(path);
    if (!header.ok) {
        w.skipped.push_back(ui::fill(ui::tr("{file}: {problem}, passed over"), {{"file", path}, {"problem", header.error}}));
        return;
    }
    w.found.push_back({header.name, {header.player_id}, {path, true}});
}

void walk(Walk& w, const std::string& folder, int depth) {
    if (w.stopped) return;
    if (is_kind(folder + HistoryFileName, S_IFREG)) add_player_folder(w, folder);
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) {
        w.skipped.push_back(ui::fill(ui::tr("{folder}: cannot be read, passed over"), {{"folder", folder}}));
        return;
    }
    std::vector<std::string> names;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        if (name == "." || name == "..") continue;
        if (++w.entries > MostClassEntries) {
            w.skipped.push_back(ui::fill(ui::tr("more than {most} files and folders: looked no further than {folder}"),
                                         {{"most", std::to_string(MostClassEntries)}, {"folder", folder}}));
            w.stopped = true;
            break;
        }
        names.push_back(name);
    }
    ::closedir(dir);
    std::sort(names.begin(), names.end());
    for (const std::string& name : names) {
        const std::string path = folder + name;
        struct stat info {};
        if (::lstat(path.c_str(), &info) != 0) continue;
        if (S_ISLNK(info.st_mode)) {
            if (name.ends_with(ExportExtension) || is_kind(path + "/" + HistoryFileName, S_IFREG) || depth == 0)
                w.skipped.push_back(ui::fill(ui::tr("{path}: a link, not followed"), {{"path", path}}));
            continue;
        }
        if (S_ISDIR(info.st_mode)) {
            if (depth + 1 < MostClassDepth) walk(w, path + "/", depth + 1);
            else
                w.skipped.push_back(ui::fill(ui::tr("{path}: deeper than {most} folders, passed over"),
                                             {{"path", path}, {"most", std::to_string(MostClassDepth)}}));
        } else if (name.ends_with(ExportExtension)) {
            if (S_ISREG(info.st_mode)) add_export(w, path);
            else w.skipped.push_back(ui::fill(ui::tr("{path}: not a plain file, passed over"), {{"path", path}}));
        } else if (name != HistoryFileName && name != "name.txt" && name != PlayerIdFile) {
            ++w.other_files;
        }
        if (w.stopped) return;
    }
}

// Puts the places of one pupil together: places sharing a player id are one pupil.
std::vector<ClassPupil> join(std::vector<Found>& found) {
    std::vector<ClassPupil> pupils;
    std::map<std::string, std::size_t> by_id;
    for (Found& f : found) {
        std::size_t at = pupils.size();
        for (const std::string& id : f.ids) {
            if (auto known = by_id.find(id); known != by_id.end()) at = known->second;
        }
        if (at == pupils.size()) pupils.push_back({f.name, {}, {}, ""});
        ClassPupil& p = pupils[at];
        p.sources.push_back(f.source);
        for (const std::string& id : f.ids) {
            if (std::find(p.ids.begin(), p.ids.end(), id) == p.ids.end()) p.ids.push_back(id);
            by_id[id] = at;
        }
    }
    std::stable_sort(pupils.begin(), pupils.end(),
                     [](const ClassPupil& a, const ClassPupil& b) { return a.name < b.name; });
    // Two pupils of one name: their ids, or the place of the one without, tell them apart.
    for (std::size_t i = 0; i < pupils.size(); ++i) {
        const bool shared = (i > 0 && pupils[i - 1].name == pupils[i].name) ||
                            (i + 1 < pupils.size() && pupils[i + 1].name == pupils[i].name);
        if (!shared) continue;
        ClassPupil& p = pupils[i];
        p.told_apart = !p.ids.empty() ? ui::fill(ui::tr("player {id}"), {{"id", p.ids[0].substr(0, 8)}})
                                      : ui::fill(ui::tr("from {place}"), {{"place", p.sources[0].path}});
    }
    return pupils;
}

void add_counts(HistoryScan& sum, const HistoryScan& read) {
    sum.record_count += read.record_count;
    sum.damaged += read.damaged;
    sum.cut += read.cut;
    sum.other_version += read.other_version;
    sum.cut_tail = sum.cut_tail || read.cut_tail;
    sum.bytes_read += read.bytes_read;
    sum.unreadable = sum.unreadable || read.unreadable;
}

std::string mastery_colour(int mastery) {
    if (mastery < 0) return "#e8e8e8";
    return "hsl(" + std::to_string(static_cast<int>(std::lround(1.2 * mastery))) + ",70%,62%)";
}

std::string pupil_label(const ClassPupil& p) {
    return p.told_apart.empty() ? p.name : p.name + " (" + p.told_apart + ")";
}

constexpr std::string_view ClassStyle = R"(<style>
.class td,.class th{padding:3px 8px;font-size:14px}.class td.t{padding:0 1px}.class i{display:block;width:20px;height:20px;border-radius:3px}
.teach li{margin:3px 0}.pupil{border-top:3px solid #ffc800;margin-top:36px;padding-top:8px}.back{font-size:13px}
@media print{@page{size:A4;margin:12mm}body{max-width:none;margin:0;font-size:12px}.pupil{break-before:page;border:0}
tr,li,svg,.cols>div{break-inside:avoid}a{color:inherit;text-decoration:none}.back{display:none}}
</style>)";

}  // namespace

ClassFind find_class(const std::vector<std::string>& folders) {
    Walk w;
    if (folders.empty()) {
        for (const Player& p : list_players(players_folder())) add_player_folder(w, p.folder);
    }
    for (std::string folder : folders) {
        if (folder.empty()) continue;
        // An export named on its own.
        if (folder.ends_with(ExportExtension) && is_kind(folder, S_IFREG)) {
            add_export(w, folder);
            continue;
        }
        if (folder.back() != '/') folder += '/';
        if (is_kind(folder.substr(0, folder.size() - 1), S_IFLNK)) {
            w.skipped.push_back(ui::fill(ui::tr("{path}: a link, not followed"), {{"path", folder}}));
            continue;
        }
        if (!is_kind(folder.substr(0, folder.size() - 1), S_IFDIR)) {
            w.skipped.push_back(ui::fill(ui::tr("{folder}: no such folder"), {{"folder", folder}}));
            continue;
        }
        walk(w, folder, 0);
    }
    if (w.other_files > 0)
        w.skipped.push_back(counted(long(w.other_files), ui::trn("{n} other file passed over", "{n} other files passed over",
                                                                 long(w.other_files))));
    ClassFind found;
    found.pupils = join(w.found);
    if (found.pupils.size() > MostPupils) {
        const long past = long(found.pupils.size() - MostPupils);
        found.skipped.push_back(ui::fill(ui::trn("{n} pupil past the first {most} by name left out",
                                                 "{n} pupils past the first {most} by name left out", past),
                                         {{"n", std::to_string(past)}, {"most", std::to_string(MostPupils)}}));
        found.pupils.resize(MostPupils);
    }
    found.skipped.insert(found.skipped.begin(), w.skipped.begin(), w.skipped.end());
    return found;
}

PupilFigures pupil_figures(const ClassPupil& pupil, std::int64_t now_ms) {
    PupilFigures out;
    out.pupil = pupil;
    FigureTally tally;
    tally.now_ms = now_ms;
    // The same answer from two places (an export and the folder it came from) counts once.
    std::unordered_set<std::uint64_t> seen;
    const bool several = pupil.sources.size() > 1;
    for (const PupilSource& source : pupil.sources) {
        const std::string path = source.exported ? source.path : source.path + HistoryFileName;
        const HistoryScan read = scan_history_lines(path, [&](const HistoryRecord& r, std::string_view line) {
            if (several && !seen.insert(answer_identity(line)).second) {
                ++out.duplicates;
                return;
            }
            tally_record(tally, r);
        });
        add_counts(out.read, read);
        // The export's first line names the pupil: not a record, not a later version's.
        if (source.exported && out.read.other_version > 0) --out.read.other_version;
    }
    out.figures = finish_tally(tally);
    return out;
}

int table_mastery(const ReportFigures& fig, int table) {
    double sum = 0;
    int facts = 0;
    for (int n = 1; n <= 12; ++n) {
        const FactScore& f = fig.facts[std::size_t(table)][std::size_t(n)];
        if (f.answers == 0) continue;
        sum += f.weighted();
        ++facts;
    }
    return facts == 0 ? -1 : static_cast<int>(std::lround(100 * sum / facts));
}

ClassFigures class_figures(const ClassFind& found, std::int64_t now_ms) {
    ClassFigures out;
    out.skipped = found.skipped;
    for (const ClassPupil& p : found.pupils) out.pupils.push_back(pupil_figures(p, now_ms));
    for (int a = 1; a <= 12; ++a) {
        for (int b = a; b <= 12; ++b) {
            FactToTeach fact{a, b, {}};
            for (const PupilFigures& p : out.pupils) {
                const FactScore& f = p.figures.facts[std::size_t(a)][std::size_t(b)];
                if (f.answers > f.right && f.weighted() < 0.75) fact.pupils.push_back(pupil_label(p.pupil));
            }
            if (!fact.pupils.empty()) out.teach_next.push_back(std::move(fact));
        }
    }
    std::stable_sort(out.teach_next.begin(), out.teach_next.end(),
                     [](const FactToTeach& x, const FactToTeach& y) { return x.pupils.size() > y.pupils.size(); });
    if (out.teach_next.size() > FactsToTeachShown) out.teach_next.resize(FactsToTeachShown);
    return out;
}

std::string class_report_html(const ClassFigures& cf, const std::string& csv_name, std::int64_t now_ms) {
    std::string html;
    html.reserve(64 * 1024 + cf.pupils.size() * 48 * 1024);
    html += page_start();
    html += std::string(ClassGenerator) + "\n";
    html += "<meta http-equiv=\"Content-Security-Policy\" content=\"default-src 'none'; style-src 'unsafe-inline'\">\n";
    html += "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n";
    html += "<title>" + escape(ui::tr("Crisis on Kelvora: the class's progress")) + "</title>\n";
    html += std::string(ReportStyle) + "\n" + std::string(ClassStyle) + "\n</head>\n<body>\n";
    const long pupils = long(cf.pupils.size());
    html += "<h1 id=\"class\">" + escape(ui::tr("The class's progress in Crisis on Kelvora")) + "</h1>\n<p class=\"lead\">" +
            ui::fill(escape(ui::trn("{n} pupil, made on {date}. Each name leads to that pupil's own report below.",
                                    "{n} pupils, made on {date}. Each name leads to that pupil's own report below.",
                                    pupils)),
                     {{"n", std::to_string(pupils)}, {"date", escape(ui::long_date(now_ms))}}) +
            "</p>\n";
    constexpr std::size_t MostNotes = 40;
    for (std::size_t i = 0; i < cf.skipped.size() && i < MostNotes; ++i)
        html += "<p class=\"note\">" + escape(cf.skipped[i]) + "</p>\n";
    if (cf.skipped.size() > MostNotes)
        html += "<p class=\"note\">" +
                escape(ui::fill(ui::tr("and {n} more passed over."), {{"n", std::to_string(cf.skipped.size() - MostNotes)}})) +
                "</p>\n";

    html += "<h2>" + escape(ui::tr("The class")) + "</h2>\n<table class=\"class\"><tr>";
    for (std::string_view words : {ui::tr("Pupil"), ui::tr("Games"), ui::tr("Won"), ui::tr("Answers"), ui::tr("Right"),
                                   ui::tr("Median answer"), ui::tr("Fluent facts"), ui::tr("Last played")})
        html += "<th>" + escape(words) + "</th>";
    for (int t = 1; t <= 12; ++t) html += "<th>" + std::to_string(t) + "</th>";
    html += "</tr>\n";
    for (std::size_t i = 0; i < cf.pupils.size(); ++i) {
        const PupilFigures& p = cf.pupils[i];
        const ReportFigures& f = p.figures;
        html += "<tr><td><a href=\"#pupil-" + std::to_string(i + 1) + "\">" + escape(p.pupil.name) + "</a>";
        if (!p.pupil.told_apart.empty()) html += " <span class=\"small\">(" + escape(p.pupil.told_apart) + ")</span>";
        html += "</td><td class=\"n\">" + std::to_string(f.games_played) + "</td><td class=\"n\">" +
                std::to_string(f.games_won) + "</td><td class=\"n\">" + std::to_string(f.answers) +
                "</td><td class=\"n\">" + percent(f.right, f.answers) + "</td><td class=\"n\">" +
                (f.median_took_ms < 0
                     ? std::string("-")
                     : escape(ui::fill(ui::tr("{seconds} s"), {{"seconds", ui::decimal(f.median_took_ms / 1000.0, 1)}}))) +
                "</td><td class=\"n\">" +
                escape(ui::fill(ui::tr("{fluent} of {met}"),
                                {{"fluent", std::to_string(f.fact_states[3])},
                                 {"met", std::to_string(f.fact_states[1] + f.fact_states[2] + f.fact_states[3])}})) +
                "</td><td>" + (f.answers + f.games_played == 0 ? std::string("-") : ui::short_date(f.last_ms)) +
                "</td>";
        for (int t = 1; t <= 12; ++t) {
            const int m = table_mastery(f, t);
            const std::string title =
                m < 0 ? ui::fill(ui::tr("{table} times table: not asked yet"), {{"table", std::to_string(t)}})
                      : ui::fill(ui::tr("{table} times table: {mastery} of 100"),
                                 {{"table", std::to_string(t)}, {"mastery", std::to_string(m)}});
            html += "<td class=\"t\"><i style=\"background:" + mastery_colour(m) + "\" title=\"" + escape(title) +
                    "\"></i></td>";
        }
        html += "</tr>\n";
    }
    html += "</table>\n<p class=\"small\">" +
            escape(ui::tr("The coloured squares are the times tables 1 to 12, as each pupil's own report colours "
                          "their facts: green known, yellow getting there, red needs practice, grey not asked yet.")) +
            "</p>\n";

    html += "<h2>" + escape(ui::tr("What to teach next")) + "</h2>\n";
    if (cf.teach_next.empty()) {
        html += "<p>" + escape(ui::tr("No times-table fact is still to learn for anyone yet.")) + "</p>\n";
    } else {
        html += "<p>" +
                escape(ui::tr("The facts most pupils have missed and not yet learned (known less than 75 of 100):")) +
                "</p>\n<ul class=\"teach\">\n";
        for (const FactToTeach& fact : cf.teach_next) {
            std::string names;
            for (std::size_t i = 0; i < fact.pupils.size(); ++i) names += (i ? ", " : "") + escape(fact.pupils[i]);
            const long n = long(fact.pupils.size());
            html += "<li>" +
                    ui::fill(escape(ui::trn("{fact}: {n} pupil ({names})", "{fact}: {n} pupils ({names})", n)),
                             {{"fact", "<b>" + std::to_string(fact.a) + " \xc3\x97 " + std::to_string(fact.b) +
                                           " = " + std::to_string(fact.a * fact.b) + "</b>"},
                              {"n", std::to_string(n)},
                              {"names", names}}) +
                    "</li>\n";
        }
        html += "</ul>\n";
    }
    for (std::size_t i = 0; i < cf.pupils.size(); ++i) {
        const PupilFigures& p = cf.pupils[i];
        html += "<section class=\"pupil\" id=\"pupil-" + std::to_string(i + 1) + "\">\n";
        html += report_sections(pupil_label(p.pupil), p.figures, p.read);
        if (p.duplicates > 0)
            html += "<p class=\"small\">" +
                    escape(counted(long(p.duplicates),
                                   ui::trn("{n} record was found in two places and counted once.",
                                           "{n} records were found in two places and counted once.",
                                           long(p.duplicates)))) +
                    "</p>\n";
        html += "<p class=\"back\"><a href=\"#class\">" + escape(ui::tr("Back to the class")) + "</a></p>\n</section>\n";
    }
    html += "<p class=\"small\">" +
            ui::fill(escape(ui::tr("The class's table, for a spreadsheet: {file}. Times are UTC.")),
                     {{"file", "<a href=\"" + escape(csv_name) + "\">" + escape(csv_name) + "</a>"}}) +
            "</p>\n" + report_footer() + "\n</body>\n</html>\n";
    return html;
}

std::string class_report_csv(const ClassFigures& cf) {
    std::string csv(ClassCsvHeader);
    for (const PupilFigures& p : cf.pupils) {
        const ReportFigures& f = p.figures;
        csv_quoted(csv, p.pupil.name);
        csv += ',';
        csv_quoted(csv, p.pupil.told_apart);
        csv += "," + std::to_string(f.games_played) + "," + std::to_string(f.games_won) + "," +
               std::to_string(f.answers) + "," + std::to_string(f.right) + "," +
               (f.median_took_ms < 0 ? std::string() : number(f.median_took_ms / 1000.0, 1)) + "," +
               std::to_string(f.fact_states[3]) + "," + std::to_string(f.fact_states[2]) + "," +
               std::to_string(f.fact_states[1]) + "," +
               (f.answers + f.games_played == 0 ? std::string() : date_text(f.last_ms, "%Y-%m-%d"));
        for (int t = 1; t <= 12; ++t) {
            const int m = table_mastery(f, t);
            csv += "," + (m < 0 ? std::string() : std::to_string(m));
        }
        csv += "\r\n";
    }
    return csv;
}

}  // namespace practice
