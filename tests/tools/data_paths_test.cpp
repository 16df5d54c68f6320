// Every data file the game opens at start-up and for a new game is in the program folder, decodes
// with our BMP reader at the size the game makes its picture, and is real art, not the fill.
#include <dlfcn.h>
#include <fcntl.h>
#include <gtest/gtest.h>

#include <cstdarg>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

#include "actors/enemies.hpp"
#include "actors/player.hpp"
#include "formats/bmp.hpp"
#include "game/game_cycle.hpp"
#include "game/startup.hpp"
#include "platform/sound_effects.hpp"
#include "support/headless.hpp"
#include "ui/bitmap_font.hpp"
#include "world/tiles.hpp"

namespace {

std::set<std::string>& opened() {
    static std::set<std::string> paths;
    return paths;
}
bool recording = false;

}  // namespace

// Every data file the game reads is opened read-only through open (or fopen, for other
// reading): note its name on the way.
extern "C" std::FILE* fopen(const char* path, const char* mode) {
    using Fopen = std::FILE* (*)(const char*, const char*);
    static const Fopen real = reinterpret_cast<Fopen>(dlsym(RTLD_NEXT, "fopen"));
    if (recording && mode && mode[0] == 'r') opened().insert(path);
    return real(path, mode);
}

namespace {
using Open = int (*)(const char*, int, ...);
int note_open(Open real, const char* path, int flags, va_list more) {
    const mode_t mode = (flags & O_CREAT) ? mode_t(va_arg(more, int)) : 0;
    if (recording && (flags & O_ACCMODE) == O_RDONLY) opened().insert(path);
    return real(path, flags, mode);
}
}  // namespace

// open and open64 alike (which one a call reaches depends on how it was built).
#define KELVORA_NOTED_OPEN(name)                                                  \
    extern "C" int name(const char* path, int flags, ...) {                       \
        static const Open real = reinterpret_cast<Open>(dlsym(RTLD_NEXT, #name)); \
        va_list more;                                                             \
        va_start(more, flags);                                                    \
        const int fd = note_open(real, path, flags, more);                        \
        va_end(more);                                                             \
        return fd;                                                                \
    }
KELVORA_NOTED_OPEN(open)
KELVORA_NOTED_OPEN(open64)

namespace {

std::string relative_to_folder(const std::string& path) {
    const std::string folder = headless::program_folder();
    if (path.compare(0, folder.size(), folder) != 0) return path;
    std::string relative = path.substr(folder.size());
    while (!relative.empty() && relative.front() == '/') relative.erase(0, 1);
    return relative;
}

// The size the game creates each picture at; everything else is 32 x 32.
struct Size {
    int width, height;
};
Size created_size(const std::string& relative) {
    struct Special {
        const char* path;
        Size size;
    } specials[] = {
        {"gfx/items/flake.bmp", {8, 8}},          {"gfx/intro/ship.bmp", {128, 64}}, {"gfx/logo.bmp", {300, 100}},
        {"fonts/arial_16_white.bmp", {1073, 24}}, {"map/0.bmp", {64, 32}},
        {"fonts/arial_16_letters.bmp", {ui::LettersImageWidth, ui::LettersImageHeight}},
    };
    for (const auto& s : specials)
        if (relative == s.path) return s.size;
    return {32, 32};
}

TEST(DataPaths, EveryFileTheGameOpensIsThereAndDecodes) {
    headless::reset(1);
    opened().clear();
    recording = true;
    ASSERT_TRUE(game::start_up());
    game::new_game();
    recording = false;

    std::set<std::string> files;
    for (const auto& path : opened()) files.insert(relative_to_folder(path));
    for (const auto& call : headless::sound_calls())
        if ((call.call == "load_sample" || call.call == "load_song") && !call.file.empty())
            files.insert(relative_to_folder(call.file));
    // Start-up loads every picture of the code's own tables, the eight effects and the song; a
    // new game the map.
    auto slashed = [](std::string path) {
        for (char& c : path)
            if (c == '\\') c = '/';
        return path;
    };
    std::vector<std::string> tables = {slashed(ui::FontPath), slashed(ui::LettersPath), slashed(game::SongPath)};
    for (const auto& p : game::PicturePaths) tables.push_back(slashed(p.path));
    for (const auto& p : world::TileFiles) tables.push_back(slashed(p.path));
    for (const auto& p : actors::PlayerPictureFiles) tables.push_back(slashed(p.path));
    for (const auto& k : actors::EnemyKinds) {
        tables.push_back(slashed(k.frame0));
        tables.push_back(slashed(k.frame1));
    }
    for (const auto* p : platform::SoundEffectPaths) tables.push_back(slashed(p));
    for (const auto& path : tables) EXPECT_EQ(files.count(path), 1u) << path;
    for (int n = 0; n < platform::SoundEffectCount; ++n)
        EXPECT_EQ(files.count("snd/" + std::to_string(n) + ".mp3"), 1u) << n;
    EXPECT_EQ(files.count("music/tune.mid"), 1u);
    EXPECT_EQ(files.count("map/0.bmp"), 1u);
    EXPECT_EQ(files.count("gfx/cursors/target.bmp"), 1u);

    for (const auto& relative : files) {
        SCOPED_TRACE(relative);
        const std::filesystem::path path = std::filesystem::path(headless::program_folder()) / relative;
        ASSERT_TRUE(std::filesystem::exists(path));
        EXPECT_GT(std::filesystem::file_size(path), 0u);
        if (path.extension() != ".bmp") continue;
        std::ifstream in(path, std::ios::binary);
        const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
        platform::Image image;
        ASSERT_TRUE(formats::decode_bmp(bytes.data(), bytes.size(), image));
        const Size size = created_size(relative);
        EXPECT_EQ(image.width, size.width);
        EXPECT_EQ(image.height, size.height);
        int fill = 0;
        for (auto pixel : image.pixels) fill += (pixel & 0xFFFFFF) == 0x64FF64;
        EXPECT_LT(fill, int(image.pixels.size())) << "only the light-green fill";
    }
}

}  // namespace
