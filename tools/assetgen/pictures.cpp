// Writes every picture of the game under gfx/: terrain tiles drawn by code, sprites read from the
// rows files in assets/art/, arrows, cursors, story pictures and the logo.
#include <cstdio>
#include <functional>
#include <string>

#include "art_canvas.hpp"
#include "art_sprites.hpp"
#include "art_terrain.hpp"
#include "assetgen.hpp"
#include "bmp_writer.hpp"

namespace assetgen {
namespace {

// Draws or loads pictures one at a time and saves each as a BMP, after checking that its pixels
// use only palette colours or Magenta. One table pairs output names with functions that return a
// finished canvas; a second pairs them with text sources that are loaded into a canvas first. Both
// paths end in the same check and write, so a stray colour is reported before the file is written.
// The logo is drawn last because it also depends on a font being found. A failed picture does not
// stop the rest, but it makes the final result false.
bool write(const fs::path& out, const std::string& name, const Canvas& c) {
    for (Rgb p : c.pixels) {
        if (p != Magenta && !in_palette(p)) {
            std::fprintf(stderr, "assetgen: %s holds a colour outside the palette\n", name.c_str());
            return false;
        }
    }
    if (!write_bmp32(out / name, c.width, c.height, c.pixels)) {
        std::fprintf(stderr, "assetgen: cannot write %s\n", (out / name).string().c_str());
        return false;
    }
    return true;
}

// A source that fails to load leaves its output untouched, because && then skips the write.
bool from_rows(const fs::path& art, const fs::path& out, const std::string& source, const std::string& name) {
    Canvas c;
    return load_rows(art / (source + ".txt"), c) && write(out, name, c);
}

}  // namespace

// Returns true only when each picture and the logo were written; after a false result, some of the
// files may still be new.
bool make_pictures(const fs::path& assets, const fs::path& out) {
    const fs::path art = assets / "art";
    bool ok = true;
    const struct {
        const char* name;
        // The common signature takes no arguments, so plain tile functions go in by name, while
        // those needing arguments are wrapped in lambdas that fix them.
        std::function<Canvas()> draw;
    } coded[] = {
        {"gfx/forest/grass.bmp", grass_tile},
        {"gfx/forest/tree.bmp", tree_tile},
        {"gfx/forest/barrier.bmp", forest_barrier_tile},
        {"gfx/forest/beacon_off.bmp",
         [] {
             // The off and on entries pass the same ground tile and colours and differ only in the
             // last argument. Change both together, or the beacon's surroundings will change with
             // its state.
             return beacon_tile(grass_tile(), {rgb(0x847e87), rgb(0x595652)}, false);
         }},
        {"gfx/forest/beacon_on.bmp",
         [] {
             return beacon_tile(grass_tile(), {rgb(0x847e87), rgb(0x595652)}, true);
         }},
        {"gfx/ship/floor.bmp", ship_floor_tile},
        {"gfx/ship/wall.bmp", ship_wall_tile},
        {"gfx/ship/barrier.bmp", ship_barrier_tile},
        {"gfx/ship/console.bmp", [] { return console_tile(false); }},
        {"gfx/ship/console2.bmp", [] { return console_tile(true); }},
        {"gfx/lava/path.bmp", lava_path_tile},
        {"gfx/lava/wall.bmp", lava_wall_tile},
        {"gfx/lava/lava.bmp", lava_tile},
        {"gfx/lava/beacon_off.bmp",
         [] {
             return beacon_tile(lava_path_tile(), {rgb(0x696a6a), rgb(0x45283c)}, false);
         }},
        {"gfx/lava/beacon_on.bmp",
         [] {
             return beacon_tile(lava_path_tile(), {rgb(0x696a6a), rgb(0x45283c)}, true);
         }},
        {"gfx/ice/path.bmp", ice_path_tile},
        {"gfx/ice/wall.bmp", ice_wall_tile},
        {"gfx/ice/barrier.bmp", ice_barrier_tile},
        {"gfx/ice/beacon_off.bmp",
         [] {
             return beacon_tile(ice_path_tile(), {rgb(0x9badb7), rgb(0x5b6ee1)}, false);
         }},
        {"gfx/ice/beacon_on.bmp",
         [] {
             return beacon_tile(ice_path_tile(), {rgb(0x9badb7), rgb(0x5b6ee1)}, true);
         }},
        {"gfx/arrows/up.bmp", [] { return arrow_sprite(90, false); }},
        {"gfx/arrows/down.bmp", [] { return arrow_sprite(270, false); }},
        {"gfx/arrows/left.bmp", [] { return arrow_sprite(180, false); }},
        {"gfx/arrows/right.bmp", [] { return arrow_sprite(0, false); }},
        {"gfx/arrows/diag.bmp", [] { return arrow_sprite(135, true); }},
        {"gfx/arrows/diag2.bmp", [] { return arrow_sprite(45, true); }},
        {"gfx/cursors/outline.bmp", outline_cursor},
        {"gfx/outline.bmp", outline_cursor},
        {"gfx/cursors/target.bmp", target_cursor},
        {"gfx/intro/grass.bmp", story_grass},
        {"gfx/intro/tree.bmp", [] { return tree_sprite(31); }},
    };
    // The write stands before && ok on purpose: the other way round, the first failure would
    // short-circuit all later pictures and hide their errors.
    for (const auto& picture : coded) ok = write(out, picture.name, picture.draw()) && ok;

    // The source is a bare name, to which from_rows adds the art folder and the .txt ending; the
    // name is relative to the output folder.
    const struct {
        const char* source;
        const char* name;
    } drawn[] = {
        {"player", "gfx/player/player.bmp"}, {"player2", "gfx/player/player2.bmp"},
        {"jelly", "gfx/enemy/jelly.bmp"},    {"jelly2", "gfx/enemy/jelly2.bmp"},
        {"spider", "gfx/enemy/spider.bmp"},  {"spider2", "gfx/enemy/spider2.bmp"},
        {"elite", "gfx/enemy/elite.bmp"},    {"elite2", "gfx/enemy/elite2.bmp"},
        {"male", "gfx/npc/male.bmp"},        {"health", "gfx/items/health.bmp"},
        {"move", "gfx/items/move.bmp"},      {"ice", "gfx/items/ice.bmp"},
        {"flake", "gfx/items/flake.bmp"},    {"ship", "gfx/intro/ship.bmp"},
    };
    for (const auto& picture : drawn) ok = from_rows(art, out, picture.source, picture.name) && ok;

    Canvas logo;
    const fs::path bold = liberation_sans(true);
    // The empty path is tested first, so logo_picture runs only when a font file was found.
    if (bold.empty() || !logo_picture(bold, logo)) {
        std::fprintf(stderr, "assetgen: cannot draw the logo: Liberation Sans Bold not found (fonts-liberation2)\n");
        ok = false;
    } else {
        ok = write(out, "gfx/logo.bmp", logo) && ok;
    }
    return ok;
}

}  // namespace assetgen
