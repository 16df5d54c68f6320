// The format checks on a map file, then the game's own loader on it.
#include "map_file.hpp"

#include <cstdint>
#include <fstream>
#include <iterator>

namespace mapcheck {
namespace {

constexpr std::size_t kHeaderBytes = 54;
// Limit on the unknown codes listed one by one, so that a wrong file does not print up to 2048
// lines.
constexpr int kMaxListed = 8;

// Reads four bytes, lowest first, whatever the byte order of the host: 64, 0, 0, 0 gives 64. Each
// byte is widened before its shift, as a shift by 24 could overflow a signed int. The caller makes
// sure that at + 3 is inside the data.
std::uint32_t u32(const std::vector<unsigned char>& b, std::size_t at) {
    return std::uint32_t(b[at]) | std::uint32_t(b[at + 1]) << 8 | std::uint32_t(b[at + 2]) << 16 |
           std::uint32_t(b[at + 3]) << 24;
}

}  // namespace

const char* area_name(int area) {
    static const char* const names[kAreas] = {"Ship", "Forest", "Volcanic", "Arctic"};
    return area >= 0 && area < kAreas ? names[area] : "outside the map";
}

// Accepts any coordinates, so messages can name a cell beyond the map too. Column 40, row 20
// becomes Arctic cell (8, 4).
std::string where(int x, int y) {
    if (x < 0 || y < 0 || x >= kMapWidth || y >= kMapHeight) {
        return "column " + std::to_string(x) + ", row " + std::to_string(y) + " (outside the map)";
    }
    const int area = area_of(x, y);
    return std::string(area_name(area)) + " cell (" + std::to_string(x - origin_x(area)) + ", " +
           std::to_string(y - origin_y(area)) + ") [column " + std::to_string(x) + ", row " + std::to_string(y) + "]";
}

// Returns true only for a complete map with known codes. The level is written at the very end, so
// after false it is as the caller passed it.
bool read_map_file(const std::string& path, Level& level, Report& report) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        report.error("cannot open " + path + ": the game would show \"Could not load map 0\"");
        return false;
    }
    const std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (bytes.size() < kHeaderBytes) {
        report.error("bad header: the file has " + std::to_string(bytes.size()) +
                     " bytes, fewer than the 54-byte BMP header the loader reads");
        return false;
    }
    if (bytes[0] != 'B' || bytes[1] != 'M') {
        report.warn("the file does not start with \"BM\": the game ignores it, but image tools will not open it");
    }
    // The length test above covers these fixed positions, the last of which ends at byte 33.
    const std::uint32_t offset = u32(bytes, 10);
    // Signed, so a bitmap stored top row first, which has a negative height, fails the test below
    // instead of looking like a huge one.
    const auto width = std::int32_t(u32(bytes, 18));
    const auto height = std::int32_t(u32(bytes, 22));
    const int bits = int(bytes[28]) | int(bytes[29]) << 8;
    const std::uint32_t compression = u32(bytes, 30);
    // Header faults are gathered before giving up, so one run shows them all.
    bool ok = true;
    if (width <= 0 || height <= 0 || width > kMapWidth || height > kMapHeight) {
        report.error("bad header: width " + std::to_string(width) + " and height " + std::to_string(height) +
                     " are not a map the loader accepts (1..64 by 1..32, bottom row first)");
        ok = false;
    } else if (width != kMapWidth || height != kMapHeight) {
        report.error("bad header: the map is " + std::to_string(width) + " x " + std::to_string(height) +
                     "; it must be 64 x 32, or the cells outside it keep what an earlier map left there");
        ok = false;
    }
    if (bits != 8) {
        report.error("bad header: " + std::to_string(bits) +
                     " bits per pixel; the loader reads one byte per cell, so it must be 8");
        ok = false;
    }
    if (compression != 0) {
        report.error("bad header: compression " + std::to_string(compression) +
                     "; the loader reads the pixel bytes as they are, so it must be 0 (uncompressed)");
        ok = false;
    }
    if (offset < kHeaderBytes) {
        report.error("bad header: pixel data offset " + std::to_string(offset) +
                     " lies inside the 54-byte header; the loader would read header bytes as cells");
        ok = false;
    }
    if (!ok) return false;
    const std::size_t pixels = std::size_t(kMapWidth) * kMapHeight;
    // The sizes are unsigned, so an offset past the end must be caught before subtracting or it
    // would wrap to a huge count. With offset 54, a file of 2102 bytes holds exactly the 2048
    // needed.
    const std::size_t present = offset >= bytes.size() ? 0 : bytes.size() - offset;
    if (present < pixels) {
        report.error("truncated file: only " + std::to_string(present) + " of the 2048 pixel bytes after offset " +
                     std::to_string(offset) + " are there; the loader reads the rest as 0 (Ground)");
        return false;
    }
    // The loader works on the game's shared grid, so it is cleared before the load and copied out
    // afterwards.
    world::zero_map_grid();
    if (!world::load_map_from_memory(bytes.data(), bytes.size())) {
        report.error("the game's loader refuses the file");
        return false;
    }
    int unknown = 0;
    for (int y = 0; y < kMapHeight; ++y) {
        for (int x = 0; x < kMapWidth; ++x) {
            const int code = world::MapPixels[std::size_t(y) * kMapWidth + std::size_t(x)];
            if (code <= world::HighestMapCode) continue;
            // Counts every unknown cell but lists only the first eight; the total is needed for
            // the closing message.
            if (++unknown <= kMaxListed) {
                report.error("unknown cell code " + std::to_string(code) + " at " + where(x, y) +
                             " (codes are 0..9): the game would draw nothing there");
            }
        }
    }
    if (unknown > kMaxListed) {
        report.error("... and " + std::to_string(unknown - kMaxListed) + " more cells with unknown codes");
    }
    if (unknown > 0) return false;
    // The level gets its own copies, so later changes to the shared grid do not reach it.
    level.grid = world::MapGrid;
    for (std::size_t i = 0; i < level.codes.size(); ++i) level.codes[i] = world::MapPixels[i];
    return true;
}

}  // namespace mapcheck
