// Feeds arbitrary bytes to the map loader, both as the map file it opens and through its
// memory entry, and checks that the two agree and that what was loaded fits the grid.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "hosts/headless.hpp"
#include "world/map_grid.hpp"

namespace {

std::string Folder;

void write_map(const std::uint8_t* data, std::size_t size) {
    std::FILE* file = std::fopen((Folder + "map/0.bmp").c_str(), "wb");
    if (file == nullptr) std::abort();
    if (size > 0 && std::fwrite(data, 1, size, file) != size) std::abort();
    std::fclose(file);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    char pattern[] = "/tmp/kelvora_map_fuzz_XXXXXX";
    if (mkdtemp(pattern) == nullptr) std::abort();
    Folder = std::string(pattern) + "/";
    std::filesystem::create_directories(Folder + "map");
    std::atexit([] { std::filesystem::remove_all(Folder); });
    hosts::headless::install(1);
    hosts::headless::state().folder = Folder;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // a refused file pauses one virtual frame: keep the host's frame budget out of the way
    hosts::headless::state().frames = 0;
    world::zero_map_grid();
    world::MapGrid[0][0].terrain = 77;  // a mark a refused file must leave in place

    write_map(data, size);
    world::load_map(0);
    static world::MapGridTable from_file;
    from_file = world::MapGrid;
    const std::int32_t width = world::MapWidth;
    const std::int32_t height = world::MapHeight;
    const std::int32_t civilians = world::CiviliansTotal;

    world::zero_map_grid();
    world::MapGrid[0][0].terrain = 77;
    const bool accepted = world::load_map_from_memory(data, size);

    if (width != world::MapWidth || height != world::MapHeight || civilians != world::CiviliansTotal) std::abort();
    for (int x = 0; x < world::GridColumns; ++x)
        for (int y = 0; y < world::GridRows; ++y) {
            const world::MapCell& a = from_file[x][y];
            const world::MapCell& b = world::MapGrid[x][y];
            if (a.terrain != b.terrain || a.blocked != b.blocked || a.object != b.object) std::abort();
        }
    if (accepted) {
        if (width < 1 || width > world::MaxMapWidth || height < 1 || height > world::MaxMapHeight) std::abort();
        if (civilians > width * height) std::abort();
        for (int x = width; x < world::GridColumns; ++x)
            for (int y = 0; y < world::GridRows; ++y)
                if (world::MapGrid[x][y].terrain != 0 || world::MapGrid[x][y].object != 0) std::abort();
    } else if (world::MapGrid[0][0].terrain != 77 || width != 0 || civilians != 0) {
        std::abort();
    }
    return 0;
}
