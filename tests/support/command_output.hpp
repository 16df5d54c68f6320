// What a shell command prints, for the tests that drive the real window with X tools.
#pragma once

#include <cstdio>
#include <string>

namespace support {

// The command's standard output, trailing newlines and spaces removed; "" when it cannot run.
inline std::string command_output(const std::string& command) {
    std::string out;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[256];
        while (fgets(buffer, sizeof buffer, pipe)) out += buffer;
        pclose(pipe);
    }
    while (!out.empty() && (out.back() == '\n' || out.back() == ' ')) out.pop_back();
    return out;
}

}  // namespace support
