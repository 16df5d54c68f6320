// mapcheck run as a program: the shipped level passes; each broken variant of a tiny level is caught.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// The map is 64 x 32 cells and splits into four areas of 32 x 16, so messages give a cell twice:
// absolute column 63, row 20 is Arctic cell (31, 4), found by taking off 32 and 16.
constexpr int W = 64;
constexpr int H = 32;
// These values go into the map file unchanged as pixel bytes, and the shipped level is compared
// against them too, so renumbering one changes what every test map means.
enum : std::uint8_t { G = 0, Wl = 1, Fl = 2, Ba = 3, Ice = 4, Be = 5, Civ = 6, Con = 7, Ob = 8, Mv = 9 };

// A level as cell codes, top row first, with absolute (column, row) access.
struct Grid {
    // The parentheses pick the count-and-value constructor, giving 2048 ground cells; a braced
    // list would be read as two elements.
    std::vector<std::uint8_t> cells = std::vector<std::uint8_t>(W * H, G);
    // Cells are stored row by row, so (20, 24) is index 24 * 64 + 20 = 1556. There is no range
    // check: x = 64 would quietly reach column 0 of the next row.
    std::uint8_t& at(int x, int y) { return cells[std::size_t(y * W + x)]; }
    // Both corners are included, so x0 = 31 and x1 = 32 paint two columns. The first corner must
    // be the upper left one, since reversed corners paint nothing.
    void box(int x0, int y0, int x1, int y1, std::uint8_t code) {
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x) at(x, y) = code;
    }
    // Paints just the outline and leaves the inside as it was: a ring from (44, 3) to (48, 7)
    // encloses a 3 x 3 room whose middle is (46, 5).
    void ring(int x0, int y0, int x1, int y1, std::uint8_t code) {
        for (int x = x0; x <= x1; ++x) at(x, y0) = at(x, y1) = code;
        for (int y = y0; y <= y1; ++y) at(x0, y) = at(x1, y) = code;
    }
};

// Four walled areas of open ground joined by one two-cell doorway across each inner edge.
Grid tiny_level() {
    Grid g;
    g.ring(0, 0, W - 1, H - 1, Wl);
    // The inner walls are two cells thick because the areas on both sides have an edge of their
    // own, here columns 31 and 32.
    g.box(31, 0, 32, H - 1, Wl);
    g.box(0, 15, W - 1, 16, Wl);
    // Doorways are cut after the walls are painted, since the later write wins. Each cut goes
    // through both edge cells; opening one of them would leave the passage blocked on the other
    // side.
    g.box(31, 7, 32, 7, G);    // Ship - Volcanic
    g.box(10, 15, 10, 16, G);  // Ship - Forest
    g.box(40, 15, 40, 16, G);  // Volcanic - Arctic
    g.box(31, 24, 32, 24, G);  // Forest - Arctic
    g.at(12, 4) = Civ;
    g.at(20, 24) = Civ;
    return g;
}

// Width, height and bits change only the header fields. The pixel data stays 64 x 32 single bytes,
// which lets the format tests build a file whose header disagrees with its contents.
std::vector<std::uint8_t> bmp_bytes(const Grid& g, int width = W, int height = H, int bits = 8) {
    std::vector<std::uint8_t> out;
    // Appends the low n bytes of v, lowest byte first, as BMP headers need. A height of -32
    // arrives as 0xFFFFFFE0 and is written as E0 FF FF FF, the same 32-bit two's complement value.
    auto put = [&](std::uint32_t v, int n) {
        for (int i = 0; i < n; ++i) out.push_back(std::uint8_t(v >> (8 * i)));
    };
    // Pixels start after the 54 header bytes and ten palette entries of four bytes, at byte 94.
    // FormatFaultsAreCaught relies on this position when it patches a pixel.
    const std::uint32_t offset = 54 + 4 * 10;
    out.push_back('B');
    out.push_back('M');
    put(offset + W * H, 4);
    put(0, 4);
    put(offset, 4);
    put(40, 4);
    put(std::uint32_t(width), 4);
    put(std::uint32_t(height), 4);
    put(1, 2);
    put(std::uint32_t(bits), 2);
    put(0, 4);
    put(W * H, 4);
    put(2835, 4);
    put(2835, 4);
    put(10, 4);
    put(0, 4);
    // One grey per cell code. The largest, 9 * 0x18 = 0xD8, still fits in a byte, so no colour
    // channel carries into the next.
    for (std::uint32_t i = 0; i < 10; ++i) put(i * 0x181818, 4);
    // A BMP with positive height stores its bottom row first, so the grid is written from row 31
    // up to row 0. Rows need no padding because 64 is a multiple of four.
    for (int y = H - 1; y >= 0; --y)
        for (int x = 0; x < W; ++x) out.push_back(g.cells[std::size_t(y * W + x)]);
    return out;
}

