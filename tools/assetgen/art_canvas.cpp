// The palette's ramps, canvas shapes, outlines, shading, periodic noise and the rows reader.
#include "art_canvas.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>

namespace assetgen {
namespace {

// Draws on pixel canvases for the asset generator and keeps their colours on one fixed palette.
// Shapes write through Canvas::set, which drops pixels outside the picture, and Magenta marks
// background throughout. Shading and outlining look at each pixel's neighbours and take the new
// colour from the ramp table, so shading has to come before the outline. The noise functions
// depend only on their arguments, which makes every run give the same picture. load_rows reads a
// text picture, draws it on a canvas and applies the same two finishing steps.
struct Shades {
    std::uint32_t colour, darker, lighter, outline;
};

// Each DB32 colour with its neighbours on its ramp and its outline shade.
constexpr Shades Ramps[32] = {
    {0x000000, 0x000000, 0x222034, 0x000000}, {0x222034, 0x000000, 0x323c39, 0x000000},
    {0x45283c, 0x222034, 0x663931, 0x222034}, {0x663931, 0x45283c, 0x8f563b, 0x45283c},
    {0x8f563b, 0x663931, 0xd9a066, 0x45283c}, {0xdf7126, 0x8f563b, 0xd9a066, 0x663931},
    {0xd9a066, 0x8f563b, 0xeec39a, 0x663931}, {0xeec39a, 0xd9a066, 0xffffff, 0x663931},
    {0xfbf236, 0xd9a066, 0xffffff, 0x524b24}, {0x99e550, 0x6abe30, 0xfbf236, 0x323c39},
    {0x6abe30, 0x4b692f, 0x99e550, 0x323c39}, {0x37946e, 0x4b692f, 0x6abe30, 0x323c39},
    {0x4b692f, 0x323c39, 0x6abe30, 0x323c39}, {0x524b24, 0x222034, 0x8a6f30, 0x222034},
    {0x323c39, 0x222034, 0x595652, 0x222034}, {0x3f3f74, 0x222034, 0x5b6ee1, 0x222034},
    {0x306082, 0x3f3f74, 0x5b6ee1, 0x222034}, {0x5b6ee1, 0x3f3f74, 0x639bff, 0x3f3f74},
    {0x639bff, 0x5b6ee1, 0xcbdbfc, 0x3f3f74}, {0x5fcde4, 0x639bff, 0xcbdbfc, 0x3f3f74},
    {0xcbdbfc, 0x9badb7, 0xffffff, 0x3f3f74}, {0xffffff, 0xcbdbfc, 0xffffff, 0x323c39},
    {0x9badb7, 0x847e87, 0xcbdbfc, 0x222034}, {0x847e87, 0x696a6a, 0x9badb7, 0x222034},
    {0x696a6a, 0x595652, 0x847e87, 0x222034}, {0x595652, 0x323c39, 0x696a6a, 0x222034},
    {0x76428a, 0x45283c, 0xd77bba, 0x45283c}, {0xac3232, 0x663931, 0xd95763, 0x45283c},
    {0xd95763, 0xac3232, 0xeec39a, 0x45283c}, {0xd77bba, 0x76428a, 0xeec39a, 0x45283c},
    {0x8f974a, 0x8a6f30, 0xfbf236, 0x524b24}, {0x8a6f30, 0x524b24, 0xd9a066, 0x524b24},
};

// The table holds plain RRGGBB, so the alpha byte is masked off before comparing. A null result
// means the colour is on no ramp, and each caller picks its own fallback for that.
const Shades* shades_of(Rgb colour) {
    for (const auto& s : Ramps) {
        if (s.colour == (colour & 0xFFFFFF)) return &s;
    }
    return nullptr;
}

}  // namespace

const Rgb Palette[32] = {
    rgb(0x000000), rgb(0x222034), rgb(0x45283c), rgb(0x663931), rgb(0x8f563b), rgb(0xdf7126), rgb(0xd9a066),
    rgb(0xeec39a), rgb(0xfbf236), rgb(0x99e550), rgb(0x6abe30), rgb(0x37946e), rgb(0x4b692f), rgb(0x524b24),
    rgb(0x323c39), rgb(0x3f3f74), rgb(0x306082), rgb(0x5b6ee1), rgb(0x639bff), rgb(0x5fcde4), rgb(0xcbdbfc),
    rgb(0xffffff), rgb(0x9badb7), rgb(0x847e87), rgb(0x696a6a), rgb(0x595652), rgb(0x76428a), rgb(0xac3232),
    rgb(0xd95763), rgb(0xd77bba), rgb(0x8f974a), rgb(0x8a6f30),
};

// Compares all 32 bits, so a colour without the FF alpha is not found even when its RRGGBB part is
// in the palette.
bool in_palette(Rgb colour) { return std::find(std::begin(Palette), std::end(Palette), colour) != std::end(Palette); }

Rgb outline_of(Rgb colour) {
    const Shades* s = shades_of(colour);
    return s ? rgb(s->outline) : rgb(0x222034);
}
// The ramp ends at white, which is its own lighter shade, so repeated calls stay there. A colour
// off the ramps comes back unchanged.
Rgb lighter(Rgb colour) {
    const Shades* s = shades_of(colour);
    return s ? rgb(s->lighter) : colour;
}
Rgb darker(Rgb colour) {
    const Shades* s = shades_of(colour);
    return s ? rgb(s->darker) : colour;
}

void fill_rect(Canvas& c, int x, int y, int w, int h, Rgb colour) {
    for (int j = y; j < y + h; ++j) {
        for (int i = x; i < x + w; ++i) c.set(i, j, colour);
    }
}

void fill_ellipse(Canvas& c, double cx, double cy, double rx, double ry, Rgb colour) {
    for (int y = 0; y < c.height; ++y) {
        for (int x = 0; x < c.width; ++x) {
            // Distances are taken from pixel centres, hence the 0.5. With cx = 2 and rx = 1,
            // columns 1 and 2 lie at -0.5 and 0.5 and are filled, while column 0 lies at -1.5 and
            // is not.
            const double dx = (x + 0.5 - cx) / rx, dy = (y + 0.5 - cy) / ry;
            if (dx * dx + dy * dy <= 1.0) c.set(x, y, colour);
        }
    }
}

// Bresenham's line, both ends included. From (0, 0) to (3, 1) it starts with err = 3 - 1 = 2 and
// sets (0, 0), (1, 0), (2, 1) and (3, 1).
void draw_line(Canvas& c, int x0, int y0, int x1, int y1, Rgb colour) {
    const int dx = std::abs(x1 - x0), dy = -std::abs(y1 - y0);
    const int sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
    int err = dx + dy;
    for (;;) {
        c.set(x0, y0, colour);
        if (x0 == x1 && y0 == y1) break;
        // Both tests below need the error as it was before this step, so that one pass can move in
        // x and y together for a diagonal.
        const int e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            x0 += sx;
        }
        if (e2 <= dx) {
            err += dx;
            y0 += sy;
        }
    }
}

