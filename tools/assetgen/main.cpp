// assetgen ASSETS OUT DOCS [ICONS]: writes the game's whole data tree into OUT, the art sheet into
// DOCS and the desktop icons into ICONS.
#include <cstdio>

#include "assetgen.hpp"

int main(int argc, char** argv) {
    if (argc != 4 && argc != 5) {
        std::fprintf(stderr, "usage: assetgen ASSETS_DIR PROGRAM_DIR DOCS_DIR [ICONS_DIR]\n");
        return 2;
    }
    const assetgen::fs::path assets = argv[1];
    const assetgen::fs::path out = argv[2];
    const assetgen::fs::path docs = argv[3];
    bool ok = assetgen::make_pictures(assets, out);
    ok = assetgen::make_font(assets, out) && ok;
    ok = assetgen::make_sounds(assets, out) && ok;
    ok = assetgen::make_music(assets, out) && ok;
    ok = assetgen::make_soundfont(out) && ok;
    ok = assetgen::make_level(assets, out) && ok;
    ok = assetgen::make_window_icon(assets, out) && ok;
    ok = ok && assetgen::make_contact_sheet(out, docs);
    if (argc == 5) ok = assetgen::make_icons(assets, argv[4]) && ok;
    return ok ? 0 : 1;
}
