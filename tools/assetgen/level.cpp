// The level: assets/level/map0.txt (a legend and a 64 x 32 character grid) -> map/0.bmp.
#include <array>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "assetgen.hpp"
#include "bmp_writer.hpp"

namespace assetgen {
namespace {

constexpr int kWidth = 64;
constexpr int kHeight = 32;
constexpr int kCodes = 10;

// Colours per cell code, for people looking at the map picture; the game reads only the indices.
constexpr std::array<std::uint32_t, kCodes> kPalette = {
    0x4E9A3A,  // 0 Ground: grass green
    0x5A5A66,  // 1 Wall: slate grey
    0xB8BCC6,  // 2 Floor: pale deck steel
    0x30D8F0,  // 3 Barrier: force-field cyan
    0x9ED8FF,  // 4 ice weapon upgrade: frost blue
    0xE07818,  // 5 Beacon: signal orange
    0xFFE040,  // 6 civilian: bright yellow
    0x2850C0,  // 7 Console: screen blue
    0x1F4A1F,  // 8 Obstacle: dark tree green
    0xE040D0,  // 9 movement upgrade: magenta
};

bool is_object_code(int code) { return code == 4 || code == 6 || code == 9; }
bool is_blocked_code(int code) { return code == 1 || code == 3 || code == 5 || code == 7 || code == 8; }

bool fail(const fs::path& file, int line, const std::string& message) {
    std::fprintf(stderr, "assetgen: %s:%d: %s\n", file.string().c_str(), line, message.c_str());
    return false;
}

// Reads the legend and the grid; codes gets kWidth x kHeight cell codes, top row first.
bool read_level(const fs::path& file, std::vector<std::uint8_t>& codes) {
    std::ifstream in(file);
    if (!in) return fail(file, 0, "cannot open the level source");
    std::array<int, 256> legend;
    legend.fill(-1);
    std::vector<std::string> rows;
    bool in_grid = false;
    std::string text;
    int line = 0;
    while (std::getline(in, text)) {
        ++line;
        if (!text.empty() && text.back() == '\r') text.pop_back();
        if (in_grid) {
            if (text.empty()) continue;
            if (int(text.size()) != kWidth) {
                return fail(file, line, "grid row has " + std::to_string(text.size()) + " characters, not 64");
            }
            if (int(rows.size()) == kHeight) return fail(file, line, "grid has more than 32 rows");
            rows.push_back(text);
            continue;
        }
        if (text.empty() || text[0] == '#') continue;
        if (text == "map") {
            in_grid = true;
            continue;
        }
        std::istringstream words(text);
        std::string keyword, symbol;
        int code = -1;
        if (!(words >> keyword >> symbol >> code) || keyword != "legend" || symbol.size() != 1) {
            return fail(file, line, "expected 'legend CHAR CODE description' or 'map'");
        }
        if (code < 0 || code >= kCodes) return fail(file, line, "code out of 0..9");
        legend[std::uint8_t(symbol[0])] = code;
    }
    if (int(rows.size()) != kHeight) {
        return fail(file, line, "grid has " + std::to_string(rows.size()) + " rows, not 32");
    }
    codes.assign(std::size_t(kWidth) * kHeight, 0);
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            const char symbol = rows[std::size_t(y)][std::size_t(x)];
            const int code = legend[std::uint8_t(symbol)];
            const std::string where = "grid column " + std::to_string(x) + ", row " + std::to_string(y);
            if (code < 0) return fail(file, line, where + ": '" + std::string(1, symbol) + "' is not in the legend");
            // The loader gives an object the terrain of its left neighbour.
            if (is_object_code(code)) {
                if (x == 0) return fail(file, line, where + ": an object cannot stand in column 0");
                const int left = codes[std::size_t(y) * kWidth + std::size_t(x - 1)];
                if (is_blocked_code(left)) {
                    return fail(file, line, where + ": an object right of a blocked cell would stand on it");
                }
            }
            codes[std::size_t(y) * kWidth + std::size_t(x)] = std::uint8_t(code);
        }
    }
    return true;
}

}  // namespace

bool make_level(const fs::path& assets, const fs::path& out) {
    const fs::path source = assets / "level" / "map0.txt";
    std::vector<std::uint8_t> codes;
    if (!read_level(source, codes)) return false;
    const std::vector<std::uint32_t> palette(kPalette.begin(), kPalette.end());
    // write_bmp8 stores the rows bottom first, so the loader's flip puts grid row 0 on top.
    if (!write_bmp8(out / "map" / "0.bmp", kWidth, kHeight, codes, palette)) {
        std::fprintf(stderr, "assetgen: cannot write %s\n", (out / "map" / "0.bmp").string().c_str());
        return false;
    }
    return true;
}

}  // namespace assetgen