void fill_polygon(Canvas& c, const std::vector<std::pair<double, double>>& points, Rgb colour) {
    const std::size_t n = points.size();
    for (int y = 0; y < c.height; ++y) {
        const double py = y + 0.5;
        for (int x = 0; x < c.width; ++x) {
            const double px = x + 0.5;
            bool inside = false;
            // Even-odd rule: each edge crossed to the right of the pixel centre flips inside.
            // Starting j at the last point closes the polygon, and an empty list never enters the
            // loop.
            for (std::size_t i = 0, j = n - 1; i < n; j = i++) {
                const auto [xi, yi] = points[i];
                const auto [xj, yj] = points[j];
                // The first condition also rules out horizontal edges, so yj - yi can't be zero in
                // the division.
                if ((yi > py) != (yj > py) && px < (xj - xi) * (py - yi) / (yj - yi) + xi) inside = !inside;
            }
            if (inside) c.set(x, y, colour);
        }
    }
}

void stamp(Canvas& dst, const Canvas& src, int x, int y) {
    for (int j = 0; j < src.height; ++j) {
        for (int i = 0; i < src.width; ++i) {
            // set clips, so src may hang over any side of dst, and x and y may be negative.
            if (src.at(i, j) != Magenta) dst.set(x + i, y + j, src.at(i, j));
        }
    }
}