// Creates the directory but not the file, so it can also supply the name of a file that does not
// exist. The process id keeps test processes running side by side from overwriting each other's
// maps.
fs::path temp_file(const std::string& name) {
    const fs::path dir = fs::temp_directory_path() / ("mapcheck_test_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    return dir / name;
}

fs::path write_file(const std::string& name, const std::vector<std::uint8_t>& bytes) {
    const fs::path file = temp_file(name);
    // The stream is a temporary that is destroyed at the end of this statement, which flushes and
    // closes the file before its path is handed to mapcheck.
    std::ofstream(file, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    return file;
}

// A status of -1 means that no exit code was obtained: the tool was not found, the pipe did not
// open, or the process did not exit normally. It matches none of the expected codes, so the
// caller's check fails.
struct ToolRun {
    int status = -1;
    std::string output;
};

// Runs the tool to its end and returns its exit code with everything it printed. The arguments go
// through the shell as written, so they are split at spaces, and an empty string runs the tool
// with no argument.
ToolRun run_mapcheck(const std::string& arguments) {
    const std::string tool = KELVORA_PROGRAM_DIR "/mapcheck";
    ToolRun run;
    // Checked first so that a missing tool shows up in the failure text by its path, not as an
    // exit code from the shell.
    if (!fs::exists(tool)) {
        run.output = "mapcheck is not built at " + tool;
        return run;
    }
    // Error output is joined to standard output, so the tests can search for a message without
    // knowing which stream carries it.
    FILE* pipe = ::popen((tool + " " + arguments + " 2>&1").c_str(), "r");
    if (pipe == nullptr) return run;
    char buffer[4096];
    std::size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) run.output.append(buffer, n);
    // The output has been read to its end by now. Closing earlier could cut the tool off in the
    // middle of writing and change its exit status.
    const int raw = ::pclose(pipe);
    run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    return run;
}

ToolRun check_grid(const std::string& name, const Grid& g) {
    return run_mapcheck(write_file(name, bmp_bytes(g)).string());
}

TEST(Mapcheck, TinyLevelPasses) {
    const ToolRun run = check_grid("tiny.bmp", tiny_level());
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.output.find("the level passes"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("civilians: 2 (2 reachable"), std::string::npos) << run.output;
}

// Variants of the tiny level that keep to the rules: mapcheck must let them pass.
struct GoodCase {
    const char* name;
    std::function<void(Grid&)> change;
};

// Several of these have a twin in kBadCases that lacks one helpful object, so each pair shows that
// this object is what makes the difference.
const GoodCase kGoodCases[] = {
    {"sealed room in view", [](Grid& g) { g.ring(14, 2, 18, 6, Wl); }},
    {"civilian behind lava, ice weapon reachable",
     [](Grid& g) {
         // The closed lava ring shuts the civilian in, while the ice weapon at (36, 10) lies
         // outside it in the same area, where the hero can fetch it first.
         g.ring(44, 3, 48, 7, Ob);
         g.at(46, 5) = Civ;
         g.at(36, 10) = Ice;
     }},
    {"civilian behind a barrier, terminal usable",
     [](Grid& g) {
         g.ring(44, 19, 48, 23, Ba);
         g.at(46, 21) = Civ;
         // The terminal is used from the cell below it, (40, 26), which is open ground here.
         g.at(40, 25) = Con;
     }},
    {"civilian through a diagonal gap, movement upgrade reachable",
     [](Grid& g) {
         // A pocket whose only way in is a step between two blocked corners.
         g.ring(20, 18, 26, 22, Wl);
         // The corner (20, 18) is opened while (21, 18) and (20, 19) stay wall, so the room's cell
         // (21, 19) can be entered only by a diagonal step. The movement upgrade at (5, 20) lies
         // outside the pocket.
         g.at(20, 18) = G;
         g.at(21, 18) = Wl;
         g.at(20, 19) = Wl;
         g.at(19, 17) = G;
         g.at(22, 20) = Civ;
         g.at(5, 20) = Mv;
         g.at(21, 19) = G;
     }},
    {"beacon with a free neighbour", [](Grid& g) { g.at(50, 8) = Be; }},
    {"civilian on an opening (collected by the step that passes)", [](Grid& g) { g.at(31, 7) = Civ; }},
};

// Every case starts from a fresh tiny level, so changes do not add up, and writes a numbered file
// of its own.
TEST(Mapcheck, RuleKeepingVariantsPass) {
    int i = 0;
    for (const GoodCase& c : kGoodCases) {
        Grid g = tiny_level();
        c.change(g);
        const ToolRun run = check_grid("good" + std::to_string(i++) + ".bmp", g);
        EXPECT_EQ(run.status, 0) << c.name << "\n" << run.output;
    }
}

// Broken variants: each is refused (exit 1) with the message that names the fault and the cell.
struct BadCase {
    const char* name;
    std::function<void(Grid&)> change;
    // Searched for as a part of the output, so it may stop before the end of the line, and the
    // tool may report further errors for the same map.
    const char* message;
};

const BadCase kBadCases[] = {
    {"open outer edge", [](Grid& g) { g.at(20, 0) = G; },
     "error: open outer edge at Ship cell (20, 0) [column 20, row 0]"},
    {"open outer edge on the arctic's right", [](Grid& g) { g.at(63, 20) = Fl; },
     "error: open outer edge at Arctic cell (31, 4) [column 63, row 20]"},
    {"barrier on the outer edge with a terminal in its area",
     [](Grid& g) {
         // The barrier stands in for a piece of outer wall, and the terminal in the same area is
         // what could open it.
         g.at(0, 20) = Ba;
         g.at(5, 20) = Con;
     },
     "error: open outer edge at Forest cell (0, 4) [column 0, row 20]: a barrier"},
    {"freezable lava on the outer edge",
     [](Grid& g) {
         // Lava blocks the way until it is frozen, so with an ice weapon to be had in the area it
         // does not count as a closed edge.
         g.at(63, 5) = Ob;
         g.at(40, 5) = Ice;
     },
     "error: open outer edge at Volcanic cell (31, 5) [column 63, row 5]: lava"},
    {"object in column 0", [](Grid& g) { g.at(0, 5) = Civ; },
     "error: object in column 0: civilian at Ship cell (0, 5) [column 0, row 5]"},
    {"blocked landing cell", [](Grid& g) { g.at(33, 7) = Wl; },
     "error: blocked landing cell: the opening at Ship cell (31, 7) [column 31, row 7] puts the hero on "
     "Volcanic cell (1, 7) [column 33, row 7], which is blocked"},
    {"blocked landing cell going up",
     [](Grid& g) {
         // Going through an opening puts the hero two rows on, past the facing edge: from row 16
         // to row 14. Lava on that landing cell counts as blocked, as the wall does in the case
         // before.
         g.at(10, 14) = Ob;
         g.at(11, 14) = G;
     },
     "error: blocked landing cell: the opening at Forest cell (10, 0) [column 10, row 16] puts the hero on "
     "Ship cell (10, 14) [column 10, row 14], which is blocked"},
    {"unreachable civilian",
     [](Grid& g) {
         g.ring(4, 19, 8, 23, Wl);
         g.at(6, 21) = Civ;
     },
     "error: unreachable civilian at Forest cell (6, 5) [column 6, row 21]"},
    {"civilian behind lava, ice weapon behind lava too",
     [](Grid& g) {
         g.ring(44, 3, 48, 7, Ob);
         g.at(46, 5) = Civ;
         // The ice weapon gets a lava ring of its own, so the item needed to cross lava is itself
         // behind lava and neither can be reached.
         g.ring(52, 3, 56, 7, Ob);
         g.at(54, 5) = Ice;
     },
     "error: unreachable civilian at Volcanic cell (14, 5) [column 46, row 5]"},
    {"ice weapon behind lava",
     [](Grid& g) {
         g.ring(52, 3, 56, 7, Ob);
         g.at(54, 5) = Ice;
     },
     "error: unreachable ice weapon upgrade at Volcanic cell (22, 5) [column 54, row 5]"},
    {"civilian behind a barrier, no terminal",
     [](Grid& g) {
         g.ring(44, 19, 48, 23, Ba);
         g.at(46, 21) = Civ;
     },
     "error: unreachable civilian at Arctic cell (14, 5) [column 46, row 21]"},
    {"civilian through a diagonal gap, no movement upgrade",
     [](Grid& g) {
         g.ring(20, 18, 26, 22, Wl);
         g.at(20, 18) = G;
         g.at(21, 18) = Wl;
         g.at(20, 19) = Wl;
         g.at(19, 17) = G;
         g.at(22, 20) = Civ;
         g.at(21, 19) = G;
     },
     "error: unreachable civilian at Forest cell (22, 4) [column 22, row 20]"},
    {"terminal with a blocked cell below",
     [](Grid& g) {
         g.at(20, 3) = Con;
         g.at(20, 4) = Wl;
     },
     "error: unusable terminal at Ship cell (20, 3) [column 20, row 3]: the cell below it, "
     "Ship cell (20, 4) [column 20, row 4], where the hero stands to use it, is blocked"},
    {"terminal with an unreachable cell below",
     [](Grid& g) {
         // The cell below the terminal, (21, 5), is free, but the closed ring keeps the hero away
         // from it. This separates an unreachable standing cell from a blocked one.
         g.ring(19, 3, 23, 7, Wl);
         g.at(21, 4) = Con;
     },
     "error: unusable terminal at Ship cell (21, 4) [column 21, row 4]: the hero can never reach"},
    {"beacon walled in",
     [](Grid& g) {
         g.ring(49, 7, 53, 11, Wl);
         g.at(51, 9) = Be;
     },
     "error: unusable beacon at Volcanic cell (19, 9) [column 51, row 9]"},
    {"unviewable spawn cell (the view never scrolls right)",
     [](Grid& g) {
         // The wall at area column 14 stops the hero at column 13, where the view still shows
         // columns 0 to 19, so column 20 is the first ground never seen. The Volcanic doorway is
         // closed because arriving through it could bring a scrolled view along.
         g.box(46, 17, 46, 30, Wl);
         g.box(40, 15, 40, 16, Wl);
     },
     "error: unviewable spawn cell at Arctic cell (20, 1) [column 52, row 17]"},
    {"hero start blocked", [](Grid& g) { g.at(8, 4) = Wl; }, "error: the hero's start, Ship cell (8, 4)"},
    {"no ground in an area",
     [](Grid& g) {
         // Filling the inside is not enough: the area's own halves of its two doorways, (40, 16)
         // and (32, 24), are ground as well and must be walled up.
         g.box(33, 17, 62, 30, Wl);
         g.at(40, 16) = Wl;
         g.at(32, 24) = Wl;
     },
     "error: no Ground or Floor cell in the Arctic area"},
};

TEST(Mapcheck, BrokenVariantsAreCaught) {
    int i = 0;
    for (const BadCase& c : kBadCases) {
        Grid g = tiny_level();
        c.change(g);
        const ToolRun run = check_grid("bad" + std::to_string(i++) + ".bmp", g);
        EXPECT_EQ(run.status, 1) << c.name << "\n" << run.output;
        EXPECT_NE(run.output.find(c.message), std::string::npos) << c.name << "\n" << run.output;
    }
}

// The arctic entered only from the forest (view origin 0): a wall at area column 15 lets the hero
// reach column 14 by scrolling the view one cell, so area column 20 is seen and 21 is not.
// Entered from the volcanic field at area column 8, the hero can bring a view origin of 4 along.
TEST(Mapcheck, ViewFollowsTheDeadZoneAndThePassage) {
    struct Case {
        const char* name;
        // An absolute column: 47 is area column 15 and 46 is area column 14.
        int wall_column;
        bool volcanic_door;
        // The cell directly left of first_unseen, which is the last one in view and so must not
        // appear in the output. The two together pin the limit to a single column. With a view 20
        // columns wide, origin 4 shows 4 to 23, so 24 is the first one missed.
        const char* first_seen;
        const char* first_unseen;
    };
    const Case cases[] = {
        {"from the forest, wall at 15", 47, false, "Arctic cell (20, 1)", "Arctic cell (21, 1) [column 53, row 17]"},
        {"from the forest, wall at 14", 46, false, "Arctic cell (19, 1)", "Arctic cell (20, 1) [column 52, row 17]"},
        {"from the volcanic field, wall at 14", 46, true, "Arctic cell (23, 1)",
         "Arctic cell (24, 1) [column 56, row 17]"},
    };
    for (const Case& c : cases) {
        Grid g = tiny_level();
        g.box(c.wall_column, 17, c.wall_column, 30, Wl);
        // Closing this doorway, at area column 8, leaves the Forest one as the only way in, which
        // fixes the view origin at 0 on entry.
        if (!c.volcanic_door) g.box(40, 15, 40, 16, Wl);
        const ToolRun run = check_grid("deadzone.bmp", g);
        EXPECT_EQ(run.status, 1) << c.name << "\n" << run.output;
        EXPECT_EQ(run.output.find(c.first_seen), std::string::npos) << c.name << "\n" << run.output;
        EXPECT_NE(run.output.find(std::string("error: unviewable spawn cell at ") + c.first_unseen), std::string::npos)
            << c.name << "\n"
            << run.output;
    }
}

TEST(Mapcheck, FormatFaultsAreCaught) {
    const auto good = bmp_bytes(tiny_level());
    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
        const char* message;
    };
    auto truncated = good;
    // The file has 94 + 2048 = 2142 bytes. Taking off 1000 leaves 1142, of which 1142 - 94 = 1048
    // are pixels, the number the message must give.
    truncated.resize(truncated.size() - 1000);
    auto offset_0 = good;
    // Byte 10 is the lowest byte of the pixel offset. The offset, 94, fits in that one byte, so
    // clearing it makes the whole field 0.
    offset_0[10] = 0;
    auto code_11 = good;
    code_11[94 + 5] = 11;  // bottom row, column 5
    const Case cases[] = {
        {"truncated file", truncated, "error: truncated file: only 1048 of the 2048 pixel bytes"},
        {"header cut short", std::vector<std::uint8_t>(good.begin(), good.begin() + 30),
         "error: bad header: the file has 30 bytes"},
        {"narrow map", bmp_bytes(tiny_level(), 32, 32), "error: bad header: the map is 32 x 32"},
        {"top-down map", bmp_bytes(tiny_level(), 64, -32), "error: bad header: width 64 and height -32"},
        {"too wide", bmp_bytes(tiny_level(), 128, 32), "error: bad header: width 128 and height 32"},
        {"24-bit pixels", bmp_bytes(tiny_level(), 64, 32, 24), "error: bad header: 24 bits per pixel"},
        {"offset inside the header", offset_0, "error: bad header: pixel data offset 0 lies inside"},
        {"unknown code", code_11, "error: unknown cell code 11 at Forest cell (5, 15) [column 5, row 31]"},
    };
    int i = 0;
    for (const Case& c : cases) {
        const ToolRun run = run_mapcheck(write_file("format" + std::to_string(i++) + ".bmp", c.bytes).string());
        EXPECT_EQ(run.status, 1) << c.name << "\n" << run.output;
        EXPECT_NE(run.output.find(c.message), std::string::npos) << c.name << "\n" << run.output;
    }
    // The name is built but nothing is written under it, so the tool meets a path that does not
    // exist.
    const ToolRun missing = run_mapcheck(temp_file("no_such.bmp").string());
    EXPECT_EQ(missing.status, 1) << missing.output;
    EXPECT_NE(missing.output.find("error: cannot open"), std::string::npos) << missing.output;
}

