// The terrain tiles of the four areas, drawn by code: each wraps onto copies of itself.
#include "art_terrain.hpp"

#include <algorithm>
#include <cmath>

namespace assetgen {
namespace {

// Each tile is painted pixel by pixel: a test on noise, a hash or the position picks the colour,
// and later writes cover earlier ones, so the order of the tests decides what shows. Trees,
// beacons and consoles are drawn on a separate magenta canvas, outlined there and then stamped
// over a ground tile. The seeds are constants and no state is kept between calls, so the functions
// can be called in any order. Repeating patterns mostly use periods that divide this size, which
// lets them run on across the seam.
constexpr int T = 32;

Canvas tile(Rgb fill) { return Canvas(T, T, fill); }

// A raised block seen from above: lit top/left rim, shaded bottom/right rim.
void bevel(Canvas& c, int x, int y, int w, int h, Rgb light, Rgb dark, int depth = 1) {
    // Each step draws a ring one pixel further in, so its sides are two pixels shorter. The dark
    // sides are drawn after the light ones and therefore own the top right and bottom left
    // corners.
    for (int d = 0; d < depth; ++d) {
        fill_rect(c, x + d, y + d, w - 2 * d, 1, light);
        fill_rect(c, x + d, y + d, 1, h - 2 * d, light);
        fill_rect(c, x + d, y + h - 1 - d, w - 2 * d, 1, dark);
        fill_rect(c, x + w - 1 - d, y + d, 1, h - 2 * d, dark);
    }
}

}  // namespace

Canvas grass_tile() {
    Canvas c = tile(rgb(0x4b692f));
    for (int y = 0; y < T; ++y) {
        for (int x = 0; x < T; ++x) {
            // One sample serves both tests, so a pixel gets the brown or the blue-green fleck but
            // not both. The checkerboard condition thins the patches to half their pixels, and
            // because T is even it continues unbroken on the next copy.
            const double n = fractal_noise(x, y, T, 11);
            if (n < 0.36 && (x + y) % 2 == 0) c.set(x, y, rgb(0x524b24));
            if (n > 0.64 && (x + y) % 2 == 0) c.set(x, y, rgb(0x37946e));
        }
    }
    // tufts: a bright tip over a mid blade, placed on a hash so the pattern wraps
    for (int y = 0; y < T; ++y) {
        for (int x = 0; x < T; ++x) {
            // The hash is cut to 0..999, so the limits below read as thousandths: about 3.2 % of
            // the pixels start a blade, a quarter of those with a brighter tip, and another 1 %
            // start a small V. Tufts have their own pass because they reach into neighbouring
            // pixels, which the ground pass could otherwise paint over.
            const std::uint32_t h = hash3(x, y, 12) % 1000;
            if (h < 32) {
                c.set_wrap(x, y, rgb(0x6abe30));
                c.set_wrap(x, y + 1, rgb(0x6abe30));
                if (h < 8) c.set_wrap(x, y, rgb(0x99e550));
                // The dark pixel is the blade's shadow. From x = 31, y = 31 it would land on 32,
                // 33, beyond the tile, hence set_wrap.
                c.set_wrap(x + 1, y + 2, rgb(0x323c39));
            } else if (h < 42) {
                c.set_wrap(x, y, rgb(0x6abe30));
                c.set_wrap(x - 1, y - 1, rgb(0x6abe30));
                c.set_wrap(x + 1, y - 1, rgb(0x6abe30));
            }
        }
    }
    return c;
}

Canvas tree_tile() {
    Canvas c = grass_tile();
    // soft shadow on the grass, down-right of the crown
    for (int y = 0; y < T; ++y) {
        for (int x = 0; x < T; ++x) {
            // An ellipse around (19, 25) with radii 12 and 5. It covers x 8..30 and y 21..29, so
            // it stays inside the tile and needs no wrapping.
            const double dx = (x - 19.0) / 12.0, dy = (y - 25.0) / 5.0;
            if (dx * dx + dy * dy < 1.0 && (x + y) % 2 == 0) c.set(x, y, rgb(0x323c39));
        }
    }
    // The tree gets a canvas of its own so that add_outline has a plain background to find its
    // edge against; on the grass there would be no such edge.
    Canvas tree(T, T, Magenta);
    fill_rect(tree, 14, 19, 5, 9, rgb(0x8f563b));
    fill_rect(tree, 17, 19, 2, 9, rgb(0x663931));
    fill_rect(tree, 13, 27, 7, 1, rgb(0x663931));
    // Centre x, centre y and radius of the four overlapping circles that make up the crown. They
    // are painted after the trunk and hide its top.
    const double lobes[4][3] = {{16, 11, 10.5}, {9.5, 15.5, 6.5}, {22.5, 15.5, 6.5}, {16, 17, 7}};
    for (int y = 0; y < T; ++y) {
        for (int x = 0; x < T; ++x) {
            double best = 2.0, lx = 0, ly = 0;
            for (const auto& l : lobes) {
                // Sampled at the pixel's centre and divided by the radius, so 1.0 is the rim of a
                // lobe whatever its size. The lobe with the smallest such distance also supplies
                // the direction used for the light.
                const double dx = (x + 0.5 - l[0]) / l[2], dy = (y + 0.5 - l[1]) / l[2];
                const double d = std::sqrt(dx * dx + dy * dy);
                if (d < best) {
                    best = d;
                    lx = dx;
                    ly = dy;
                }
            }
            const double bump = fractal_noise(x * 2, y * 2, T, 13) - 0.5;
            // The noise makes the rim ragged: a bump of 0.2 shifts it by 0.05 of the radius, about
            // half a pixel on the largest lobe.
            if (best + bump * 0.25 > 1.0) continue;
            // light from the top left: the dot of the lobe's normal with (-1, -1)
            const double lit = (-lx - ly) * 0.55 + bump * 1.2 + (1.0 - best) * 0.3;
            Rgb colour = rgb(0x37946e);
            if (lit > 0.55) colour = rgb(0x99e550);
            else if (lit > 0.18) colour = rgb(0x6abe30);
            else if (lit < -0.45) colour = rgb(0x4b692f);
            tree.set(x, y, colour);
        }
    }
    add_outline(tree);
    stamp(c, tree, 0, 0);
    return c;
}

Canvas ship_floor_tile() {
    Canvas c = tile(rgb(0x595652));
    for (int y = 0; y < T; ++y) {
        for (int x = 0; x < T; ++x) {
            // The tile holds four plates of 16 x 16. The dark seam is tested before the light
            // edge, so it wins where they meet. Each rivet at 2 or 13 has its shadow one pixel
            // down and right, at 3 or 14, and the diagonal tread fills just the two plates on one
            // diagonal.
            const int px = x % 16, py = y % 16;
            if (px == 15 || py == 15) c.set(x, y, rgb(0x323c39));
            else if (px == 0 || py == 0) c.set(x, y, rgb(0x696a6a));
            else if ((px == 2 || px == 13) && (py == 2 || py == 13)) c.set(x, y, rgb(0x847e87));
            else if ((px == 3 || px == 14) && (py == 3 || py == 14)) c.set(x, y, rgb(0x323c39));
            else if (px > 4 && px < 11 && py > 4 && py < 11 && (px + py) % 3 == 0 && (x / 16 + y / 16) % 2 == 0)
                c.set(x, y, rgb(0x696a6a));
        }
    }
    return c;
}

Canvas ship_wall_tile() {
    Canvas c = tile(rgb(0x847e87));
    bevel(c, 0, 0, T, T, rgb(0x9badb7), rgb(0x595652), 2);
    c.set(0, 0, rgb(0xcbdbfc));
    // Paints over the outer ring of the two-deep rim, brighter at the top and darker at the bottom
    // and right. The right column comes last and takes the top right corner.
    fill_rect(c, 0, 0, T, 1, rgb(0xcbdbfc));
    fill_rect(c, 0, T - 1, T, 1, rgb(0x323c39));
    fill_rect(c, T - 1, 0, 1, T, rgb(0x323c39));
    // recessed panel: shade on its top/left, light on its bottom/right
    fill_rect(c, 6, 7, 20, 16, rgb(0x696a6a));
    bevel(c, 6, 7, 20, 16, rgb(0x323c39), rgb(0x9badb7));
    for (int y = 10; y < 21; y += 3) fill_rect(c, 9, y, 14, 1, rgb(0x595652));
    // cyan status light along the top rim
    fill_rect(c, 11, 3, 10, 1, rgb(0x5fcde4));
    fill_rect(c, 11, 4, 10, 1, rgb(0x306082));
    fill_rect(c, 14, 3, 4, 1, rgb(0xcbdbfc));
    // The low bit of corner picks left or right and its half picks top or bottom, giving (4, 4),
    // (27, 4), (4, 26) and (27, 26). Each screw has a dark pixel down and right of it.
    for (int corner = 0; corner < 4; ++corner) {
        const int x = corner % 2 ? 27 : 4, y = corner / 2 ? 26 : 4;
        c.set(x, y, rgb(0xcbdbfc));
        c.set(x + 1, y + 1, rgb(0x323c39));
    }
    return c;
}

Canvas ship_barrier_tile() {
    // One period of the vertical beams, mirrored around the brightest entry at index 4. The tests
    // in the loop rely on that index to find the core of a beam.
    static constexpr std::uint32_t Stripe[8] = {0x222034, 0x3f3f74, 0x306082, 0x5fcde4,
                                                0xcbdbfc, 0x5fcde4, 0x306082, 0x3f3f74};
    Canvas c = tile(rgb(0x222034));
    for (int y = 0; y < T; ++y) {
        for (int x = 0; x < T; ++x) {
            Rgb colour = rgb(Stripe[x % 8]);
            if (y % 8 == 0 && x % 8 != 4) colour = rgb(0x639bff);
            if (x % 8 == 4 && y % 8 == 0) colour = rgb(0xffffff);
            if (x % 8 == 4 && hash3(x, y, 21) % 7 == 0) colour = rgb(0xffffff);
            c.set(x, y, colour);
        }
    }
    return c;
}

Canvas forest_barrier_tile() {
    // a lattice of glowing vines: bright cores fading into a green haze, sparks where they cross
    Canvas c(T, T, rgb(0x37946e));
    for (int y = 0; y < T; ++y) {
        for (int x = 0; x < T; ++x) {
            // Distance from x + y to the nearest multiple of 8, which is 0 on one set of diagonals
            // and at most 4 between them.
            const int a = std::min((x + y) % 8, 8 - (x + y) % 8);
            // The same for the other diagonals. x - y can be as low as -31 and % would then give a
            // negative result; adding 64, a multiple of 8, prevents that without moving the lines.
            // At (3, 10), 57 % 8 = 1 gives b = 1, while a is 3, so d is 1.
            const int b = std::min((x - y + 64) % 8, 8 - (x - y + 64) % 8);
            const int d = std::min(a, b);
            Rgb colour = (x + y) % 2 ? rgb(0x37946e) : rgb(0x4b692f);
            if (d == 0) colour = rgb(0xfbf236);
            else if (d == 1) colour = rgb(0x99e550);
            else if (d == 2 && (x + y) % 2) colour = rgb(0x6abe30);
            if (a == 0 && b == 0) colour = rgb(0xffffff);
            if (d == 0 && hash3(x, y, 19) % 5 == 0) colour = rgb(0xffffff);
            c.set(x, y, colour);
        }
    }
    return c;
}

Canvas lava_path_tile() {
    Canvas c = tile(rgb(0x45283c));
    for (int y = 0; y < T; ++y) {
        for (int x = 0; x < T; ++x) {
            const double n = fractal_noise(x, y, T, 31);
            // The value is near zero where the noise crosses one half, and those places form thin
            // winding lines. The limit 0.022 keeps noise from 0.478 to 0.522 and sets the width of
            // the cracks.
            const double ridge = std::abs(fractal_noise(x, y, T, 37) - 0.5);
            // Above 0.6 every other pixel is coloured and above 0.7 all of them, so a patch fades
            // out at its border.
            if (n > 0.6 && (x + y) % 2 == 0) c.set(x, y, rgb(0x663931));
            if (n > 0.7) c.set(x, y, rgb(0x663931));
            if (ridge < 0.022) c.set(x, y, rgb(0x222034));
            if (hash3(x, y, 33) % 400 == 0) c.set(x, y, rgb(0xac3232));
        }
    }
    return c;
}

Canvas lava_wall_tile() {
    // a basalt block: a lit, crusted top face over a rough front face veined with glowing cracks
    Canvas c = tile(rgb(0x663931));
    for (int y = 0; y < T; ++y) {
        for (int x = 0; x < T; ++x) {
            const double n = fractal_noise(x, y, T, 41);
            const double rough = fractal_noise(x * 2, y * 2, T, 43);
            const double vein = std::abs(fractal_noise(x, y, T, 47) - 0.5);
            // Sampled at row 0 for every y, so each column has a single height for its edge. A
            // noise of 0.5 gives 9 + 3 - 3 = 9.
            const int top = 9 + int(fractal_noise(x, 0, T, 45) * 6) - 3;
            Rgb colour;
            if (y < top) {
                colour = rgb(0x8f563b);
                if (rough > 0.6 && (x + y) % 2) colour = rgb(0xd9a066);
                if (rough < 0.3) colour = rgb(0x663931);
            } else if (y == top) {
                colour = rgb(0x45283c);
            } else {
                colour = rgb(0x663931);
                if (rough < 0.36) colour = rgb(0x45283c);
                // The six rightmost columns get no highlights, which keeps that side of the block
                // in shade.
                if (rough > 0.66 && x < T - 6) colour = rgb(0x8f563b);
                // Cracks start three rows below the edge and appear only where n is high enough,
                // so they come in patches. The next test is stricter on both values, which puts
                // the orange inside the red.
                if (vein < 0.03 && n > 0.45 && y > top + 2 && y < T - 3) colour = rgb(0xac3232);
                if (vein < 0.012 && n > 0.5 && y > top + 2 && y < T - 3) colour = rgb(0xdf7126);
            }
            // The borders go over the surface: the bottom rows first in the chain, then the sides,
            // which begin below the edge so that the top face keeps its full width.
            if (y >= T - 2) colour = y == T - 1 ? rgb(0x222034) : rgb(0x45283c);
            else if (x >= T - 2 && y > top) colour = x == T - 1 ? rgb(0x222034) : rgb(0x45283c);
            else if (x == 0 && y > top) colour = rgb(0x8f563b);
            if (y == 0) colour = rgb(0xd9a066);
            c.set(x, y, colour);
        }
    }
    return c;
}

Canvas lava_tile() {
    Canvas c = tile(rgb(0xdf7126));
    for (int y = 0; y < T; ++y) {
        for (int x = 0; x < T; ++x) {
            const double n = fractal_noise(x, y, T, 51);
            // Peaks at 1 where the noise is 0.5, so above 0.9 means noise between 0.45 and 0.55.
            // Doubling y squeezes the pattern vertically, which stretches the streaks sideways.
            const double flow = 1.0 - 2.0 * std::abs(fractal_noise(x, y * 2, T, 53) - 0.5);
            Rgb colour = rgb(0xdf7126);
            // Crust is tested first and lies over the bright streaks, with a red band from 0.3 to
            // 0.38 as its glowing rim.
            if (n < 0.3) colour = rgb(0x663931);
            else if (n < 0.38) colour = rgb(0xac3232);
            else if (flow > 0.9) colour = rgb(0xfbf236);
            else if (flow > 0.8 && (x + y) % 2 == 0) colour = rgb(0xfbf236);
            if (n < 0.3 && hash3(x, y, 55) % 9 == 0) colour = rgb(0x45283c);
            c.set(x, y, colour);
        }
    }
    return c;
}

Canvas ice_path_tile() {
    Canvas c = tile(rgb(0xcbdbfc));
    for (int y = 0; y < T; ++y) {
        for (int x = 0; x < T; ++x) {
            const double n = fractal_noise(x, y, T, 61);
            const double ridge = std::abs(fractal_noise(x, y, T, 67) - 0.5);
            if (n > 0.64 && (x + y) % 2 == 0) c.set(x, y, rgb(0xffffff));
            if (n > 0.72) c.set(x, y, rgb(0xffffff));
            // a few hairline cracks, only where the ice is not glazed
            if (ridge < 0.012 && n < 0.5) c.set(x, y, rgb(0x9badb7));
            if (hash3(x, y, 63) % 500 == 0) c.set(x, y, rgb(0x639bff));
        }
    }
    return c;
}

Canvas ice_wall_tile() {
    Canvas c = tile(rgb(0x639bff));
    for (int y = 0; y < T; ++y) {
        for (int x = 0; x < T; ++x) {
            Rgb colour = rgb(0x639bff);
            // The added 64 and 65 keep the remainders positive and are one apart, so each diagonal
            // glint is two pixels wide; x - y = 0 and x - y = 1 both match.
            if (y < 9) colour = (x + y) % 5 == 0 ? rgb(0xffffff) : rgb(0xcbdbfc);
            else if (y == 9) colour = rgb(0xffffff);
            else if ((x - y + 64) % 13 == 0 || (x - y + 65) % 13 == 0) colour = rgb(0x5fcde4);
            else if (y > 22 && (x + y) % 2 == 0) colour = rgb(0x5b6ee1);
            // These are separate tests, so the later ones win: the sides cover the ends of the
            // bottom rows and the white top row covers everything.
            if (y >= T - 2) colour = rgb(0x3f3f74);
            if (x >= T - 2 && y > 9) colour = rgb(0x5b6ee1);
            if (x == 0 && y > 9) colour = rgb(0xcbdbfc);
            if (y == 0) colour = rgb(0xffffff);
            c.set(x, y, colour);
        }
    }
    return c;
}

Canvas ice_barrier_tile() {
    Canvas c = tile(rgb(0x5b6ee1));
    for (int y = 0; y < T; ++y) {
        for (int x = 0; x < T; ++x) {
            // Falls from 4 to 0 and climbs again over eight columns, which bends the bands into
            // zigzags: the white band passes through (0, 4), (4, 8) and (8, 4).
            const int tri = std::abs(x % 8 - 4);
            const int band = (y + tri) % 8;
            static constexpr std::uint32_t Band[8] = {0xffffff, 0xcbdbfc, 0x5fcde4, 0x639bff,
                                                      0x639bff, 0x5b6ee1, 0x3f3f74, 0x5b6ee1};
            Rgb colour = rgb(Band[band]);
            if (band == 3 && hash3(x, y, 71) % 5 == 0) colour = rgb(0xcbdbfc);
            c.set(x, y, colour);
        }
    }
    return c;
}

Canvas beacon_tile(const Canvas& ground, const BeaconLook& look, bool on) {
    Canvas c = ground;
    Canvas b(T, T, Magenta);
    // The darker ellipse is larger and one pixel lower, so it shows around the plate as its
    // thickness.
    fill_ellipse(b, 16, 25, 12, 5, look.plate_dark);
    fill_ellipse(b, 16, 24, 11, 4, look.plate);
    fill_rect(b, 13, 12, 6, 12, rgb(0x847e87));
    fill_rect(b, 13, 12, 1, 12, rgb(0x9badb7));
    fill_rect(b, 17, 12, 2, 12, rgb(0x595652));
    const Rgb orb = on ? rgb(0x5fcde4) : rgb(0x3f3f74);
    fill_ellipse(b, 16, 9, 6.5, 6.5, orb);
    fill_ellipse(b, 14.5, 7.5, 3, 3, on ? rgb(0xcbdbfc) : rgb(0x5b6ee1));
    b.set(13, 6, on ? rgb(0xffffff) : rgb(0x639bff));
    if (on) {
        fill_ellipse(b, 14.5, 7.5, 1.5, 1.5, rgb(0xffffff));
        fill_ellipse(b, 16, 24, 6, 2, rgb(0x5fcde4));
        fill_ellipse(b, 16, 24, 3, 1, rgb(0xffffff));
    } else {
        fill_ellipse(b, 16, 24, 6, 2, rgb(0x323c39));
    }
    add_outline(b);
    // The rays are added after add_outline so that they get no dark edge of their own.
    if (on) {
        // rays of light around the lit orb, over the ground
        const int rays[][2] = {{16, 0}, {16, 1}, {6, 9}, {7, 9}, {25, 9}, {26, 9}, {9, 2}, {23, 2}, {9, 16}, {23, 16}};
        for (const auto& r : rays) b.set(r[0], r[1], rgb(0xcbdbfc));
        b.set(16, 0, rgb(0xffffff));
    }
    stamp(c, b, 0, 0);
    return c;
}

Canvas console_tile(bool second) {
    Canvas c = ship_floor_tile();
    Canvas k(T, T, Magenta);
    fill_rect(k, 3, 2, 26, 27, rgb(0x847e87));
    bevel(k, 3, 2, 26, 27, rgb(0x9badb7), rgb(0x595652));
    // screen with its bezel
    fill_rect(k, 6, 5, 20, 13, rgb(0x323c39));
    const Rgb back = second ? rgb(0x37946e) : rgb(0x306082);
    const Rgb text = second ? rgb(0x99e550) : rgb(0x5fcde4);
    fill_rect(k, 7, 6, 18, 11, back);
    for (int line = 0; line < 4; ++line) {
        // The bool serves as row index, 0 or 1. The longest line, 15 from x = 9, ends at 23, just
        // inside the screen's last column, 24.
        const int lengths[2][4] = {{12, 8, 14, 6}, {6, 15, 9, 11}};
        fill_rect(k, 9, 8 + line * 2, lengths[second][line], 1, text);
    }
    fill_rect(k, 7, 6, 18, 1, second ? rgb(0x6abe30) : rgb(0x639bff));
    // On the second console this is a cursor, one pixel past the last line, which ends at 19. On
    // the first it is a bright spot within the top line.
    if (second) fill_rect(k, 21, 14, 2, 1, rgb(0xffffff));
    else fill_rect(k, 16, 8, 2, 1, rgb(0xffffff));
    // keys and a status lamp
    fill_rect(k, 6, 20, 20, 6, rgb(0x595652));
    for (int row = 0; row < 2; ++row) {
        for (int key = 0; key < 6; ++key) {
            k.set(7 + key * 3, 21 + row * 3, rgb(0xcbdbfc));
            k.set(8 + key * 3, 21 + row * 3, rgb(0x9badb7));
        }
    }
    fill_rect(k, 24, 19, 2, 1, second ? rgb(0x99e550) : rgb(0xac3232));
    add_outline(k);
    stamp(c, k, 0, 0);
    return c;
}

}  // namespace assetgen
