// The floors of the house: every file under src/ includes only its own room and the rooms below
// it, the hosts stand on the platform, and only the hosts see SDL or the browser. The rooms'
// order is the one the build makes their libraries in, so an include against it is caught here
// by name and line, before it becomes a link error somewhere else.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

std::vector<std::string> split(const std::string& list) {
    std::vector<std::string> parts;
    std::string part;
    for (const char c : list + ",") {
        if (c != ',') {
            part += c;
        } else if (!part.empty()) {
            parts.push_back(part);
            part.clear();
        }
    }
    return parts;
}

// The rooms bottom up, as CMakeLists.txt lists them; the hosts beside them, over the platform.
const std::vector<std::string> Rooms = split(KELVORA_ROOMS);
const std::vector<std::string> HostFloors = {"formats", "platform", "hosts"};

int floor_of(const std::string& room) {
    const auto at = std::find(Rooms.begin(), Rooms.end(), room);
    return at == Rooms.end() ? -1 : int(at - Rooms.begin());
}

// Whether a file in room `from` may include a header of room `to`.
bool may_include(const std::string& from, const std::string& to) {
    if (from == "hosts") return std::find(HostFloors.begin(), HostFloors.end(), to) != HostFloors.end();
    if (from.empty()) return to == "app" || to == "hosts";  // main.cpp
    const int below = floor_of(to);
    return below >= 0 && below <= floor_of(from);
}

// A library header that belongs to one host only.
bool host_only_header(const std::string& header, const std::string& file) {
    const std::string name = fs::path(file).filename().string();
    if (header.rfind("SDL", 0) == 0) return name.rfind("sdl", 0) != 0;
    if (header.rfind("emscripten", 0) == 0) return name.rfind("web", 0) != 0 && name != "main.cpp";
    return false;
}

struct Include {
    std::string file;  // relative to src/
    int line = 0;
    std::string header;
    bool quoted = false;
};

std::vector<Include> includes_under(const fs::path& src) {
    static const std::regex include_line(R"(^\s*#\s*include\s*([<"])([^>"]+)[>"])");
    std::vector<Include> found;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(src)) {
        const std::string ext = entry.path().extension().string();
        if (!entry.is_regular_file() || (ext != ".cpp" && ext != ".hpp")) continue;
        std::ifstream in(entry.path());
        std::string text;
        for (int line = 1; std::getline(in, text); ++line) {
            std::smatch m;
            if (std::regex_search(text, m, include_line))
                found.push_back({fs::relative(entry.path(), src).string(), line, m[2], m[1] == "\""});
        }
    }
    return found;
}

std::string room_of(const std::string& path) {
    const auto slash = path.find('/');
    return slash == std::string::npos ? "" : path.substr(0, slash);
}

// Every include against the floors, as "file:line includes header".
std::vector<std::string> violations(const fs::path& src) {
    std::vector<std::string> wrong;
    for (const Include& inc : includes_under(src)) {
        const std::string from = room_of(inc.file);
        const std::string where = inc.file + ":" + std::to_string(inc.line) + " includes " + inc.header;
        if (from != "hosts" && !from.empty() && floor_of(from) < 0)
            wrong.push_back(inc.file + ": a room the build does not know");
        if (inc.quoted && !may_include(from, room_of(inc.header))) wrong.push_back(where);
        if (!inc.quoted && host_only_header(inc.header, inc.file)) wrong.push_back(where);
    }
    std::sort(wrong.begin(), wrong.end());
    return wrong;
}

TEST(Floors, TheRulesThemselves) {
    ASSERT_FALSE(Rooms.empty());
    struct Case {
        const char* from;
        const char* to;
        bool allowed;
    };
    const Case cases[] = {
        {"game", "game", true},
        {"game", "ui", true},
        {"ui", "game", false},
        {"challenges", "ui", true},
        {"world", "actors", false},
        {"platform", "formats", true},
        {"formats", "platform", false},
        {"app", "game", true},
        {"game", "app", false},
        {"hosts", "platform", true},
        {"hosts", "ui", false},
        {"game", "hosts", false},
        {"", "app", true},
        {"", "hosts", true},
        {"", "game", false},
    };
    for (const Case& c : cases) EXPECT_EQ(may_include(c.from, c.to), c.allowed) << c.from << " -> " << c.to;
    EXPECT_TRUE(host_only_header("SDL2/SDL.h", "platform/graphics.cpp"));
    EXPECT_FALSE(host_only_header("SDL2/SDL.h", "hosts/sdl_audio.cpp"));
    EXPECT_TRUE(host_only_header("SDL2/SDL.h", "hosts/web.cpp"));
    EXPECT_TRUE(host_only_header("emscripten/emscripten.h", "hosts/sdl.cpp"));
    EXPECT_FALSE(host_only_header("vector", "platform/graphics.cpp"));
}

TEST(Floors, EveryIncludeUnderSrcKeepsThem) {
    const fs::path src = fs::path(KELVORA_SOURCE_DIR) / "src";
    ASSERT_GT(includes_under(src).size(), 100u) << "the sources were not found";
    const std::vector<std::string> wrong = violations(src);
    std::string listed;
    for (const std::string& w : wrong) listed += "\n  " + w;
    EXPECT_TRUE(wrong.empty()) << "includes against the floors:" << listed;
}

TEST(Floors, APlantedIncludeAgainstThemIsFound) {
    const fs::path scratch = fs::temp_directory_path() / ("kelvora-floors-" + std::to_string(::getpid()));
    fs::remove_all(scratch);
    fs::create_directories(scratch / "world");
    fs::create_directories(scratch / "platform");
    fs::create_directories(scratch / "hosts");
    std::ofstream(scratch / "world/map.cpp") << "#include \"world/map.hpp\"\n#include \"game/game_state.hpp\"\n";
    std::ofstream(scratch / "platform/graphics.cpp") << "#include <vector>\n#include <SDL2/SDL.h>\n";
    std::ofstream(scratch / "hosts/sdl.cpp") << "#include <SDL2/SDL.h>\n#include \"platform/host.hpp\"\n";
    const std::vector<std::string> expected = {"platform/graphics.cpp:2 includes SDL2/SDL.h",
                                               "world/map.cpp:2 includes game/game_state.hpp"};
    EXPECT_EQ(violations(scratch), expected);
    fs::remove_all(scratch);
}

}  // namespace
