// The benchmark program: every benchmark side by side in one run, then one table of each figure
// against its goal, as ratios to a plain copy of the 640x480 frame measured in the same run.
// `kelvora_bench --compose-frames N` or `--play-frames N [PHASE]` only draws N frames of the
// composed map or of the play screen in a phase (3 Scan, 4 Move, 5 Attack), for callgrind: the
// drawing alone, no frame shown or copied.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "bench_support.hpp"
#include "practice/mission.hpp"

namespace {

// Keeps each benchmark's median time per frame (its own "frame_ns" when it times the frame
// apart from the paired copy) and its median ratio to the copy.
class MedianReporter : public benchmark::ConsoleReporter {
  public:
    // Keyed by benchmark name. A name missing here means the benchmark gave no usable result, and
    // the table tests for that before it reads any other map.
    std::map<std::string, double> ns;
    std::map<std::string, double> x_copy;
    std::map<std::string, double> x_faster;
    // A fraction from 0 to 1, turned into percent when printed.
    std::map<std::string, double> sent;
    // Filled just for benchmarks that set these counters: the time and peak memory of reading the
    // input alone, and the whole job's time over that reading.
    std::map<std::string, double> read_ns, x_read, peak_kb, read_peak_kb;
    // The library calls this with each finished batch of runs. The base class prints the usual
    // console lines first, then the figures for the closing table are picked out.
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            // A benchmark stopped by SkipWithError, such as presenting without a display, leaves
            // no entry and so shows as skipped.
            if (run.error_occurred) continue;
            // Built from the function name and arguments alone: "present" with argument 2 becomes
            // "present/2", the name the goals use. The library's full name would also carry the
            // minimum time and repetitions and match no goal.
            const std::string name =
                run.run_name.function_name + (run.run_name.args.empty() ? "" : "/" + run.run_name.args);
            const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
            // Mean, deviation and the other aggregates are dropped. A single iteration run is
            // taken only while the name has no entry, which serves benchmarks that are not
            // repeated; a median arriving later overwrites it.
            if (!median && !(run.run_type == Run::RT_Iteration && !ns.count(name))) continue;
            const auto frame = run.counters.find("frame_ns");
            // For a paired benchmark the library's own time spans the frame, the copy and any
            // flushing, so the separate counter is preferred. The fallback comes in the run's own
            // time unit, so a benchmark without the counter must keep the default nanoseconds for
            // the table to be right.
            ns[name] = frame != run.counters.end() ? double(frame->second) : run.GetAdjustedRealTime();
            if (const auto ratio = run.counters.find("x_copy"); ratio != run.counters.end())
                x_copy[name] = ratio->second;
            if (const auto speed = run.counters.find("x_faster"); speed != run.counters.end())
                x_faster[name] = speed->second;
            if (const auto share = run.counters.find("sent"); share != run.counters.end()) sent[name] = share->second;
            if (const auto read = run.counters.find("read_ns"); read != run.counters.end())
                read_ns[name] = read->second;
            if (const auto ratio = run.counters.find("x_read"); ratio != run.counters.end())
                x_read[name] = ratio->second;
            if (const auto peak = run.counters.find("peak_kb"); peak != run.counters.end())
                peak_kb[name] = peak->second;
            if (const auto peak = run.counters.find("read_peak_kb"); peak != run.counters.end())
                read_peak_kb[name] = peak->second;
        }
    }
};

// Chooses the map a row reads and how it is judged: a frame cost must not exceed its goal, a
// speed-up must reach it, times and sent shares must stay strictly below it, and a loop rate is
// shown unjudged.
enum class Kind { FrameCost, SpeedUp, Milliseconds, Sent, LoopRate };

struct Goal {
    Kind kind;
    const char* label;
    // A std::string because cold() builds its result at run time; a plain pointer into it would
    // dangle.
    std::string name;
    double goal;  // 0: shown without a goal
};

