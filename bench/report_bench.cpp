// The progress report for a history of 100,000 answers: the whole report (reading the history,
// the figures, the page and the CSV, both written to disk) against reading the history alone,
// timed one after the other in each iteration. "frame_ns" is the whole report's time, "read_ns"
// the reading's, "x_read" their ratio.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <random>
#include <string>

#include "bench_support.hpp"

#include "formats/file_write.hpp"
#include "practice/history.hpp"
#include "practice/mission.hpp"
#include "practice/report.hpp"

namespace bench {
namespace {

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
    const double iterations = double(std::max<benchmark::IterationCount>(1, state.iterations()));
    state.counters["frame_ns"] = double(std::chrono::nanoseconds(reports).count()) / iterations;
    state.counters["read_ns"] = double(std::chrono::nanoseconds(reads).count()) / iterations;
    state.counters["x_read"] = reads.count() > 0 ? double(reports.count()) / double(reads.count()) : 0.0;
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
    const double iterations = double(std::max<benchmark::IterationCount>(1, state.iterations()));
    state.counters["frame_ns"] = double(std::chrono::nanoseconds(big).count()) / iterations;
    state.counters["read_ns"] = double(std::chrono::nanoseconds(small).count()) / iterations;
    state.counters["x_read"] = small.count() > 0 ? double(big.count()) / double(small.count()) : 0.0;
    std::system(("rm -rf '" + thousands + "' '" + bound + "'").c_str());
}

}  // namespace

void register_report_benchmarks() {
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
