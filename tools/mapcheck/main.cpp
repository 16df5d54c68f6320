// mapcheck [--help] MAPFILE: checks a level file for the game and prints what it found.
#include <cstdio>
#include <cstring>

#include "checks.hpp"

namespace {

// Repeats limits and rules that the checks enforce in code, such as five Ground cells and three
// beacons, so a change there has to be made here as well.
const char* const kHelp =
    "usage: mapcheck [--help] MAPFILE\n"
    "\n"
    "Checks a level file (map/0.bmp) for Crisis on Kelvora the way the game reads and plays it.\n"
    "Cells are named by area and area cell, then by absolute column and row: Forest cell (3, 7)\n"
    "[column 3, row 23]. Areas: Ship top left, Forest below it, Volcanic top right, Arctic below that.\n"
    "\n"
    "Format (what the game's loader would refuse or misread):\n"
    "  the 54-byte header; a 64 x 32 map stored bottom row first; 8 bits per pixel, uncompressed;\n"
    "  all 2048 pixel bytes present after the pixel data offset (a short file reads as Ground);\n"
    "  every byte a cell code 0..9.\n"
    "Layout:\n"
    "  the map's outer edge blocked for good (no free cell, object, barrier a terminal could lower,\n"
    "  or volcanic lava the ice weapon could freeze); no object in column 0; the start, Ship cell\n"
    "  (8, 4), free; every inner-edge opening landing the hero on a free cell of the next area;\n"
    "  Ground or Floor in every area (invaders), at least five free Ground cells (health packs).\n"
    "Reachability, searched over the hero's real positions (view origin and cell, dead-zone\n"
    "scrolling, passage between areas, diagonal steps once the movement upgrade is found) until\n"
    "nothing more opens (terminals lowering their area's barriers, the ice weapon freezing any\n"
    "volcanic lava in view; teleports add nothing, as they go back to places already reached):\n"
    "  every civilian and upgrade reachable; every terminal usable from the free cell below it;\n"
    "  every beacon next to a reachable cell; every Ground/Floor cell where an invader may be\n"
    "  placed shown in the view of some reachable position, so that it can be attacked.\n"
    "Warnings (not failures): objects standing on blocked terrain, more than three beacons,\n"
    "barriers in the Volcanic area (no picture there), one-way openings (the cell across the\n"
    "edge blocked).\n"
    "\n"
    "The shipped level's source is assets/level/map0.txt (legend and 64 x 32 grid); assetgen\n"
    "writes map/0.bmp from it.\n"
    "\n"
    "Exit status: 0 when the level passes (a summary follows), 1 when it has errors, 2 on bad usage.\n";

}  // namespace

// Findings and the summary go to stdout, while the usage message for a bad call goes to stderr, so
// a script can tell them apart by stream as well as by exit status.
int main(int argc, char** argv) {
    if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
        std::fputs(kHelp, stdout);
        return 0;
    }
    // Anything starting with a dash is taken for an unknown option; a map file with such a name
    // has to be given as ./-name.
    if (argc != 2 || argv[1][0] == '-') {
        std::fputs("usage: mapcheck [--help] MAPFILE\n", stderr);
        return 2;
    }
    mapcheck::Level level;
    mapcheck::Report report;
    // The layout and reachability checks read the level's grid and codes, which are filled in only
    // when the format passes, so neither may run after a failure.
    if (mapcheck::read_map_file(argv[1], level, report)) {
        mapcheck::check_layout(level, report);
        mapcheck::check_reachability(level, report);
    } else {
        // Each failing path of read_map_file has already reported an error, so this warning merely
        // explains the absent checks and the exit status is still 1.
        report.warn("the level's layout and routes were not checked: fix the format first");
    }
    for (const auto& line : report.errors) std::printf("error: %s\n", line.c_str());
    for (const auto& line : report.warnings) std::printf("warning: %s\n", line.c_str());
    // Only errors decide the result; a level with warnings alone still passes. The number printed
    // counts messages, not cells: 20 unknown cell codes give eight lines and one closing line, so
    // 9 errors.
    if (!report.errors.empty()) {
        std::printf("%s: %zu errors\n", argv[1], report.errors.size());
        return 1;
    }
    std::printf("%s: the level passes\n", argv[1]);
    // Reached only by a level without errors, so the summary never appears beside a failure.
    for (const auto& line : report.summary) std::printf("  %s\n", line.c_str());
    return 0;
}
