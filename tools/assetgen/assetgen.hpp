// The parts of assetgen: each writes its files under the program folder from the sources in assets/.
#pragma once

#include <filesystem>

namespace assetgen {

namespace fs = std::filesystem;

// Every part returns false (after a message on stderr) when a source is missing or broken.
bool make_pictures(const fs::path& assets, const fs::path& out);     // gfx/...
bool make_font(const fs::path& assets, const fs::path& out);         // fonts/arial_16_white.bmp, _letters.bmp
bool make_contact_sheet(const fs::path& out, const fs::path& docs);  // docs/art.png, docs/letters.png
bool make_letters_sheet(const fs::path& out, const fs::path& docs);  // docs/letters.png from both fonts
bool make_sounds(const fs::path& assets, const fs::path& out);       // snd/0.mp3 .. snd/7.mp3
bool make_music(const fs::path& assets, const fs::path& out);        // music/tune.mid
bool make_soundfont(const fs::path& out);                            // music/kelvora.sf2
bool make_level(const fs::path& assets, const fs::path& out);        // map/0.bmp
bool make_icons(const fs::path& assets, const fs::path& icons);      // hicolor/NxN/apps/*.png
bool make_window_icon(const fs::path& assets, const fs::path& out);  // icon.bmp, for the window

}  // namespace assetgen
