// The platform's drawing and presenting costs, side by side in one run: a full map frame
// composed with our blitter, a plain copy of the frame (the floor), a naive per-pixel blitter,
// SDL's own blitter on the same pictures, and presenting at 1x and 2x through the SDL host.
// Registered into kelvora_bench; `kelvora_bench --compose-frames N` only composes N frames (for
// callgrind's instruction count).
#include <benchmark/benchmark.h>

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "bench_support.hpp"

#include "platform/graphics.hpp"
#include "platform/host_headless.hpp"
#include "platform/host_sdl.hpp"
#include "platform/input.hpp"

using namespace platform;
using namespace bench;

namespace {

constexpr int TileCount = 220;
constexpr int SpriteCount = 20;

struct Scene {
    std::vector<Image> tiles;
    std::vector<Image> sprites;
    std::string text;
};

Scene make_scene() {
    Scene scene;
    for (int i = 0; i < 8; ++i) {
        Image tile = create_image(32, 32);
        for (int p = 0; p < 32 * 32; ++p) tile.pixels[p] = 0xFF000000u | (i * 0x1F3A5Bu + p * 2654435761u) % 0xFFFFFF;
        scene.tiles.push_back(tile);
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

void compose_ours(const Scene& scene) {
    clear_screen();
    for (int i = 0; i < TileCount; ++i)
        put_image((i % 20) * 32, (i / 20) * 32, scene.tiles[i % scene.tiles.size()], BlitMode::Copy);
    for (int i = 0; i < SpriteCount; ++i)
        put_image((i * 61) % 620 - 6, (i * 37) % 330 - 6, scene.sprites[i % scene.sprites.size()],
                  BlitMode::Transparent);
    draw_overlay(scene);
}

// The naive blitter: one clipped get and set per pixel.
void reference_blit(int x, int y, const Image& image, bool transparent) {
    for (int j = 0; j < image.height; ++j)
        for (int i = 0; i < image.width; ++i) {
            const Colour pixel = image.pixels[j * image.width + i];
            if (transparent && (pixel & 0xFFFFFF) == 0xFF00FF) continue;
            if (get_pixel(x + i, y + j) != pixel) set_pixel(x + i, y + j, pixel);
        }
}

void compose_reference(const Scene& scene) {
    clear_screen();
    for (int i = 0; i < TileCount; ++i)
        reference_blit((i % 20) * 32, (i / 20) * 32, scene.tiles[i % scene.tiles.size()], false);
    for (int i = 0; i < SpriteCount; ++i)
        reference_blit((i * 61) % 620 - 6, (i * 37) % 330 - 6, scene.sprites[i % scene.sprites.size()], true);
    draw_overlay(scene);
}

struct SdlScene {
    SDL_Surface* screen = nullptr;
    std::vector<SDL_Surface*> tiles, sprites;
};

SDL_Surface* wrap(Image& image) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(image.pixels.data(), image.width, image.height, 32,
                                                        image.width * 4, SDL_PIXELFORMAT_ARGB8888);
    SDL_SetSurfaceBlendMode(s, SDL_BLENDMODE_NONE);
    return s;
}

SdlScene make_sdl_scene(Scene& scene) {
    SdlScene sdl;
    sdl.screen = SDL_CreateRGBSurfaceWithFormatFrom(screen_pixels(), ScreenWidth, ScreenHeight, 32,
                                                    ScreenWidth * 4, SDL_PIXELFORMAT_ARGB8888);
    SDL_SetSurfaceBlendMode(sdl.screen, SDL_BLENDMODE_NONE);
    for (Image& tile : scene.tiles) sdl.tiles.push_back(wrap(tile));
    for (Image& sprite : scene.sprites) {
        SDL_Surface* s = wrap(sprite);
        SDL_SetColorKey(s, SDL_TRUE, 0xFFFF00FF);
        sdl.sprites.push_back(s);
    }
    return sdl;
}

void compose_sdl(const Scene& scene, const SdlScene& sdl) {
    SDL_FillRect(sdl.screen, nullptr, 0xFF000000);
    for (int i = 0; i < TileCount; ++i) {
        SDL_Rect at{(i % 20) * 32, (i / 20) * 32, 32, 32};
        SDL_BlitSurface(sdl.tiles[i % sdl.tiles.size()], nullptr, sdl.screen, &at);
    }
    for (int i = 0; i < SpriteCount; ++i) {
        SDL_Rect at{(i * 61) % 620 - 6, (i * 37) % 330 - 6, 32, 32};
        SDL_BlitSurface(sdl.sprites[i % sdl.sprites.size()], nullptr, sdl.screen, &at);
    }
    draw_overlay(scene);
}

Scene* scene = nullptr;


void BM_ComposeOurs(benchmark::State& state) {
    measure_against_copy(state, [] { compose_ours(*scene); });
}

// The floor on its own, for its time in the table.
void BM_PlainCopy(benchmark::State& state) {
    for (auto _ : state) {
        plain_copy();
        benchmark::ClobberMemory();
    }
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
void BM_OursAgainstReference(benchmark::State& state) {
    measure_speed_up(state, [] { compose_ours(*scene); }, [] { compose_reference(*scene); });
}
void BM_OursAgainstSdl(benchmark::State& state) {
    static SdlScene sdl = make_sdl_scene(*scene);
    measure_speed_up(state, [] { compose_ours(*scene); }, [] { compose_sdl(*scene, sdl); });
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
        for (int i = 0; i < TileCount; ++i)
            put_image((i % 20) * 32, (i / 20) * 32, scene->tiles[i % scene->tiles.size()], BlitMode::Copy);
        benchmark::ClobberMemory();
    }
}
void BM_PartSprites(benchmark::State& state) {
    for (auto _ : state) {
        for (int i = 0; i < SpriteCount; ++i)
            put_image((i * 61) % 620 - 6, (i * 37) % 330 - 6, scene->sprites[i % scene->sprites.size()],
                      BlitMode::Transparent);
        benchmark::ClobberMemory();
    }
}
void BM_PartOverlay(benchmark::State& state) {
    for (auto _ : state) {
        draw_overlay(*scene);
        benchmark::ClobberMemory();
    }
}
// Presenting a frame in the window at a scale. A present sends only the rows that changed:
// with `changing` every row of every frame differs from the last (one pixel a row, the worst
// case); without, the same frame is shown again (a screen waiting for the player).
void present_frames(benchmark::State& state, bool changing) {
    if (!use_window()) {
        state.SkipWithError("no display: presenting not measured");
        return;
    }
    const int scale = int(state.range(0));
    SDL_Window* window = SDL_GetWindowFromID(sdl_window_id());
    SDL_SetWindowSize(window, ScreenWidth * scale, ScreenHeight * scale);
    for (int i = 0; i < 20; ++i) sleep_ms(5, SleepKind::Hard);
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
    repeat(benchmark::RegisterBenchmark(names::ComposeOurs, BM_ComposeOurs));
    repeat(benchmark::RegisterBenchmark(names::ComposeReference, BM_ComposeReference));
    repeat(benchmark::RegisterBenchmark(names::ComposeSdl, BM_ComposeSdlBlit));
    repeat(benchmark::RegisterBenchmark(names::OursAgainstReference, BM_OursAgainstReference));
    repeat(benchmark::RegisterBenchmark(names::OursAgainstSdl, BM_OursAgainstSdl));
    repeat(benchmark::RegisterBenchmark("part/clear", BM_PartClear));
    repeat(benchmark::RegisterBenchmark("part/tiles", BM_PartTiles));
    repeat(benchmark::RegisterBenchmark("part/sprites", BM_PartSprites));
    repeat(benchmark::RegisterBenchmark("part/overlay", BM_PartOverlay));
}

// Last of all: it opens the window and leaves the SDL host installed.
void register_present_benchmarks() {
    repeat(benchmark::RegisterBenchmark("present", BM_Present)->Arg(1)->Arg(2));
    repeat(benchmark::RegisterBenchmark("present_unchanged", BM_PresentUnchanged)->Arg(1)->Arg(2));
}

}  // namespace bench
