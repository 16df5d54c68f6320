// The platform's drawing and presenting costs, side by side in one run: a full map frame
// composed with our blitter, a plain copy of the frame (the floor), a naive per-pixel blitter,
// SDL's own blitter on the same pictures, and presenting at 1x and 2x through the SDL host.
// Registered into kelvora_bench; `kelvora_bench --compose-frames N` only composes N frames (for
// callgrind's instruction count).
#include <benchmark/benchmark.h>

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "bench_support.hpp"

#include "hosts/headless.hpp"
#include "hosts/sdl.hpp"
#include "hosts/sdl_present.hpp"
#include "platform/graphics.hpp"
#include "platform/input.hpp"
#include "world/map_grid.hpp"
#include "world/map_objects.hpp"
#include "world/map_view.hpp"
#include "world/tiles.hpp"

using namespace platform;
using namespace hosts;
using namespace bench;

namespace {

constexpr int SpriteCount = 20;

// One picture drawn at a place, transparent as the game draws every picture of the map.
struct Blit {
    int x, y;
    const Image* picture;
};

// The map frame the game draws: the Ship's view cells, terrain then objects, each picture
// from the game's own data and blitted transparent, as the map view does; then sprites with
// magenta all round a body and the bar's boxes and text.
struct Scene {
    std::vector<Blit> map;
    bool view_hides_what_is_under = false;
    std::vector<Image> sprites;
    std::string text;
};

Scene make_scene() {
    Scene scene;
    world::set_map_area(world::Ship);
    scene.view_hides_what_is_under = world::view_hides_what_is_under(0, 0);
    const world::CellPos origin = world::area_origin(world::Ship);
    for (int r = 0; r < world::ViewRows; ++r)
        for (int c = 0; c < world::ViewColumns; ++c) {
            const world::MapCell* cell = world::cell_at(origin.x + c, origin.y + r);
            if (!cell) continue;
            const int x = c * world::CellPixels, y = r * world::CellPixels;
            const int terrain = world::tile_slot(world::Ship, cell->terrain);
            if (terrain >= 0) scene.map.push_back({x, y, &world::TilePictures[terrain]});
            const int object = world::object_slot(cell->object);
            if (object >= 0 && object < world::TileSlotCount) scene.map.push_back({x, y, &world::TilePictures[object]});
        }
    for (int i = 0; i < 4; ++i) {
        Image sprite = create_image(32, 32);  // magenta all round a body
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x)
                if ((x - 16) * (x - 16) + (y - 16) * (y - 16) < 150 + 20 * i)
                    sprite.pixels[y * 32 + x] = 0xFF208040u + 0x10 * x + 0x1000 * i;
        scene.sprites.push_back(sprite);
    }
    for (int i = 0; i < 200; ++i) scene.text += char('A' + i % 26);
    return scene;
}

int sprite_x(int i) { return (i * 61) % 620 - 6; }
int sprite_y(int i) { return (i * 37) % 330 - 6; }

// Boxes and text are the same code in every variant; only the pictures' blitter changes.
void draw_overlay(const Scene& scene) {
    draw_line(0, 352, 639, 479, 0xFF000000, LineShape::FilledBox);
    for (int i = 0; i < 6; ++i) {
        draw_line(8 + i * 104, 360, 104 + i * 104, 400, 0xFF00C8FF, LineShape::FilledBox);
        draw_line(8 + i * 104, 360, 104 + i * 104, 400, 0xFFFF0000, LineShape::Box);
    }
    for (int line = 0; line < 5; ++line)
        draw_text(0, 404 + line * 15, std::string_view(scene.text).substr(line * 40, 40), 0xFFFFFFFF);
}