void add_outline(Canvas& c) {
    // Neighbours are read from c and the ring goes into the copy. Written in place, ring pixels
    // would count as shape and the outline would spread along the scan.
    Canvas result = c;
    for (int y = 0; y < c.height; ++y) {
        for (int x = 0; x < c.width; ++x) {
            if (c.opaque(x, y)) continue;
            // the neighbour below or right wins over the one above or left: the outline hugs the shape's own shade
            static constexpr int Steps[4][2] = {{0, 1}, {1, 0}, {0, -1}, {-1, 0}};
            for (const auto& step : Steps) {
                // Only the four direct neighbours count, so the ring stays open at diagonal
                // corners. opaque is false outside the canvas, which keeps at within range; a
                // shape touching the border gets no ring on that side.
                if (c.opaque(x + step[0], y + step[1])) {
                    result.set(x, y, outline_of(c.at(x + step[0], y + step[1])));
                    break;
                }
            }
        }
    }
    c = result;
}

void shade_from_top_left(Canvas& c) {
    Canvas result = c;
    for (int y = 0; y < c.height; ++y) {
        for (int x = 0; x < c.width; ++x) {
            if (!c.opaque(x, y)) continue;
            // Positions outside the canvas count as background, so a shape at the border is shaded
            // there too. A pixel that is both lit and shaded, as in a line one pixel thick, keeps
            // its colour.
            const bool lit = !c.opaque(x, y - 1) || !c.opaque(x - 1, y);
            const bool shaded = !c.opaque(x, y + 1) || !c.opaque(x + 1, y);
            if (lit && !shaded) result.set(x, y, lighter(c.at(x, y)));
            if (shaded && !lit) result.set(x, y, darker(c.at(x, y)));
        }
    }
    c = result;
}

std::uint32_t hash3(int x, int y, std::uint32_t seed) {
    // The casts make negative coordinates wrap in unsigned arithmetic, where overflow is well
    // defined.
    std::uint32_t h = std::uint32_t(x) * 0x8da6b343u ^ std::uint32_t(y) * 0xd8163841u ^ seed * 0xcb1ab31fu;
    h ^= h >> 13;
    h *= 0x5bd1e995u;
    h ^= h >> 15;
    return h;
}

double periodic_noise(int x, int y, int cell, int period, std::uint32_t seed) {
    // The period has to be a multiple of cell for the pattern to join, and no smaller than cell,
    // or the remainder below would divide by zero.
    const int cells = period / cell;
    const int gx = x / cell, gy = y / cell;
    const double fx = double(x % cell) / cell, fy = double(y % cell) / cell;
    auto corner = [&](int i, int j) {
        // Corner indices wrap around the period. With period 32 and cell 8 there are 4 cells, so x
        // = 31 blends towards corner 4 % 4 = 0, the one x = 0 starts from. The low 16 bits give a
        // value from 0 to 1.
        return double(hash3(((gx + i) % cells + cells) % cells, ((gy + j) % cells + cells) % cells, seed) & 0xFFFF) /
               65535.0;
    };
    // Smoothstep weights flatten the slope at the cell borders, so the grid doesn't show as
    // creases: 0.25 becomes 0.15625 and 0.5 stays 0.5.
    const double sx = fx * fx * (3 - 2 * fx), sy = fy * fy * (3 - 2 * fy);
    const double top = corner(0, 0) + (corner(1, 0) - corner(0, 0)) * sx;
    const double bottom = corner(0, 1) + (corner(1, 1) - corner(0, 1)) * sx;
    return top + (bottom - top) * sy;
}

