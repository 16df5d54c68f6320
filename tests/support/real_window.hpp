// Driving the built game in a real window on the (virtual) display: pauses, keys held long
// enough for a frame to see them, and the program started with its output kept. A thread can
// have a virtual display of its own, so that several games run at once, one on each.
#pragma once

#include <fcntl.h>
#include <poll.h>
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

// The display this thread's programs and X tools use (":N"); empty: the one in $DISPLAY.
inline thread_local std::string display;

// An X tool's command line, sent to this thread's display.
inline std::string on_display(const std::string& command) {
    return display.empty() ? command : "export DISPLAY=" + display + "; " + command;
}

// A virtual display of its own, the size of the shared one (Xvfb takes the first free number and
// tells it when it is ready); it closes with the object. name is empty when it could not start.
struct OwnDisplay {
    pid_t pid = 0;
    std::string name;
    OwnDisplay() {
        int ready[2];
        if (pipe2(ready, O_CLOEXEC) != 0) return;
        // Its end of the pipe as descriptor 3 (a copy above it first, so that the move to 3 is one).
        const int told = fcntl(ready[1], F_DUPFD_CLOEXEC, 10);
        close(ready[1]);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, told, 3);
        // Its output goes nowhere: it must hold no pipe of the test's open after the test.
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        char* argv[] = {const_cast<char*>("Xvfb"), const_cast<char*>("-displayfd"), const_cast<char*>("3"),
                        const_cast<char*>("-screen"), const_cast<char*>("0"), const_cast<char*>("1280x1024x24"),
                        const_cast<char*>("-nolisten"), const_cast<char*>("tcp"), nullptr};
        if (told < 0 || posix_spawnp(&pid, "Xvfb", &actions, nullptr, argv, environ) != 0) pid = 0;
        posix_spawn_file_actions_destroy(&actions);
        if (told >= 0) close(told);
        std::string number;
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        pollfd wait{ready[0], POLLIN, 0};
        char c = 0;
        while (pid > 0 && std::chrono::steady_clock::now() < until && poll(&wait, 1, 100) >= 0) {
            if (!(wait.revents & (POLLIN | POLLHUP))) continue;
            if (read(ready[0], &c, 1) != 1 || c == '\n') break;
            number += c;
        }
        close(ready[0]);
        if (c == '\n' && !number.empty()) name = ":" + number;
    }
    ~OwnDisplay() {
        if (pid > 0) {
            kill(pid, SIGTERM);
            waitpid(pid, nullptr, 0);
        }
    }
    OwnDisplay(const OwnDisplay&) = delete;
    OwnDisplay& operator=(const OwnDisplay&) = delete;
};

// Held for a few frames: the game polls keys once a frame and acts on what it sees held.
inline void key(const std::string& id, const std::string& name) {
    // Each tool has a few seconds: a display under load must not hold a test for ever.
    support::command_output(on_display("timeout 5 xdotool windowactivate --sync " + id +
                                       " 2>/dev/null; timeout 5 xdotool keydown " + name));
    pause_ms(120);
    support::command_output(on_display("timeout 5 xdotool keyup " + name));
    pause_ms(150);
}

// The program started on this thread's display with stderr into a file (none: inherited); 0 when
// it could not be.
inline pid_t start(const std::string& program, const std::string& stderr_file = "") {
    std::vector<std::string> settings;
    for (char** setting = environ; *setting; ++setting)
        if (display.empty() || std::string(*setting).rfind("DISPLAY=", 0) != 0) settings.emplace_back(*setting);
    if (!display.empty()) settings.push_back("DISPLAY=" + display);
    std::vector<char*> envp;
    for (std::string& setting : settings) envp.push_back(setting.data());
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (!stderr_file.empty())
        posix_spawn_file_actions_addopen(&actions, 2, stderr_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid = 0;
    char* argv[] = {const_cast<char*>(program.c_str()), nullptr};
    const int failed = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, envp.data());
    posix_spawn_file_actions_destroy(&actions);
    return failed ? 0 : pid;
}

// The program's window, once it has one (20 s at most); "" when none came.
inline std::string window_of(pid_t pid) {
    return support::command_output(on_display("timeout 20 xdotool search --sync --pid " + std::to_string(pid) +
                                              " --name 'Crisis on Kelvora' 2>/dev/null | head -1"));
}

struct Geometry {
    int x = 0, y = 0, width = 0, height = 0;
};

// The window's client area on the root window.
inline Geometry window_geometry(const std::string& id) {
    Geometry g;
    const std::string shell = support::command_output(on_display("timeout 5 xdotool getwindowgeometry --shell " + id));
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
    // Named by the process and the display: threads on displays of their own take theirs at once.
    std::string own = std::to_string(getpid()) + display;
    std::replace(own.begin(), own.end(), ':', '-');
    const std::filesystem::path root = std::filesystem::temp_directory_path() / ("kelvora_root-" + own + ".png");
    const std::filesystem::path raw = std::filesystem::temp_directory_path() / ("kelvora_shot-" + own + ".rgb");
    support::command_output(on_display("timeout 20 import -window root " + root.string()));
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