// Rows print in this order, and an indented label continues the row above it, so keep such pairs
// together. One benchmark may feed two rows, as "present_title/2" does for its time and its share
// sent.
const Goal Goals[] = {
    {Kind::FrameCost, "composing the map frame", bench::names::ComposeOurs, 3},
    {Kind::FrameCost, "  cold", bench::cold(bench::names::ComposeOurs), 3},
    {Kind::FrameCost, "title menu", "title/menu", 3},
    {Kind::FrameCost, "  cold", "title/menu/cold", 3},
    {Kind::FrameCost, "play screen, Scan, hover box", "play/scan_hover_box", 1.5},
    {Kind::FrameCost, "  cold", "play/scan_hover_box/cold", 1.5},
    {Kind::FrameCost, "play screen, Move, arrows", "play/move_arrows", 1.5},
    {Kind::FrameCost, "  cold", "play/move_arrows/cold", 1.5},
    {Kind::FrameCost, "play screen, Attack, enemy box", "play/attack_enemy_hover", 1.5},
    {Kind::FrameCost, "  cold", "play/attack_enemy_hover/cold", 1.5},
    {Kind::FrameCost, "play screen, Arctic, snow", "play/arctic_scan_snow", 1.5},
    {Kind::FrameCost, "  cold", "play/arctic_scan_snow/cold", 1.5},
    {Kind::LoopRate, "play screen, Scan, + headless copy", "play/scan_hover_box_shown", 0},
    {Kind::SpeedUp, "map frame vs plain keyed blitter", bench::names::OursAgainstReference, 3},
    {Kind::SpeedUp, "  cold", bench::cold(bench::names::OursAgainstReference), 3},
    {Kind::FrameCost, "  the plain blitter cold, its frame", bench::cold(bench::names::ComposeReference), 0},
    {Kind::SpeedUp, "map frame vs SDL's keyed blit", bench::names::OursAgainstSdl, 1.5},
    {Kind::SpeedUp, "  cold", bench::cold(bench::names::OursAgainstSdl), 1.5},
    {Kind::Milliseconds, "present at 1x, every row new", bench::names::Present1x, 1},
    {Kind::Milliseconds, "present at 2x, every row new", bench::names::Present2x, 2.5},
    {Kind::Milliseconds, "present at 1x, frame unchanged", bench::names::PresentUnchanged1x, 0},
    {Kind::Milliseconds, "present at 2x, frame unchanged", bench::names::PresentUnchanged2x, 0},
    {Kind::Milliseconds, "present at 2x, title menu", "present_title/2", 0.4},
    {Kind::Sent, "  share of the frame sent", "present_title/2", 0.1},
    {Kind::Milliseconds, "present at 2x, Arctic snow", "present_arctic_snow/2", 0.4},
    {Kind::Sent, "  share of the frame sent", "present_arctic_snow/2", 0.1},
    {Kind::Milliseconds, "report of 100,000 answers", bench::names::Report100k, 1000},
    {Kind::LoopRate, "game loop, Scan, no sleep", "loop/scan", 0},
    {Kind::LoopRate, "game loop, Move, no sleep", "loop/move", 0},
    {Kind::LoopRate, "game loop, Arctic, no sleep", "loop/arctic_scan", 0},
};

const char* mark(bool pass) { return pass ? "pass" : "FAIL"; }