// Ours is the game's own map drawing (world::draw_map, the cells drawn row of pixels by row of
// pixels), with the console's blink held still so that every frame is this one; under a view that
// hides what is under it only the rows below the map are cleared. The other two clear the whole
// frame and blit the same pictures one at a time, as a plain drawer does.
void compose_ours(const Scene& scene) {
    if (scene.view_hides_what_is_under)
        draw_line(0, world::ViewRows * world::CellPixels, ScreenWidth - 1, ScreenHeight - 1, 0xFF000000,
                  LineShape::FilledBox);
    else clear_screen();
    world::ConsoleBlink = 0;
    world::MapFrameCounter = 1;
    world::draw_map(0, 0);
    for (int i = 0; i < SpriteCount; ++i)
        put_image(sprite_x(i), sprite_y(i), scene.sprites[i % scene.sprites.size()], BlitMode::Transparent);
    draw_overlay(scene);
}

// A plain keyed blitter, as one writes it first: clipped once, then every pixel tested for the
// key and written, inline.
void reference_blit(int x, int y, const Image& image) {
    const int i1 = std::max(0, -x), j1 = std::max(0, -y);
    const int i2 = std::min(image.width, ScreenWidth - x), j2 = std::min(image.height, ScreenHeight - y);
    std::uint32_t* screen = screen_pixels();
    for (int j = j1; j < j2; ++j) {
        const std::uint32_t* src = &image.pixels[std::size_t(j) * image.width];
        std::uint32_t* dst = screen + std::size_t(y + j) * ScreenWidth + x;
        for (int i = i1; i < i2; ++i)
            if ((src[i] & 0xFFFFFF) != 0xFF00FF) dst[i] = src[i];
    }
}

void compose_reference(const Scene& scene) {
    clear_screen();
    for (const Blit& b : scene.map) reference_blit(b.x, b.y, *b.picture);
    for (int i = 0; i < SpriteCount; ++i)
        reference_blit(sprite_x(i), sprite_y(i), scene.sprites[i % scene.sprites.size()]);
    draw_overlay(scene);
}

// SDL's blitter on the same pictures, each with the game's magenta as its colour key.
struct SdlScene {
    SDL_Surface* screen = nullptr;
    std::vector<std::pair<SDL_Rect, SDL_Surface*>> map;
    std::vector<SDL_Surface*> sprites;
};

SDL_Surface* wrap(const Image& image) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint32_t*>(image.pixels.data()), image.width,
                                                        image.height, 32, image.width * 4, SDL_PIXELFORMAT_ARGB8888);
    SDL_SetSurfaceBlendMode(s, SDL_BLENDMODE_NONE);
    SDL_SetColorKey(s, SDL_TRUE, 0xFFFF00FF);
    return s;
}

SdlScene make_sdl_scene(const Scene& scene) {
    SdlScene sdl;
    sdl.screen = SDL_CreateRGBSurfaceWithFormatFrom(screen_pixels(), ScreenWidth, ScreenHeight, 32, ScreenWidth * 4,
                                                    SDL_PIXELFORMAT_ARGB8888);
    SDL_SetSurfaceBlendMode(sdl.screen, SDL_BLENDMODE_NONE);
    for (const Blit& b : scene.map)
        sdl.map.push_back({SDL_Rect{b.x, b.y, b.picture->width, b.picture->height}, wrap(*b.picture)});
    for (const Image& sprite : scene.sprites) sdl.sprites.push_back(wrap(sprite));
    return sdl;
}

void compose_sdl(const Scene& scene, const SdlScene& sdl) {
    SDL_FillRect(sdl.screen, nullptr, 0xFF000000);
    for (auto [at, surface] : sdl.map) SDL_BlitSurface(surface, nullptr, sdl.screen, &at);
    for (int i = 0; i < SpriteCount; ++i) {
        SDL_Rect at{sprite_x(i), sprite_y(i), 32, 32};
        SDL_BlitSurface(sdl.sprites[i % sdl.sprites.size()], nullptr, sdl.screen, &at);
    }
    draw_overlay(scene);
}

Scene* scene = nullptr;

template <Cache cache>
void BM_ComposeOurs(benchmark::State& state) {
    measure_against_copy<cache>(state, [] { compose_ours(*scene); });
}

