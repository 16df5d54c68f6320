// Plays scripted games under the headless host and writes one line per frame: the frame's
// number, the virtual clock, a hash of every frame shown since the last one, and the sound calls
// made in it. Two runs of the same seed and games give the same lines, whatever the compiler.
#pragma once

#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "actors/enemies.hpp"
#include "actors/player.hpp"
#include "game/game_cycle.hpp"
#include "game/player_bot.hpp"
#include "hosts/headless.hpp"
#include "platform/graphics.hpp"
#include "platform/host.hpp"
#include "platform/input.hpp"
#include "support/headless.hpp"
#include "ui/title.hpp"
#include "world/map_view.hpp"

namespace trace {

// 64-bit FNV-style mixing in four independent lanes over pairs of pixels (the lanes let the
// multiplications overlap), folded at the end: integers only, the same on every compiler.
inline std::uint64_t hash_pixels(const std::uint32_t* pixels, std::size_t count) {
    constexpr std::uint64_t Prime = 0x100000001B3ull;
    std::uint64_t lanes[4] = {0xCBF29CE484222325ull, 0x84222325CBF29CE4ull, 0x9E3779B97F4A7C15ull,
                              0xC2B2AE3D27D4EB4Full};
    const std::size_t whole = count - count % 8;
    for (std::size_t i = 0; i < whole; i += 8)
        for (std::size_t lane = 0; lane < 4; ++lane) {
            const std::uint64_t word = std::uint64_t(pixels[i + 2 * lane]) << 32 | pixels[i + 2 * lane + 1];
            lanes[lane] = (lanes[lane] ^ word) * Prime;
        }
    for (std::size_t i = whole; i < count; ++i) lanes[0] = (lanes[0] ^ pixels[i]) * Prime;
    std::uint64_t h = count;
    for (std::uint64_t lane : lanes) {
        h ^= lane;  // then the 64-bit finaliser of MurmurHash3, so every lane reaches every bit
        h = (h ^ (h >> 33)) * 0xFF51AFD7ED558CCDull;
        h = (h ^ (h >> 33)) * 0xC4CEB9FE1A85EC53ull;
        h ^= h >> 33;
    }
    return h;
}

// Puts back the state that lives for the whole run and that start-up leaves alone, as a fresh
// program has it, so that a run inside a process that already played is a run like any other:
// start-up lights its six fireworks in free slots only, and the map, enemy and walk animations
// count drawn frames from the program's start.
inline void as_at_program_start() {
    ui::Fireworks = {};
    world::ConsoleBlink = 0;
    world::MapFrameCounter = 0;
    actors::EnemyFrame = 0;
    actors::EnemyFrameCounter = 0;
    actors::WalkFrame = 0;
}

struct Summary {
    int frames = 0;  // frames ended (sleeps)
    int shown = 0;   // frames presented
    std::vector<std::string> endings;
    bool budget_exceeded = false;
};

// What the wrapped host gathers between two ends of frames.
struct Recorder {
    platform::Host inner{};
    std::function<void(const std::string&)> sink;
    std::string folder;  // stripped from the sound calls' paths, so build folders do not matter
    std::uint64_t shown_hash = 0;
    int shown_since = 0;
    std::size_t sounds_seen = 0;
};
inline Recorder& recorder() {
    static Recorder r;
    return r;
}

inline std::string relative_to_folder(const std::string& file) {
    const std::string& folder = recorder().folder;
    if (!folder.empty() && file.compare(0, folder.size(), folder) == 0) return file.substr(folder.size());
    return file;
}

inline void traced_present(const std::uint32_t* frame) {
    Recorder& r = recorder();
    const std::uint64_t h = hash_pixels(frame, std::size_t(platform::ScreenWidth) * platform::ScreenHeight);
    r.shown_hash = r.shown_since == 0 ? h : (r.shown_hash ^ h) * 0x100000001B3ull;
    ++r.shown_since;
    r.inner.present(frame);
}

// Writes the line of the frame that ends here, then lets the headless host end it.
inline void traced_wait(int milliseconds, bool ordinary) {
    Recorder& r = recorder();
    const auto& state = hosts::headless::state();
    char head[96];
    if (r.shown_since > 0)
        std::snprintf(head, sizeof head, "%d %" PRIu64 " %d %016" PRIx64, state.frames,
                      state.elapsed_ms + std::uint64_t(milliseconds < 0 ? 0 : milliseconds), r.shown_since,
                      r.shown_hash);
    else
        std::snprintf(head, sizeof head, "%d %" PRIu64 " 0 -", state.frames,
                      state.elapsed_ms + std::uint64_t(milliseconds < 0 ? 0 : milliseconds));
    std::string line = head;
    for (; r.sounds_seen < state.sounds.size(); ++r.sounds_seen) {
        const auto& call = state.sounds[r.sounds_seen];
        line += ' ' + call.call;
        if (!call.file.empty()) line += ':' + relative_to_folder(call.file);
        if (call.call == "set_volume") line += '=' + std::to_string(call.value);
    }
    r.sink(line);
    r.shown_since = 0;
    r.inner.wait(milliseconds, ordinary);
}

// Plays the games (one difficulty each, 0 Easy to 2 Hard) from the title menu with the scripted
// player, answering every question right, then quits; each frame's line goes to sink.
inline Summary play(unsigned seed, const std::vector<int>& games, std::function<void(const std::string&)> sink,
                    const std::string& data_folder = "", int budget = 400000) {
    as_at_program_start();
    headless::reset(seed);
    if (!data_folder.empty()) headless::set_program_folder(data_folder);
    headless::set_frame_budget(budget);
    Recorder& r = recorder();
    r = Recorder{};
    r.inner = platform::current_host();
    r.sink = std::move(sink);
    r.folder = headless::program_folder();
    if (!r.folder.empty() && r.folder.back() != '/') r.folder += '/';
    platform::Host wrapped = r.inner;
    wrapped.present = traced_present;
    wrapped.wait = traced_wait;
    platform::install_host(wrapped);  // puts input, screen and random numbers back to their start
    platform::seed_random(seed);
    headless::mouse_out();

    bot::Bot b;
    b.policy.games = games;
    headless::set_script([&b](int frame) { b.on_frame(frame); });
    Summary summary;
    if (game::start_up()) {
        try {
            game::title_cycle();
        } catch (const headless::FrameBudgetExceeded&) {
            summary.budget_exceeded = true;
        }
    }
    headless::set_script(nullptr);
    platform::install_host(r.inner);
    summary.frames = hosts::headless::state().frames;
    summary.shown = hosts::headless::state().frames_shown;
    summary.endings = b.report.endings;
    return summary;
}

}  // namespace trace
