// The desktop icon: the hero on a night-sky tile, at the sizes a desktop asks for.
#include <cstdio>

#include "art_canvas.hpp"
#include "assetgen.hpp"
#include "bmp_writer.hpp"
#include "png_writer.hpp"

namespace assetgen {
namespace {

constexpr Rgb Clear = 0x00000000;

// A 32 x 32 rounded tile of deep space with a few stars, the hero standing on it.
bool draw_icon(const fs::path& assets, Canvas& icon) {
    Canvas hero;
    if (!load_rows(assets / "art" / "player.txt", hero)) return false;
    icon = Canvas(32, 32, Clear);
    auto inside = [](int x, int y) {
        const int dx = x < 4 ? 4 - x : x > 27 ? x - 27 : 0;
        const int dy = y < 4 ? 4 - y : y > 27 ? y - 27 : 0;
        return dx * dx + dy * dy <= 16;
    };
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 32; ++x) {
            if (!inside(x, y)) continue;
            const bool rim = !inside(x - 1, y) || !inside(x + 1, y) || !inside(x, y - 1) || !inside(x, y + 1);
            icon.set(x, y, rim ? rgb(0x3f3f74) : y < 16 ? rgb(0x222034) : rgb(0x323c39));
        }
    }
    const int stars[][2] = {{6, 6}, {25, 5}, {21, 10}, {9, 13}, {27, 15}};
    for (const auto& star : stars) icon.set(star[0], star[1], rgb(star[0] % 2 ? 0xcbdbfc : 0xffffff));
    for (int y = 0; y < hero.height && y < 32; ++y) {
        for (int x = 0; x < hero.width && x < 32; ++x) {
            if (hero.at(x, y) != Magenta) icon.set(x, y, hero.at(x, y));
        }
    }
    return true;
}

// Whole-number enlargement keeps the pixel art crisp; 16 x 16 averages each 2 x 2 block.
std::vector<Rgb> resize(const Canvas& icon, int size) {
    std::vector<Rgb> out(std::size_t(size) * std::size_t(size));
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            Rgb colour;
            if (size >= 32) {
                colour = icon.at(x * 32 / size, y * 32 / size);
            } else {
                std::uint32_t sum[4] = {0, 0, 0, 0};
                for (int i = 0; i < 4; ++i) {
                    const Rgb p = icon.at(2 * x + i % 2, 2 * y + i / 2);
                    for (int c = 0; c < 4; ++c) sum[c] += (p >> (8 * c)) & 0xFF;
                }
                colour = 0;
                for (int c = 0; c < 4; ++c) colour |= ((sum[c] + 2) / 4) << (8 * c);
            }
            out[std::size_t(y) * std::size_t(size) + std::size_t(x)] = colour;
        }
    }
    return out;
}

}  // namespace

bool make_icons(const fs::path& assets, const fs::path& icons) {
    Canvas icon;
    if (!draw_icon(assets, icon)) {
        std::fprintf(stderr, "assetgen: cannot draw the icon\n");
        return false;
    }
    for (int size : {16, 32, 64, 128, 256}) {
        const std::string folder = std::to_string(size) + "x" + std::to_string(size);
        if (!write_png(icons / "hicolor" / folder / "apps" / "org.example.kelvora.png", size, size, resize(icon, size),
                       true)) {
            return false;
        }
    }
    return true;
}

// The same icon at 64 x 64 for the game's window, a BMP the game reads itself; magenta is clear.
bool make_window_icon(const fs::path& assets, const fs::path& out) {
    Canvas icon;
    if (!draw_icon(assets, icon)) {
        std::fprintf(stderr, "assetgen: cannot draw the icon\n");
        return false;
    }
    std::vector<Rgb> pixels = resize(icon, 64);
    for (Rgb& pixel : pixels) pixel = (pixel >> 24) == 0 ? Magenta : pixel | 0xFF000000;
    return write_bmp32(out / "icon.bmp", 64, 64, pixels);
}

}  // namespace assetgen
