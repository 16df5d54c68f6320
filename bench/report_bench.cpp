// The progress report for a history of 100,000 answers: the whole report (reading the history,
// the figures, the page and the CSV, both written to disk) against reading the history alone,
// timed one after the other in each iteration. "frame_ns" is the whole report's time, "read_ns"
// the reading's, "x_read" their ratio.
#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <random>
#include <string>

#include "bench_support.hpp"

#include "app/class_commands.hpp"
#include "app/report_command.hpp"
#include "formats/file_write.hpp"
#include "practice/fact_states.hpp"
#include "practice/history.hpp"
#include "practice/mission.hpp"
#include "practice/player.hpp"
#include "practice/report.hpp"

namespace bench {
namespace {

// A job's time and the time of reading its input alone, per iteration, and their ratio: the
// counters the table prints.
void ratio_counters(benchmark::State& state, std::chrono::steady_clock::duration whole,
                    std::chrono::steady_clock::duration reading) {
    const double iterations = double(std::max<benchmark::IterationCount>(1, state.iterations()));
    state.counters["frame_ns"] = double(std::chrono::nanoseconds(whole).count()) / iterations;
    state.counters["read_ns"] = double(std::chrono::nanoseconds(reading).count()) / iterations;
    state.counters["x_read"] = reading.count() > 0 ? double(whole.count()) / double(reading.count()) : 0.0;
}

constexpr int Answers = 100000;

// A plausible history: a year of games, every operator and place, mostly right, with a game's
// end after every 40 answers.
std::string make_history(int answers) {
    std::mt19937 random(2026);
    std::string text;
    text.reserve(static_cast<std::size_t>(answers) * 72);
    char line[practice::HistoryLineLimit];
    std::int64_t when = 1735689600000;  // 2025-01-01
    for (int i = 0; i < answers; ++i) {
        practice::HistoryRecord r;
        when += 2000 + random() % 20000;
        r.when_ms = when;
        practice::set_field(r.mission, i % 3 == 0 ? "" : i % 3 == 1 ? "Tables 2, 5 and 10" : "All tables to 12");
        r.difficulty = static_cast<int>(random() % 3);
        r.place = static_cast<int>(random() % 4);
        r.op = static_cast<int>(random() % 4);
        r.left = 1 + static_cast<int>(random() % 12);
        r.right = 1 + static_cast<int>(random() % 12);
        r.result = r.op == 0 ? r.left + r.right : r.op == 1 ? r.left - r.right : r.op == 2 ? r.left * r.right : r.left;
        if (r.op == 3) r.left = r.result * r.right;
        r.correct = random() % 5 != 0;
        practice::set_field(r.typed, std::to_string(r.correct ? r.result : r.result + 1));
        r.took_ms = 1500 + static_cast<int>(random() % 9000);
        text.append(line, practice::format_record(r, line, sizeof line));
        if (i % 40 == 39) {
            practice::HistoryRecord end = r;
            end.kind = practice::RecordKind::GameEnd;
            end.outcome = random() % 2 ? practice::GameResult::Won : practice::GameResult::Lost;
            end.asked = 40;
            end.answered_right = 32;
            text.append(line, practice::format_record(end, line, sizeof line));
        }
    }
    return text;
}

bool write_text(const std::string& path, const std::string& text) {
    return formats::replace_file(path, {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()},
                                 formats::Access::Private)
        .ok;
}

void report_100k(benchmark::State& state) {
    char pattern[] = "/tmp/kelvora_report_bench_XXXXXX";
    if (!mkdtemp(pattern)) {
        state.SkipWithError("no temporary folder");
        return;
    }
    const std::string folder = pattern;
    const std::string history = folder + "/history.log";
    write_text(history, make_history(Answers));
    using Clock = std::chrono::steady_clock;
    Clock::duration reports{}, reads{};
    std::size_t records = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        const practice::HistoryRead read = practice::read_history(history);
        const practice::ReportFigures figures = practice::report_figures(read.records, INT64_MAX / 2);
        const bool written =
            write_text(folder + "/report.csv", practice::report_csv(read.records)) &&
            write_text(folder + "/report.html", practice::report_html("Bench", figures, read, "report.csv"));
        const auto reported = Clock::now();
        const practice::HistoryRead alone = practice::read_history(history);
        benchmark::DoNotOptimize(alone.records.data());
        reads += Clock::now() - reported;
        reports += reported - start;
        records = read.records.size();
        if (!written) state.SkipWithError("cannot write the report");
    }
    ratio_counters(state, reports, reads);
    state.counters["records"] = double(records);
    std::system(("rm -rf '" + folder + "'").c_str());
}

// A folder of mission files, each nearly 64 kB of a list the reader must parse to its end.
std::string make_mission_folder(int files) {
    char pattern[] = "/tmp/kelvora_mission_bench_XXXXXX";
    if (!mkdtemp(pattern)) return "";
    std::string text = "operators = [";
    while (text.size() < practice::MissionFileLimit - 16) text += "\"add\", ";
    text += "\"add\"]\n";
    for (int i = 0; i < files; ++i) write_text(std::string(pattern) + "/m" + std::to_string(10000 + i) + ".toml", text);
    return pattern;
}

// The Practice page's reading of a folder of 3,000 such files against one of exactly the files
// it reads at most: "x_read" near 1 means the page costs no more with thousands of files.
void missions_3000(benchmark::State& state) {
    const std::string thousands = make_mission_folder(3000);
    const std::string bound = make_mission_folder(int(practice::MostMissionFiles));
    using Clock = std::chrono::steady_clock;
    Clock::duration big{}, small{};
    for (auto _ : state) {
        const auto start = Clock::now();
        const practice::MissionList list = practice::find_missions({thousands + "/"});
        const auto middle = Clock::now();
        const practice::MissionList few = practice::find_missions({bound + "/"});
        small += Clock::now() - middle;
        big += middle - start;
        benchmark::DoNotOptimize(list.missions.data());
        benchmark::DoNotOptimize(few.missions.data());
    }
    ratio_counters(state, big, small);
    std::system(("rm -rf '" + thousands + "' '" + bound + "'").c_str());
}

// Time and peak memory of a job run in a child process of its own, so that no figure counts the
// memory the benchmark itself holds.
struct ChildCost {
    double ns = 0;
    double peak_kb = 0;
    bool ok = false;
};
ChildCost in_child(const std::function<bool()>& job) {
    std::fflush(nullptr);
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = ::fork();
    if (pid == 0) ::_exit(job() ? 0 : 1);
    int status = 0;
    rusage usage{};
    ::wait4(pid, &status, 0, &usage);
    ChildCost cost;
    cost.ns = double(std::chrono::nanoseconds(std::chrono::steady_clock::now() - start).count());
    cost.peak_kb = double(usage.ru_maxrss);
    cost.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return cost;
}

// A home with players: each a folder with its name and a generated history.
std::string make_home(int players, int answers, const std::string& history = "") {
    char pattern[] = "/tmp/kelvora_class_bench_XXXXXX";
    if (!mkdtemp(pattern)) return "";
    const std::string home = pattern;
    for (int p = 0; p < players; ++p) {
        const std::string name = "Pupil " + std::to_string(p);
        const std::string folder = home + "/data/kelvora/players/" + practice::player_folder_name(name) + "/";
        formats::make_folders(folder, formats::Access::Private);
        write_text(folder + "name.txt", name + "\n");
        write_text(folder + "player-id", practice::new_player_id() + "\n");
        write_text(folder + "history.log", history.empty() ? make_history(answers) : history);
    }
    ::setenv("XDG_DATA_HOME", (home + "/data").c_str(), 1);
    return home;
}

// Reading every history of the home alone: the floor the reports are measured against.
bool scan_all(const std::string& home) {
    std::size_t records = 0;
    for (const practice::Player& p : practice::list_players(home + "/data/kelvora/players/"))
        records += practice::scan_history(p.folder + practice::HistoryFileName, [](const practice::HistoryRecord&) {
                   }).record_count;
    return true;
}

void report_against_reading(benchmark::State& state, const std::string& home, const std::function<bool()>& report) {
    ChildCost whole, reading;
    for (auto _ : state) {
        whole = in_child(report);
        reading = in_child([&] { return scan_all(home); });
        if (!whole.ok || !reading.ok) state.SkipWithError("the report or the reading failed");
    }
    state.counters["frame_ns"] = whole.ns;
    state.counters["read_ns"] = reading.ns;
    state.counters["x_read"] = reading.ns > 0 ? whole.ns / reading.ns : 0.0;
    state.counters["peak_kb"] = whole.peak_kb;
    state.counters["read_peak_kb"] = reading.peak_kb;
    std::system(("rm -rf '" + home + "'").c_str());
}

// kelvora --report over one pupil's million answers.
void report_1m(benchmark::State& state) {
    const std::string home = make_home(1, 1000000);
    report_against_reading(state, home, [&] { return app::run_report("Pupil 0", home + "/r.html") == 0; });
}

// kelvora --class-report over a class of 30 with 20,000 answers each.
void class_30(benchmark::State& state) {
    const std::string home = make_home(30, 20000);
    report_against_reading(state, home, [&] { return app::run_class_report({home + "/data"}, home + "/c.html") == 0; });
}

// kelvora --report over a history at the reader's limit, of the shortest lines there are.
void report_at_limit(benchmark::State& state) {
    std::string lines;
    for (std::size_t i = 0; i + 2 <= (std::size_t(256) << 20) - 2; i += 2) lines += "x\n";
    const std::string home = make_home(1, 0, lines);
    lines.clear();
    lines.shrink_to_fit();
    report_against_reading(state, home, [&] { return app::run_report("Pupil 0", home + "/r.html") == 0; });
}

// The states of every fact from a history of 100,000 answers, against reading it alone.
void fact_states_100k(benchmark::State& state) {
    char pattern[] = "/tmp/kelvora_facts_bench_XXXXXX";
    if (!mkdtemp(pattern)) {
        state.SkipWithError("no temporary folder");
        return;
    }
    const std::string history = std::string(pattern) + "/history.log";
    write_text(history, make_history(Answers));
    using Clock = std::chrono::steady_clock;
    Clock::duration states{}, reads{};
    std::size_t facts = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        const practice::FactBook book = practice::read_fact_book(history, INT64_MAX / 2);
        const auto middle = Clock::now();
        const practice::HistoryScan read = practice::scan_history(history, [](const practice::HistoryRecord&) {});
        reads += Clock::now() - middle;
        states += middle - start;
        facts = book.facts.size();
        benchmark::DoNotOptimize(read.record_count);
    }
    ratio_counters(state, states, reads);
    state.counters["facts"] = double(facts);
    std::system(("rm -rf '" + std::string(pattern) + "'").c_str());
}

}  // namespace

void register_report_benchmarks() {
    benchmark::RegisterBenchmark(names::Facts100k, fact_states_100k)
        ->Repetitions(5)
        ->ReportAggregatesOnly(true)
        ->Iterations(3)
        ->Unit(benchmark::kMillisecond);
    using Run = void (*)(benchmark::State&);
    for (const auto& [name, run] : {std::pair<const char*, Run>{names::Report1M, report_1m},
                                    std::pair<const char*, Run>{names::Class30, class_30},
                                    std::pair<const char*, Run>{names::ReportAtLimit, report_at_limit}}) {
        benchmark::RegisterBenchmark(name, run)->Repetitions(3)->ReportAggregatesOnly(true)->Iterations(1)->Unit(
            benchmark::kMillisecond);
    }
    benchmark::RegisterBenchmark(names::Missions3000, missions_3000)
        ->Repetitions(5)
        ->ReportAggregatesOnly(true)
        ->Iterations(1)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(names::Report100k, report_100k)
        ->Repetitions(5)
        ->ReportAggregatesOnly(true)
        ->Iterations(2)
        ->Unit(benchmark::kMillisecond);
}

}  // namespace bench
