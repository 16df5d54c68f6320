// kelvora_trace SEED GAMES [DATA_FOLDER]: plays scripted games headless and prints one line per
// frame, so two builds (or two compilers) can be compared with diff. GAMES is one digit per game,
// its difficulty: "0" one Easy game, "012" Easy, Normal and Hard in turn.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "frame_trace.hpp"

namespace {

void usage() {
    std::fputs(
        "usage: kelvora_trace SEED GAMES [DATA_FOLDER]\n"
        "  SEED         the headless host's random seed, a whole number\n"
        "  GAMES        one difficulty digit (0 Easy, 1 Normal, 2 Hard) per game, e.g. 012\n"
        "  DATA_FOLDER  the folder holding the game's data (default: this build's)\n",
        stderr);
}

bool parse_seed(const char* text, unsigned& seed) {
    char* end = nullptr;
    const unsigned long value = std::strtoul(text, &end, 10);
    if (end == text || *end != '\0' || text[0] == '-' || value > 0xFFFFFFFFul) return false;
    seed = unsigned(value);
    return true;
}

bool parse_games(const std::string& text, std::vector<int>& games) {
    for (char c : text) {
        if (c < '0' || c > '2') return false;
        games.push_back(c - '0');
    }
    return !games.empty();
}

}  // namespace

int main(int argc, char** argv) {
    unsigned seed = 0;
    std::vector<int> games;
    if (argc < 3 || argc > 4 || !parse_seed(argv[1], seed) || !parse_games(argv[2], games)) {
        usage();
        return 2;
    }
    const std::string folder = argc == 4 ? argv[3] : "";
    const trace::Summary summary = trace::play(
        seed, games, [](const std::string& line) { std::printf("%s\n", line.c_str()); }, folder);
    std::string endings;
    for (const auto& ending : summary.endings) endings += (endings.empty() ? "" : ",") + ending;
    std::printf("# seed %u games %s frames %d shown %d endings %s%s\n", seed, argv[2], summary.frames, summary.shown,
                endings.empty() ? "none" : endings.c_str(), summary.budget_exceeded ? " budget-exceeded" : "");
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
        std::fputs("kelvora_trace: could not write the trace\n", stderr);
        return 1;
    }
    return summary.budget_exceeded || summary.endings.size() != games.size() ? 1 : 0;
}