TEST(Mapcheck, OneWayOpeningIsAWarning) {
    Grid g = tiny_level();
    // The hero lands on (33, 7), beyond the walled cell, so the way in still works and the exit
    // code stays 0. Walling (33, 7) instead is the blocked landing error.
    g.at(32, 7) = Wl;  // the volcanic side of the ship's door: the hero can go through, not back
    const ToolRun run = check_grid("oneway.bmp", g);
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.output.find("warning: one-way opening at Ship cell (31, 7) [column 31, row 7]: the cell across "
                              "the edge, Volcanic cell (0, 7) [column 32, row 7], is blocked"),
              std::string::npos)
        << run.output;
}

TEST(Mapcheck, HelpAndUsage) {
    const ToolRun help = run_mapcheck("--help");
    EXPECT_EQ(help.status, 0) << help.output;
    EXPECT_NE(help.output.find("usage: mapcheck [--help] MAPFILE"), std::string::npos);
    EXPECT_NE(help.output.find("outer edge"), std::string::npos);
    // Wrong usage has its own exit code, 2, so it cannot be mistaken for a faulty map, which gives
    // 1.
    EXPECT_EQ(run_mapcheck("").status, 2);
}

// The shipped level: mapcheck passes it, and it is the level the source grid describes.
TEST(ShippedLevel, PassesMapcheck) {
    const ToolRun run = run_mapcheck(KELVORA_PROGRAM_DIR "/map/0.bmp");
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(run.output.find("warning:"), std::string::npos) << run.output;
    // Some civilians wait behind the lava for the ice weapon.
    EXPECT_EQ(run.output.find("0 need the ice weapon"), std::string::npos) << run.output;
    // Needed beside the check above, which would also hold if the tool printed no such count at
    // all.
    EXPECT_NE(run.output.find("need the ice weapon"), std::string::npos) << run.output;
}