// Each lookup is tested with count first, because operator[] would insert a zero entry and make a
// skipped benchmark look measured.
void print_row(const Goal& g, MedianReporter& medians) {
    auto& ns = medians.ns;
    char figure[64], goal[64];
    const char* result = "skipped";
    const bool measured = ns.count(g.name) != 0;
    const double t = measured ? ns[g.name] : 0;
    const double ratio = medians.x_copy.count(g.name) ? medians.x_copy[g.name] : 0;
    const double faster = medians.x_faster.count(g.name) ? medians.x_faster[g.name] : 0;
    const double sent = medians.sent.count(g.name) ? medians.sent[g.name] : 0;
    switch (g.kind) {
        case Kind::FrameCost:
            std::snprintf(figure, sizeof figure, "%.2fx copy", ratio);
            if (g.goal > 0) {
                std::snprintf(goal, sizeof goal, "<= %.1fx", g.goal);
                // Compares the unrounded ratio: 1.504 prints as 1.50x yet fails a goal of 1.5.
                if (measured) result = mark(ratio <= g.goal);
            } else {
                std::snprintf(goal, sizeof goal, "-");
                if (measured) result = "(no goal)";
            }
            break;
        case Kind::SpeedUp:
            std::snprintf(figure, sizeof figure, "%.2fx faster", faster);
            std::snprintf(goal, sizeof goal, ">= %.1fx faster", g.goal);
            // Here larger is better: 100 us for ours against 280 us gives 2.80x, which fails a
            // goal of 3.
            if (measured) result = mark(faster >= g.goal);
            break;
        case Kind::Milliseconds:
            // Nanoseconds to milliseconds: 950,000 becomes 0.950 ms, under a goal of 1.
            std::snprintf(figure, sizeof figure, "%.3f ms", t / 1e6);
            if (g.goal > 0) {
                std::snprintf(goal, sizeof goal, "< %.1f ms", g.goal);
                result = measured ? mark(t / 1e6 < g.goal) : "skipped (no display)";
            } else {
                std::snprintf(goal, sizeof goal, "-");
                result = measured ? "(no goal)" : "skipped (no display)";
            }
            break;
        case Kind::Sent:
            std::snprintf(figure, sizeof figure, "%.2f %%", 100 * sent);
            std::snprintf(goal, sizeof goal, "< %.0f %%", 100 * g.goal);
            result = measured ? mark(sent < g.goal) : "skipped (no display)";
            break;
        case Kind::LoopRate:
            std::snprintf(figure, sizeof figure, "%.2fx copy", ratio);
            // The goal column carries the rate instead: a frame of 125,000 ns gives 8000 frames/s.
            // The test keeps an unmeasured row from dividing by zero.
            std::snprintf(goal, sizeof goal, "%.0f frames/s", measured ? 1e9 / t : 0.0);
            result = measured ? "(no goal)" : "skipped";
            break;
    }
    // Replaces the zero figure formatted above, which would read as a real result.
    if (!measured) std::snprintf(figure, sizeof figure, "-");
    std::printf("%-36s %-16s %-20s %s\n", g.label, figure, goal, result);
}