// The floor on its own, for its time in the table.
void BM_PlainCopy(benchmark::State& state) {
    for (auto _ : state) {
        plain_copy();
        benchmark::ClobberMemory();
    }
}

// The plain blitter against the copy too: cold, both are held up by memory, and a drawer that
// writes every pixel of the frame cannot be more than this many times faster than it.
void BM_ComposeReferenceCold(benchmark::State& state) {
    measure_against_copy<Cache::Cold>(state, [] { compose_reference(*scene); });
}

void BM_ComposeReference(benchmark::State& state) {
    for (auto _ : state) {
        compose_reference(*scene);
        benchmark::DoNotOptimize(screen_pixels()[1000]);
    }
}

void BM_ComposeSdlBlit(benchmark::State& state) {
    static SdlScene sdl = make_sdl_scene(*scene);
    for (auto _ : state) {
        compose_sdl(*scene, sdl);
        benchmark::DoNotOptimize(screen_pixels()[1000]);
    }
}

// Ours and each other blitter in turn within one iteration, for speed-ups that hold under load.
template <Cache cache>
void BM_OursAgainstReference(benchmark::State& state) {
    measure_speed_up<cache>(
        state, [] { compose_ours(*scene); }, [] { compose_reference(*scene); });
}
template <Cache cache>
void BM_OursAgainstSdl(benchmark::State& state) {
    static SdlScene sdl = make_sdl_scene(*scene);
    measure_speed_up<cache>(
        state, [] { compose_ours(*scene); }, [] { compose_sdl(*scene, sdl); });
}

// The frame's parts on their own, to see where the time goes.
void BM_PartClear(benchmark::State& state) {
    for (auto _ : state) {
        clear_screen();
        benchmark::ClobberMemory();
    }
}
void BM_PartTiles(benchmark::State& state) {
    for (auto _ : state) {
        world::ConsoleBlink = 0;
        world::MapFrameCounter = 1;
        world::draw_map(0, 0);
        benchmark::ClobberMemory();
    }
}
void BM_PartSprites(benchmark::State& state) {
    for (auto _ : state) {
        for (int i = 0; i < SpriteCount; ++i)
            put_image(sprite_x(i), sprite_y(i), scene->sprites[i % scene->sprites.size()], BlitMode::Transparent);
        benchmark::ClobberMemory();
    }
}
void BM_PartOverlay(benchmark::State& state) {
    for (auto _ : state) {
        draw_overlay(*scene);
        benchmark::ClobberMemory();
    }
}
// The window opened and sized for the benchmark's scale; false (the benchmark skipped) without
// a display.
bool window_at(benchmark::State& state, int scale) {
    if (!use_window()) {
        state.SkipWithError("no display: presenting not measured");
        return false;
    }
    SDL_Window* window = SDL_GetWindowFromID(sdl_window_id());
    SDL_SetWindowSize(window, ScreenWidth * scale, ScreenHeight * scale);
    for (int i = 0; i < 20; ++i) sleep_ms(5, SleepKind::Hard);
    return true;
}

// Presenting a frame in the window at a scale. A present sends only the rows that changed:
// with `changing` every row of every frame differs from the last (one pixel a row, the worst
// case); without, the same frame is shown again (a screen waiting for the player).
void present_frames(benchmark::State& state, bool changing) {
    const int scale = int(state.range(0));
    if (!window_at(state, scale)) return;
    compose_ours(*scene);
    if (sdl_window_scale() != scale) {
        lock_screen();
        unlock_screen();
    }
    std::uint32_t* pixels = screen_pixels();
    int column = 0;
    const long before = allocation_count();
    for (auto _ : state) {
        if (changing) {
            for (int y = 0; y < ScreenHeight; ++y) pixels[y * ScreenWidth + column] ^= 0x00010101;
            column = (column + 1) % ScreenWidth;
        }
        lock_screen();
        unlock_screen();
    }
    count_allocations(state, before);
    state.counters["scale"] = sdl_window_scale();
}