double fractal_noise(int x, int y, int period, std::uint32_t seed) {
    // periodic_noise needs coordinates that aren't negative for its fractions, so they are brought
    // into 0 to period - 1 here.
    const int xm = ((x % period) + period) % period, ym = ((y % period) + period) % period;
    // The weights add up to 1, which keeps the sum between 0 and 1. Each layer has its own seed,
    // and the widest cell is 8, so the period should be a multiple of 8.
    return 0.5 * periodic_noise(xm, ym, 8, period, seed) + 0.3 * periodic_noise(xm, ym, 4, period, seed + 1) +
           0.2 * periodic_noise(xm, ym, 2, period, seed + 2);
}

bool load_rows(const std::filesystem::path& file, Canvas& out) {
    std::ifstream in(file);
    if (!in) {
        std::fprintf(stderr, "assetgen: cannot read %s\n", file.string().c_str());
        return false;
    }
    auto fail = [&](int line, const char* why) {
        std::fprintf(stderr, "assetgen: %s:%d: %s\n", file.string().c_str(), line, why);
        return false;
    };
    int width = 32, height = 32, at_x = 0, at_y = 0, number = 0;
    bool outline = false, shade = false, in_rows = false;
    std::map<char, Rgb> legend = {{'.', Magenta}, {' ', Magenta}};
    std::vector<std::string> rows;
    std::string line;
    while (std::getline(in, line)) {
        ++number;
        // Files with CRLF line ends would otherwise carry a carriage return into the rows, where
        // it has no legend entry.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        // After the rows line everything is picture data, including empty lines and lines starting
        // with #.
        if (in_rows) {
            rows.push_back(line);
            continue;
        }
        if (line.empty() || line[0] == '#') continue;
        std::istringstream words(line);
        std::string word;
        words >> word;
        if (word == "size") {
            if (!(words >> width >> height) || width <= 0 || height <= 0) return fail(number, "bad size");
        } else if (word == "at") {
            if (!(words >> at_x >> at_y)) return fail(number, "bad offset");
        } else if (word == "outline") {
            outline = true;
        } else if (word == "shade") {
            shade = true;
        } else if (word == "rows") {
            in_rows = true;
        } else if (word.size() == 1) {
            std::string hex;
            if (!(words >> hex) || hex.size() != 6) return fail(number, "legend entry needs a colour RRGGBB");
            const Rgb colour = rgb(std::uint32_t(std::stoul(hex, nullptr, 16)));
            // This also keeps Magenta and the reserved green out of the legend, as neither is in
            // the palette.
            if (!in_palette(colour)) return fail(number, "colour outside the palette");
            legend[word[0]] = colour;
        } else {
            return fail(number, "unknown line");
        }
    }
    Canvas canvas(width, height, Magenta);
    for (std::size_t j = 0; j < rows.size(); ++j) {
        for (std::size_t i = 0; i < rows[j].size(); ++i) {
            const auto found = legend.find(rows[j][i]);
            if (found == legend.end()) return fail(number, "row character missing from the legend");
            const int x = at_x + int(i), y = at_y + int(j);
            // Background may hang over the right or bottom edge, but a drawn pixel there is an
            // error. With width 32 and at_x = 30, the third character of a row may only be
            // background.
            if (x >= width || y >= height) {
                if (found->second != Magenta) return fail(number, "row pixel outside the picture");
                continue;
            }
            canvas.set(x, y, found->second);
        }
    }
    // An outline drawn first would separate the shape from the background, and the shading would
    // then change the ring instead of the shape.
    if (shade) shade_from_top_left(canvas);
    if (outline) add_outline(canvas);
    // The result is handed over only at the end, so a failed load leaves the caller's canvas as it
    // was.
    out = std::move(canvas);
    return true;
}

}  // namespace assetgen