// Reads legend lines first and then, after a line "map", one text row per map row. Legend entries
// must come before that line, because everything after it is taken as a row. A file that cannot be
// opened yields a grid of plain ground.
Grid read_source_grid() {
    std::ifstream in(KELVORA_SOURCE_DIR "/assets/level/map0.txt");
    std::map<char, int> legend;
    Grid g;
    std::string line;
    bool grid = false;
    int row = 0;
    while (std::getline(in, line)) {
        if (grid) {
            // A row of the wrong length is left as ground but still counted, so the rows after it
            // keep their places. A character without a legend entry becomes 99, which is no cell
            // code and so shows up as a mismatch.
            if (row < H && int(line.size()) == W)
                for (int x = 0; x < W; ++x)
                    g.at(x, row) = std::uint8_t(legend.count(line[std::size_t(x)]) ? legend[line[std::size_t(x)]] : 99);
            ++row;
        } else if (line == "map") {
            grid = true;
        } else if (line.rfind("legend ", 0) == 0) {
            // The character sits at index 7, right after "legend ", and its number starts at index
            // 9, after one separator.
            legend[line[7]] = std::stoi(line.substr(9));
        }
    }
    return g;
}

TEST(ShippedLevel, FileHoldsTheSourceGridTopRowOnTop) {
    std::ifstream in(KELVORA_PROGRAM_DIR "/map/0.bmp", std::ios::binary);
    const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Makes sure the header bytes can be read; the second size check then covers the pixels at the
    // offset the header really gives.
    ASSERT_GE(bytes.size(), 54u + W * H);
    // The offset is stored lowest byte first. The top byte is widened to unsigned before the
    // shift, since shifting it as an int could run into the sign bit.
    const std::uint32_t offset = bytes[10] | bytes[11] << 8 | bytes[12] << 16 | std::uint32_t(bytes[13]) << 24;
    ASSERT_GE(bytes.size(), offset + W * H);
    Grid source = read_source_grid();
    int mismatches = 0;
    // File rows run from the bottom up, so grid row 0 is read from (31 - 0) * 64 = 1984 bytes past
    // the offset. Differences are counted so that an upside-down map gives one failure, not
    // hundreds.
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) mismatches += bytes[offset + std::size_t((H - 1 - y) * W + x)] != source.at(x, y);
    EXPECT_EQ(mismatches, 0);
    // The hero's start, Ship cell (8, 4), is ship deck.
    EXPECT_EQ(source.at(8, 4), Fl);
}

