// The same seed and script give the same game, frame for frame: every frame shown and every
// sound call, in separate runs of the trace program and inside this process.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "frame_trace.hpp"

namespace {

const std::string TraceProgram = std::string(KELVORA_BINARY_DIR) + "/kelvora_trace";
const std::string WorkFolder = std::string(KELVORA_BINARY_DIR) + "/tests";

std::vector<std::string> read_lines(const std::string& path) {
    std::vector<std::string> lines;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// Runs the trace program once per output file, all at the same time; the lines of each run.
std::vector<std::vector<std::string>> run_traces(const std::string& arguments, const std::vector<std::string>& names) {
    std::vector<int> codes(names.size(), -1);
    std::vector<std::thread> runs;
    for (std::size_t i = 0; i < names.size(); ++i)
        runs.emplace_back([&, i] {
            const std::string command =
                "\"" + TraceProgram + "\" " + arguments + " > \"" + WorkFolder + "/" + names[i] + "\"";
            codes[i] = std::system(command.c_str());
        });
    for (auto& run : runs) run.join();
    std::vector<std::vector<std::string>> traces;
    for (std::size_t i = 0; i < names.size(); ++i) {
        EXPECT_EQ(codes[i], 0) << names[i] << ": the scripted game did not finish as planned";
        traces.push_back(read_lines(WorkFolder + "/" + names[i]));
    }
    return traces;
}

// The first line where two traces part, for a message that points at the frame.
std::string first_difference(const std::vector<std::string>& a, const std::vector<std::string>& b) {
    for (std::size_t i = 0; i < a.size() && i < b.size(); ++i)
        if (a[i] != b[i]) return "line " + std::to_string(i + 1) + ":\n  " + a[i] + "\n  " + b[i];
    if (a.size() != b.size()) return "lengths " + std::to_string(a.size()) + " and " + std::to_string(b.size());
    return "none";
}

// A trace worth comparing: a whole game won, with frames that change and sounds that play.
void expect_covers_a_game(const std::vector<std::string>& trace) {
    ASSERT_GT(trace.size(), 1000u);
    EXPECT_NE(trace.back().find("endings won"), std::string::npos) << trace.back();
    std::set<std::string> hashes;
    int effects = 0;
    for (const auto& line : trace) {
        if (line.empty() || line[0] == '#') continue;
        char hash[32] = {};
        if (std::sscanf(line.c_str(), "%*d %*u %*d %31s", hash) == 1) hashes.insert(hash);
        for (std::size_t at = line.find("play_sample:"); at != std::string::npos;
             at = line.find("play_sample:", at + 1))
            ++effects;
    }
    EXPECT_GT(hashes.size(), 200u) << "the frames barely change: is the screen hashed at all?";
    EXPECT_GT(effects, 20);
}

TEST(Determinism, TwoRunsOfTheTraceProgramMatchFrameForFrame) {
    const auto traces = run_traces("11 0", {"trace-a.txt", "trace-b.txt"});
    ASSERT_EQ(traces.size(), 2u);
    expect_covers_a_game(traces[0]);
    EXPECT_TRUE(traces[0] == traces[1]) << "first difference at " << first_difference(traces[0], traces[1]);

    // The same game played inside this process, after another game left half played here.
    std::vector<std::string> other;
    trace::play(
        12, {1}, [&other](const std::string& line) { other.push_back(line); }, "", 3000);
    ASSERT_EQ(other.size(), 3001u);
    std::vector<std::string> here;
    const trace::Summary summary = trace::play(11, {0}, [&here](const std::string& line) { here.push_back(line); });
    EXPECT_EQ(summary.endings, std::vector<std::string>{"won"});
    ASSERT_FALSE(traces[0].empty());
    const std::vector<std::string> frames(traces[0].begin(), traces[0].end() - 1);  // without the summary
    EXPECT_TRUE(here == frames) << "first difference at " << first_difference(frames, here);
}

TEST(Determinism, ASeedReachesTheGame) {
    // The first few hundred frames are enough: the title's stars are drawn from the seed.
    std::vector<std::string> first, second;
    const auto a = trace::play(
        11, {0}, [&first](const std::string& line) { first.push_back(line); }, "", 300);
    const auto b = trace::play(
        12, {0}, [&second](const std::string& line) { second.push_back(line); }, "", 300);
    EXPECT_TRUE(a.budget_exceeded && b.budget_exceeded);
    ASSERT_EQ(first.size(), second.size());
    EXPECT_FALSE(first == second);
}

TEST(Determinism, TheTraceProgramRefusesBadArguments) {
    const char* cases[] = {"", "11", "x 0", "11 3", "11 0a", "-1 0", "11 0 folder extra"};
    for (const char* arguments : cases) {
        SCOPED_TRACE(arguments);
        const std::string command = "\"" + TraceProgram + "\" " + arguments + " > /dev/null 2>&1";
        const int status = std::system(command.c_str());
        EXPECT_NE(status, 0);
    }
}

}  // namespace