void BM_Present(benchmark::State& state) { present_frames(state, true); }
void BM_PresentUnchanged(benchmark::State& state) { present_frames(state, false); }

// Presenting the frames the game shows while it waits for the player, each drawn as the game
// draws it and only its present timed: the title menu with its stars moving, and the Arctic's
// snow falling over a turn in Scan mode. "sent" is the share of the window's frame sent.
void present_animation(benchmark::State& state, void (*draw)()) {
    const int scale = int(state.range(0));
    if (!window_at(state, scale)) return;
    using Clock = std::chrono::steady_clock;
    Clock::duration presents{};
    double sent = 0;
    for (auto _ : state) {
        lock_screen();
        draw();
        const auto start = Clock::now();
        unlock_screen();
        presents += Clock::now() - start;
        const sdl_present::Sent last = sdl_present::last_sent();
        sent += double(last.pixels) / (double(ScreenWidth * scale) * ScreenHeight * scale);
    }
    const double iterations = double(std::max<benchmark::IterationCount>(1, state.iterations()));
    state.counters["frame_ns"] = double(std::chrono::nanoseconds(presents).count()) / iterations;
    state.counters["sent"] = sent / iterations;
    state.counters["scale"] = sdl_window_scale();
}

void BM_PresentTitle(benchmark::State& state) { present_animation(state, draw_title_frame); }
void BM_PresentArcticSnow(benchmark::State& state) { present_animation(state, draw_arctic_scan_frame); }

}  // namespace

namespace bench {

void compose_frames(int frames) {
    Scene local = make_scene();
    for (int i = 0; i < frames; ++i) compose_ours(local);
}

void register_platform_benchmarks() {
    static Scene local = make_scene();
    scene = &local;
    repeat(benchmark::RegisterBenchmark(names::PlainCopy, BM_PlainCopy));
    repeat(benchmark::RegisterBenchmark(names::ComposeOurs, BM_ComposeOurs<Cache::Hot>));
    repeat(benchmark::RegisterBenchmark(cold(names::ComposeOurs).c_str(), BM_ComposeOurs<Cache::Cold>));
    repeat(benchmark::RegisterBenchmark(names::ComposeReference, BM_ComposeReference));
    repeat(benchmark::RegisterBenchmark(cold(names::ComposeReference).c_str(), BM_ComposeReferenceCold));
    repeat(benchmark::RegisterBenchmark(names::ComposeSdl, BM_ComposeSdlBlit));
    repeat(benchmark::RegisterBenchmark(names::OursAgainstReference, BM_OursAgainstReference<Cache::Hot>));
    repeat(
        benchmark::RegisterBenchmark(cold(names::OursAgainstReference).c_str(), BM_OursAgainstReference<Cache::Cold>));
    repeat(benchmark::RegisterBenchmark(names::OursAgainstSdl, BM_OursAgainstSdl<Cache::Hot>));
    repeat(benchmark::RegisterBenchmark(cold(names::OursAgainstSdl).c_str(), BM_OursAgainstSdl<Cache::Cold>));
    repeat(benchmark::RegisterBenchmark("part/clear", BM_PartClear));
    repeat(benchmark::RegisterBenchmark("part/tiles", BM_PartTiles));
    repeat(benchmark::RegisterBenchmark("part/sprites", BM_PartSprites));
    repeat(benchmark::RegisterBenchmark("part/overlay", BM_PartOverlay));
}

// Last of all: it opens the window and leaves the SDL host installed.
void register_present_benchmarks() {
    repeat(benchmark::RegisterBenchmark("present", BM_Present)->Arg(1)->Arg(2));
    repeat(benchmark::RegisterBenchmark("present_unchanged", BM_PresentUnchanged)->Arg(1)->Arg(2));
    repeat(benchmark::RegisterBenchmark("present_title", BM_PresentTitle)->Arg(2));
    repeat(benchmark::RegisterBenchmark("present_arctic_snow", BM_PresentArcticSnow)->Arg(2));
}

}  // namespace bench
