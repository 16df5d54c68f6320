// Pictures being drawn by assetgen: the game's palette, a pixel canvas, shapes, outlines and
// shading, a periodic noise for tiles, and the palette + rows text format of our pixel art.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace assetgen {

// &hAARRGGBB, alpha always FF in the game's pictures.
using Rgb = std::uint32_t;

inline constexpr Rgb Magenta = 0xFFFF00FF;       // the transparent background of sprites
inline constexpr Rgb MissingGreen = 0xFF64FF64;  // reserved: never drawn

// DB32 in palette order; 000000 and FFFFFF are its first and twenty-second colours.
extern const Rgb Palette[32];
bool in_palette(Rgb colour);
// The darkest shade of the colour's own hue: the outline colour of a sprite part.
Rgb outline_of(Rgb colour);
// One step lighter or darker along the colour's ramp (top-left light, bottom-right shade).
Rgb lighter(Rgb colour);
Rgb darker(Rgb colour);
// Opaque colour from 0xRRGGBB.
constexpr Rgb rgb(std::uint32_t hex) { return 0xFF000000u | hex; }

struct Canvas {
    int width = 0;
    int height = 0;
    std::vector<Rgb> pixels;

    Canvas() = default;
    Canvas(int w, int h, Rgb fill) : width(w), height(h), pixels(std::size_t(w) * std::size_t(h), fill) {}
    Rgb at(int x, int y) const { return pixels[std::size_t(y) * std::size_t(width) + std::size_t(x)]; }
    // Wrapping read, for tiles that must join copies of themselves.
    Rgb wrap(int x, int y) const { return at(((x % width) + width) % width, ((y % height) + height) % height); }
    void set(int x, int y, Rgb c) {
        if (x >= 0 && y >= 0 && x < width && y < height)
            pixels[std::size_t(y) * std::size_t(width) + std::size_t(x)] = c;
    }
    void set_wrap(int x, int y, Rgb c) { set(((x % width) + width) % width, ((y % height) + height) % height, c); }
    bool opaque(int x, int y) const { return x >= 0 && y >= 0 && x < width && y < height && at(x, y) != Magenta; }
};

void fill_rect(Canvas& c, int x, int y, int w, int h, Rgb colour);
void fill_ellipse(Canvas& c, double cx, double cy, double rx, double ry, Rgb colour);
void draw_line(Canvas& c, int x0, int y0, int x1, int y1, Rgb colour);
void fill_polygon(Canvas& c, const std::vector<std::pair<double, double>>& points, Rgb colour);
// Copies every non-magenta pixel of src onto dst at (x, y).
void stamp(Canvas& dst, const Canvas& src, int x, int y);
// Surrounds the opaque shape with a one-pixel ring in the darkest shade of the neighbour's hue.
void add_outline(Canvas& c);
// Lightens pixels whose upper-left neighbour is background and darkens those whose lower-right
// neighbour is: light from the top left on every sprite.
void shade_from_top_left(Canvas& c);

// Integer hash noise, periodic in x and y with the given period: seamless tiles by construction.
double periodic_noise(int x, int y, int cell, int period, std::uint32_t seed);
double fractal_noise(int x, int y, int period, std::uint32_t seed);
std::uint32_t hash3(int x, int y, std::uint32_t seed);

// A pixel-art source file (see assets/art/README.md); false with a message when broken.
bool load_rows(const std::filesystem::path& file, Canvas& out);

}  // namespace assetgen