TEST(ShippedLevel, HasTheDesignedContents) {
    Grid g = read_source_grid();
    int civilians = 0;
    int per_area_civilians[4] = {}, beacons[4] = {}, consoles[4] = {}, ice = 0, move = 0, lava = 0;
    for (int y = 0; y < H; ++y) {
        for (int x = 0; x < W; ++x) {
            // Numbers the areas 0 Ship, 1 Forest, 2 Volcanic and 3 Arctic; cell (40, 20) gives 2 +
            // 1 = 3.
            const int area = (x >= 32 ? 2 : 0) + (y >= 16 ? 1 : 0);
            const int code = g.at(x, y);
            civilians += code == Civ;
            per_area_civilians[area] += code == Civ;
            beacons[area] += code == Be;
            consoles[area] += code == Con;
            // Counted in the Volcanic area alone, like the lava below, so the check on it fixes
            // the place as well as the number. The movement upgrade is counted wherever it lies.
            ice += code == Ice && area == 2;
            move += code == Mv;
            lava += code == Ob && area == 2;
        }
    }
    EXPECT_GE(civilians, 8);
    EXPECT_LE(civilians, 12);
    for (int area = 0; area < 4; ++area) EXPECT_GE(per_area_civilians[area], 1) << "area " << area;
    EXPECT_EQ(beacons[1], 1);
    EXPECT_EQ(beacons[2], 1);
    EXPECT_EQ(beacons[3], 1);
    EXPECT_GE(consoles[0] + consoles[1] + consoles[2] + consoles[3], 1);
    EXPECT_EQ(ice, 1);
    EXPECT_EQ(move, 1);
    EXPECT_GT(lava, 0);
}

}  // namespace
