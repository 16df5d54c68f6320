// What the benchmark sources share: their registration, the host each one runs on, the
// allocation count and the names the table of ratios looks up.
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <string>

namespace bench {

// Names of the benchmarks the goals table reads.
namespace names {
inline constexpr const char* PlainCopy = "frame/plain_copy";
inline constexpr const char* ComposeOurs = "compose/ours";
inline constexpr const char* ComposeReference = "compose/per_pixel_reference";
inline constexpr const char* ComposeSdl = "compose/sdl_blit";
inline constexpr const char* OursAgainstReference = "compose/ours_then_per_pixel_reference";
inline constexpr const char* OursAgainstSdl = "compose/ours_then_sdl_blit";
inline constexpr const char* Present1x = "present/1";
inline constexpr const char* Present2x = "present/2";
inline constexpr const char* PresentUnchanged1x = "present_unchanged/1";
inline constexpr const char* PresentUnchanged2x = "present_unchanged/2";
inline constexpr const char* Report100k = "report/100k_answers";
inline constexpr const char* Missions3000 = "practice_page/3000_mission_files";
inline constexpr const char* Report1M = "report/1M_answers";
inline constexpr const char* Facts100k = "facts/100k_answers";
inline constexpr const char* Class30 = "class_report/30x20000_answers";
inline constexpr const char* ReportAtLimit = "report/256MB_of_short_lines";
}  // namespace names

// Hot: each frame right after the last, its pictures and the frame in the cache. Cold: before each
// frame and before each copy the frame, the copy's source and every picture are flushed from the
// cache and the thread sleeps 10 ms, as the game's frame pause does.
enum class Cache { Hot, Cold };
inline std::string cold(const char* name) { return std::string(name) + "/cold"; }
void flush_caches();
template <Cache cache>
inline void prepare() {
    if constexpr (cache == Cache::Cold) flush_caches();
}

// The median of five short runs: one run on a busy machine can be far off.
inline benchmark::internal::Benchmark* repeat(benchmark::internal::Benchmark* b) {
    return b->Repetitions(5)->ReportAggregatesOnly(true)->MinTime(0.2);
}

// The game started once under the headless host with the built data (pictures, font, level).
void start_game_once();
// The play screen's state as set_play_screen sets it, the host left as it is.
void set_play_state(int phase, int area);
// One frame drawn as the game draws it: the title menu (its stars move a step), and a turn in
// Scan mode in the Arctic (its snow falls a step).
void draw_title_frame();
void draw_arctic_scan_frame();

// Puts the headless host in place (virtual time, the frame in memory), keeping the game's state.
void use_headless();
// The headless host without its copy of each finished frame (the copy a test reads back): what
// is left of a frame is the game's drawing. Presenting in the window is measured on its own.
void use_headless_unshown();
// Puts the SDL host in place and opens its window; false without a display.
bool use_window();

// The play screen in a phase (game::phase) and area (game::area): the hero mid-view, an enemy three
// cells to its right, the pointer on the cell that phase's box or cursor shows for.
void set_play_screen(int phase, int area);
// Where set_play_screen puts the pointer, in frame pixels.
int play_pointer_x(int phase);
int play_pointer_y();

// One 640x480 frame copied into the screen: the floor every frame is measured against.
void plain_copy();

// Runs frame() once an iteration with a plain copy after each, timing both, and sets the
// counter "x_copy" to the frame's time over the copy's: paired this way the ratio holds while
// the machine's load comes and goes. "frame_ns" is the frame's own time; allocations counted too.
template <Cache cache = Cache::Hot, class Frame>
void measure_against_copy(benchmark::State& state, Frame frame);

// Runs ours() and theirs() one after the other each iteration, timing both, and sets the counter
// "x_faster" to theirs' time over ours': a speed-up paired the same way.
template <Cache cache = Cache::Hot, class Ours, class Theirs>
void measure_speed_up(benchmark::State& state, Ours ours, Theirs theirs);

// Allocations made so far by operator new; counted over a benchmark's frames.
long allocation_count();
void count_allocations(benchmark::State& state, long before);

void register_platform_benchmarks();
void register_game_frame_benchmarks();
void register_game_loop_benchmarks();
void register_present_benchmarks();
void register_report_benchmarks();

// Whole frames without the benchmark library, for callgrind's instruction counts.
void compose_frames(int frames);
void play_frames(int frames, int phase);  // on the Ship, as set_play_screen

long allocation_count();

template <Cache cache, class Frame>
void measure_against_copy(benchmark::State& state, Frame frame) {
    using Clock = std::chrono::steady_clock;
    Clock::duration frames{}, copies{};
    long allocations = 0;
    for (auto _ : state) {
        prepare<cache>();
        const long before = allocation_count();
        const auto start = Clock::now();
        frame();
        const auto drawn = Clock::now();
        allocations += allocation_count() - before;
        prepare<cache>();
        const auto copy_start = Clock::now();
        plain_copy();
        benchmark::ClobberMemory();
        frames += drawn - start;
        copies += Clock::now() - copy_start;
    }
    const double iterations = double(std::max<benchmark::IterationCount>(1, state.iterations()));
    state.counters["x_copy"] = copies.count() > 0 ? double(frames.count()) / double(copies.count()) : 0.0;
    state.counters["frame_ns"] = double(std::chrono::nanoseconds(frames).count()) / iterations;
    state.counters["allocs_per_frame"] = double(allocations) / iterations;
}

template <Cache cache, class Ours, class Theirs>
void measure_speed_up(benchmark::State& state, Ours ours, Theirs theirs) {
    using Clock = std::chrono::steady_clock;
    Clock::duration ours_time{}, theirs_time{};
    for (auto _ : state) {
        // Each side starts alike: hot, with the frame in the cache, as the game's frames do after
        // the last present (without it one side inherits the other's leftovers: SDL's copies
        // stream past the cache, so whatever follows them reads the frame back from memory); cold,
        // with nothing in it.
        plain_copy();
        benchmark::ClobberMemory();
        prepare<cache>();
        const auto start = Clock::now();
        ours();
        benchmark::ClobberMemory();
        const auto ours_end = Clock::now();
        plain_copy();
        benchmark::ClobberMemory();
        prepare<cache>();
        const auto middle = Clock::now();
        theirs();
        benchmark::ClobberMemory();
        ours_time += ours_end - start;
        theirs_time += Clock::now() - middle;
    }
    state.counters["x_faster"] = ours_time.count() > 0 ? double(theirs_time.count()) / double(ours_time.count()) : 0.0;
}

}  // namespace bench