void print_table(MedianReporter& medians) {
    std::printf(
        "\nMedians of 5 runs. Frame costs: each frame's time over a plain copy of the 640x480 frame\n"
        "timed right after it in the same iteration; \"cold\": the frame, the copy's source and every\n"
        "picture flushed from the cache and a 10 ms sleep before each frame and each copy. Speed-ups:\n"
        "the game's map frame (its own pictures, all blitted transparent as the game does) against\n"
        "a plain inline per-pixel keyed blitter and SDL's colour-keyed blit, paired in each iteration;\n"
        "cold, a frame that writes every pixel is at best one cold copy, so the speed-up over the plain\n"
        "blitter is bounded by that blitter's own cold frame in copies (shown below it).\n"
        "Play-screen frames are the game's drawing; presenting is the window's row, the headless\n"
        "host's copy one row of its own");
    if (medians.ns.count(bench::names::PlainCopy))
        std::printf(" (a plain copy alone, hot: %.1f us)", medians.ns[bench::names::PlainCopy] / 1e3);
    // Closes the legend's sentence whether or not the copy's time was added. The column widths
    // must match those in print_row.
    std::printf(".\n%-36s %-16s %-20s %s\n", "figure", "measured", "goal", "mark");
    for (const Goal& g : Goals) print_row(g, medians);
    // The lines from here on stand outside the goals table, and each appears only if its benchmark
    // ran.
    if (medians.read_ns.count(bench::names::Report100k))
        std::printf("The report of 100,000 answers: reading the history alone %.1f ms; the whole report %.2fx that.\n",
                    medians.read_ns[bench::names::Report100k] / 1e6, medians.x_read[bench::names::Report100k]);
    // The reports as the program makes them, each in a process of its own, against reading the
    // same histories alone: time and peak memory beside their goals.
    struct ReportGoal {
        const char* name;
        const char* label;
        // Upper limits in milliseconds and megabytes; 0 ms means the time is not judged.
        double ms, mb;
    };
    for (const ReportGoal& g : {ReportGoal{bench::names::Report1M, "report, 1,000,000 answers", 500, 64},
                                ReportGoal{bench::names::Class30, "class report, 30 x 20,000 answers", 2000, 200},
                                ReportGoal{bench::names::ReportAtLimit, "report, 256 MB of short lines", 0, 200}}) {
        if (!medians.ns.count(g.name)) continue;
        // Kilobytes to megabytes: a peak of 51,200 becomes 50.
        const double ms = medians.ns[g.name] / 1e6, mb = medians.peak_kb[g.name] / 1024;
        // Both limits must hold, strictly: 480 ms with 70 MB misses goals of 500 ms and 64 MB on
        // memory alone. The temporary string behind c_str() lives until the printf call ends, so
        // its pointer is valid there.
        std::printf(
            "%-36s %.0f ms (%.2fx reading alone, %.0f ms), peak %.1f MB (reading %.1f MB); goals %s%s, %.0f MB: %s\n",
            g.label, ms, medians.x_read[g.name], medians.read_ns[g.name] / 1e6, mb, medians.read_peak_kb[g.name] / 1024,
            g.ms > 0 ? "< " : "", g.ms > 0 ? (std::to_string(int(g.ms)) + " ms").c_str() : "no time goal", g.mb,
            (g.ms <= 0 || ms < g.ms) && mb < g.mb ? "pass" : "MISS");
    }
    if (medians.read_ns.count(bench::names::Facts100k))
        std::printf(
            "The facts' states from 100,000 answers: %.1f ms (%.2fx reading the history alone); goal < 100 ms: %s\n",
            medians.ns[bench::names::Facts100k] / 1e6, medians.x_read[bench::names::Facts100k],
            medians.ns[bench::names::Facts100k] < 100e6 ? "pass" : "MISS");
    if (medians.read_ns.count(bench::names::Missions3000))
        std::printf(
            "The Practice page over 3,000 mission files of 64 kB: %.0f ms, %.2fx a folder of the %zu it reads.\n",
            medians.ns[bench::names::Missions3000] / 1e6, medians.x_read[bench::names::Missions3000],
            practice::MostMissionFiles);
}

}  // namespace

int main(int argc, char** argv) {
    // These modes return before the library is initialised, which keeps its work out of the
    // instruction counts. Without a frame count the option is not recognised here and the program
    // goes on to the benchmarks.
    if (argc >= 3 && (std::string(argv[1]) == "--compose-frames" || std::string(argv[1]) == "--play-frames")) {
        // Text that is not a number gives 0, and then no frame is drawn.
        const int frames = std::atoi(argv[2]);
        bench::start_game_once();
        if (std::string(argv[1]) == "--compose-frames") bench::compose_frames(frames);
        else bench::play_frames(frames, argc > 3 ? std::atoi(argv[3]) : 3);
        std::printf("drew %d frames\n", frames);
        return 0;
    }
    // Takes the library's own flags, such as a filter, out of argc and argv; it must come before
    // the run for them to count.
    benchmark::Initialize(&argc, argv);
    // Start-up's loading stays out of every measured frame.
    bench::start_game_once();
    // Registering builds the map scene at once from the loaded tiles and level, so the game must
    // have been started by now.
    bench::register_platform_benchmarks();
    bench::register_game_frame_benchmarks();
    bench::register_game_loop_benchmarks();
    // Benchmarks run in the order they are registered. These install the SDL host when they run
    // and leave it in place, so they follow the groups that draw under the headless host.
    bench::register_present_benchmarks();
    bench::register_report_benchmarks();
    // Must outlive the run: it collects the medians that the table reads afterwards.
    MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    print_table(reporter);
    benchmark::Shutdown();
    // A FAIL or MISS in the table does not change the exit status.
    return 0;
}
