// Driving the built game in a real window on the (virtual) display: pauses, keys held long
// enough for a frame to see them, and the program started with its output kept.
#pragma once

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <csignal>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "support/command_output.hpp"

extern char** environ;

namespace real_window {

inline void pause_ms(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

// Held for a few frames: the game polls keys once a frame and acts on what it sees held.
inline void key(const std::string& id, const std::string& name) {
    // Each tool has a few seconds: a display under load must not hold a test for ever.
    support::command_output("timeout 5 xdotool windowactivate --sync " + id +
                            " 2>/dev/null; timeout 5 xdotool keydown " + name);
    pause_ms(120);
    support::command_output("timeout 5 xdotool keyup " + name);
    pause_ms(150);
}

// The program started with stderr into a file (none: inherited); 0 when it could not be.
inline pid_t start(const std::string& program, const std::string& stderr_file = "") {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (!stderr_file.empty())
        posix_spawn_file_actions_addopen(&actions, 2, stderr_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid = 0;
    char* argv[] = {const_cast<char*>(program.c_str()), nullptr};
    const int failed = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    return failed ? 0 : pid;
}

// The program's window, once it has one (20 s at most); "" when none came.
inline std::string window_of(pid_t pid) {
    return support::command_output("timeout 20 xdotool search --sync --pid " + std::to_string(pid) +
                                   " --name 'Crisis on Kelvora' 2>/dev/null | head -1");
}

struct Geometry {
    int x = 0, y = 0, width = 0, height = 0;
};

// The window's client area on the root window.
inline Geometry window_geometry(const std::string& id) {
    Geometry g;
    const std::string shell = support::command_output("timeout 5 xdotool getwindowgeometry --shell " + id);
    std::sscanf(shell.c_str(), "WINDOW=%*d X=%d Y=%d WIDTH=%d HEIGHT=%d", &g.x, &g.y, &g.width, &g.height);
    return g;
}

// A 640 x 480 RGB picture of what the window shows: the root window's pixels under the window,
// the letterbox cut off and the whole-number scale taken back out.
struct Shot {
    std::vector<std::uint8_t> rgb;
    std::uint32_t at(int x, int y) const {
        const std::size_t i = (std::size_t(y) * 640 + x) * 3;
        return 0xFF000000u | rgb[i] << 16 | rgb[i + 1] << 8 | rgb[i + 2];
    }
};

inline Shot screenshot(const std::string& id, const std::filesystem::path& png) {
    const Geometry g = window_geometry(id);
    const int scale = std::max(1, std::min(g.width / 640, g.height / 480));
    const int left = g.x + (g.width - 640 * scale) / 2, top = g.y + (g.height - 480 * scale) / 2;
    const std::filesystem::path root =
        std::filesystem::temp_directory_path() / ("kelvora_root-" + std::to_string(getpid()) + ".png");
    const std::filesystem::path raw =
        std::filesystem::temp_directory_path() / ("kelvora_shot-" + std::to_string(getpid()) + ".rgb");
    support::command_output("timeout 20 import -window root " + root.string());
    const std::string crop = std::to_string(640 * scale) + "x" + std::to_string(480 * scale) + "+" +
                             std::to_string(left) + "+" + std::to_string(top);
    support::command_output("timeout 20 convert " + root.string() + " -crop " + crop + " +repage -sample 640x480! " +
                            png.string());
    support::command_output("timeout 20 convert " + png.string() + " -depth 8 rgb:" + raw.string());
    std::ifstream in(raw, std::ios::binary);
    Shot shot;
    shot.rgb.assign(std::istreambuf_iterator<char>(in), {});
    return shot;
}

inline int count_colour(const Shot& s, int x1, int y1, int x2, int y2, std::uint32_t colour) {
    int n = 0;
    for (int y = y1; y <= y2; ++y)
        for (int x = x1; x <= x2; ++x) n += s.at(x, y) == colour;
    return n;
}

// The action bar shows Scan as the current mode (amber): a turn is under way, no panel open.
inline bool scanning(const Shot& shot) { return count_colour(shot, 106, 352, 211, 384, 0xFFFFC800) >= 200; }

// Kills the program when a test leaves before it ended (a failed assertion, an exception).
struct Running {
    pid_t pid = 0;
    ~Running() {
        if (pid > 0 && waitpid(pid, nullptr, WNOHANG) == 0) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
    }
};

struct Ending {
    bool ended = false;  // false: it was still running and has been killed
    int status = -1;
    long peak_kb = 0;  // its peak resident memory
};

// Waits up to the time given for the program to end; kills it if it does not.
inline Ending wait_for_end(pid_t pid, std::chrono::milliseconds within) {
    Ending e;
    const auto until = std::chrono::steady_clock::now() + within;
    rusage usage{};
    while (std::chrono::steady_clock::now() < until) {
        if (wait4(pid, &e.status, WNOHANG, &usage) == pid) {
            e.ended = true;
            e.peak_kb = usage.ru_maxrss;
            return e;
        }
        pause_ms(10);
    }
    kill(pid, SIGKILL);
    wait4(pid, &e.status, 0, &usage);
    return e;
}

}  // namespace real_window
