// web_route_frames: plays the browser test's game (tests/web/route.txt) under the headless host
// and writes the frame of every shot, as the desktop build shows it, for the browser test to
// compare the web build's canvas with.
//
//   web_route_frames ROUTE OUT_FOLDER [DATA_FOLDER]
//
// DATA_FOLDER is the program folder to play from (the build's by default); the route's "s"
// screenshot is written there. Its parent is made the home folder, so that the screenshot's
// notice names it as in the browser, whose program folder is ~/kelvora/: give a folder named
// kelvora.
// Writes OUT_FOLDER/NAME.rgba (640 x 480, bytes R G B A, top row first) for each shot and golden
// shot, and OUT_FOLDER/seed.txt: the random seed the game drew, as 16 hex digits, for the page.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "game/game_cycle.hpp"
#include "game/startup.hpp"
#include "platform/host.hpp"
#include "platform/key_codes.hpp"
#include "support/headless.hpp"

namespace {

struct Step {
    std::string action, argument;
    int x = -1, y = -1;  // point and click
};

struct Finished {};

bool write_rgba(const std::string& path, const std::vector<std::uint32_t>& frame) {
    std::vector<unsigned char> bytes;
    bytes.reserve(frame.size() * 4);
    for (std::uint32_t p : frame) {
        bytes.push_back((unsigned char)(p >> 16));
        bytes.push_back((unsigned char)(p >> 8));
        bytes.push_back((unsigned char)p);
        bytes.push_back(0xFF);
    }
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    return bool(out);
}

int scan_code(const std::string& key) { return platform::scan_code_from_usb(platform::usb_from_key_name(key)); }

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3 && argc != 4) {
        std::fprintf(stderr, "usage: web_route_frames ROUTE OUT_FOLDER [DATA_FOLDER]\n");
        return 2;
    }
    std::ifstream route(argv[1]);
    std::multimap<int, Step> steps;
    unsigned seed = 1;
    int last = 0;
    for (std::string line; std::getline(route, line);) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream fields(line);
        int frame = -1;
        Step step;
        fields >> frame >> step.action >> step.argument;
        if ((step.action == "point" || step.action == "click") && step.argument != "out") {
            step.x = std::atoi(step.argument.c_str());
            fields >> step.y;
            if (step.x < 0 || step.x >= 640 || step.y < 0 || step.y >= 480) {
                std::fprintf(stderr, "web_route_frames: \"%s\" points off the frame\n", line.c_str());
                return 1;
            }
        }
        if (frame < 0 || step.action.empty()) {
            std::fprintf(stderr, "web_route_frames: cannot read \"%s\"\n", line.c_str());
            return 1;
        }
        if (step.action == "seed") {
            seed = unsigned(std::stoul(step.argument));
            continue;
        }
        if ((step.action == "tap" || step.action == "press" || step.action == "release") &&
            scan_code(step.argument) == 0) {
            std::fprintf(stderr, "web_route_frames: the game has no key %s\n", step.argument.c_str());
            return 1;
        }
        steps.emplace(frame, step);
        last = std::max(last, frame);
    }
    const std::string out = argv[2];

    headless::reset(seed);
    if (argc == 4) {
        const std::string folder = argv[3];
        headless::set_program_folder(folder + "/");
        const std::size_t slash = folder.rfind('/');
        setenv("HOME", slash == std::string::npos ? "." : folder.substr(0, slash).c_str(), 1);
    }
    char seed_text[17];
    std::snprintf(seed_text, sizeof seed_text, "%016llx", (unsigned long long)platform::current_host().clock_seed());
    std::ofstream(out + "/seed.txt") << seed_text << "\n";
    headless::set_frame_budget(last + 10);
    bool failed = false;
    headless::set_script([&](int frame_number) {
        const int frame = frame_number + 1;  // ends of frames so far
        const auto [first, end] = steps.equal_range(frame);
        for (auto it = first; it != end; ++it) {
            const Step& step = it->second;
            if (step.action == "tap") {
                headless::press(scan_code(step.argument));
                headless::release(scan_code(step.argument));
            } else if (step.action == "press") {
                headless::press(scan_code(step.argument));
            } else if (step.action == "release") {
                headless::release(scan_code(step.argument));
            } else if (step.action == "point" || step.action == "click") {
                if (step.argument == "out") {
                    headless::mouse_out();
                } else {
                    headless::move_mouse(step.x, step.y);
                    if (step.action == "click") {
                        headless::set_buttons(1);
                        headless::set_buttons(0);
                    }
                }
            } else if (step.action == "shot" || step.action == "golden") {
                failed |= !write_rgba(out + "/" + step.argument + ".rgba", headless::shown_frame());
            }
        }
        if (frame >= last) throw Finished{};
    });
    try {
        if (!game::start_up()) return 1;
        game::title_cycle();
        std::fprintf(stderr, "web_route_frames: the game ended before the route did\n");
        return 1;
    } catch (const Finished&) {
    } catch (const headless::FrameBudgetExceeded&) {
        std::fprintf(stderr, "web_route_frames: the route ran past its last frame\n");
        return 1;
    }
    return failed ? 1 : 0;
}
