// The benchmarks' shared ground: counting allocations, starting the game once, switching hosts.
#include "bench_support.hpp"

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <new>
#include <thread>
#include <vector>
#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

#include "actors/enemies.hpp"
#include "actors/player.hpp"
#include "ui/bitmap_font.hpp"
#include "ui/title.hpp"
#include "world/map_view.hpp"
#include "world/tiles.hpp"

#include "game/game_cycle.hpp"
#include "game/startup.hpp"
#include "hosts/headless.hpp"
#include "hosts/sdl.hpp"
#include "platform/graphics.hpp"
#include "platform/host.hpp"
#include "platform/input.hpp"

// Every allocation counts: the frame loop must make none.
static std::atomic<long> allocations{0};
// The standard library's default new[] calls this form, so arrays and std::vector storage are
// counted too, while a direct malloc is not. Relaxed order is enough because the number alone is
// read and guards no other data. A size of 0 asks for one byte, since malloc(0) may return null
// and would then be thrown as a failure.
void* operator new(std::size_t size) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
// Both forms hand back what malloc gave above, so replace or remove them together with operator
// new.
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace bench {
namespace {

// The host last installed through the use_ functions, which return early on it; a host installed
// by any other route goes unnoticed here.
enum class InUse { None, Headless, HeadlessUnshown, Window };
InUse in_use = InUse::None;
// Set when the window cannot be opened and not cleared again, so later calls give up at once.
bool window_failed = false;

}  // namespace

long allocation_count() { return allocations.load(std::memory_order_relaxed); }

void count_allocations(benchmark::State& state, long before) {
    // At least 1, so a run without iterations does not divide by zero.
    const double frames = double(std::max<benchmark::IterationCount>(1, state.iterations()));
    state.counters["allocs_per_frame"] = double(allocation_count() - before) / frames;
}

namespace {
std::vector<std::uint32_t>& copy_source() {
    static std::vector<std::uint32_t> source(platform::ScreenWidth * platform::ScreenHeight, 0xFF123456);
    return source;
}

// Steps by 64 bytes, the usual x86 cache line. On other processors it does nothing, and a cold run
// differs from a hot one by the sleep alone.
void flush(const void* at, std::size_t bytes) {
#if defined(__x86_64__) || defined(__i386__)
    const auto* p = static_cast<const char*>(at);
    for (std::size_t i = 0; i < bytes; i += 64) _mm_clflush(p + i);
#else
    (void)at;
    (void)bytes;
#endif
}
template <class Pictures>
void flush_pictures(const Pictures& pictures) {
    for (const platform::Image& picture : pictures) flush(picture.pixels.data(), picture.pixels.size() * 4);
}
}  // namespace

void plain_copy() { std::memcpy(platform::screen_pixels(), copy_source().data(), copy_source().size() * 4); }

void flush_caches() {
    flush(platform::screen_pixels(), std::size_t(platform::ScreenWidth) * platform::ScreenHeight * 4);
    flush(copy_source().data(), copy_source().size() * 4);
    flush_pictures(world::TilePictures);
    flush_pictures(game::Pictures);
    flush_pictures(actors::EnemyPictures);
    flush_pictures(actors::PlayerPictures);
    const platform::Image* others[] = {&ui::FontImage, &world::FlakePicture, &ui::StoryPictures.logo};
    for (const platform::Image* picture : others) flush(picture->pixels.data(), picture->pixels.size() * 4);
#if defined(__x86_64__) || defined(__i386__)
    // Waits until the flushes above are complete, so none of them runs on into the timed code.
    _mm_mfence();
#endif
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
}

void use_headless() {
    if (in_use == InUse::Headless) return;
    hosts::headless::state().folder = KELVORA_PROGRAM_DIR;
    hosts::headless::install(1);
    hosts::headless::state().frame_budget = 1 << 30;
    in_use = InUse::Headless;
}

void use_headless_unshown() {
    if (in_use == InUse::HeadlessUnshown) return;
    use_headless();
    // Copies the full headless host just installed and replaces its present alone; every other
    // call behaves as before.
    platform::Host host = platform::current_host();
    host.present = [](const std::uint32_t*) {};
    platform::install_host(host);
    in_use = InUse::HeadlessUnshown;
}

void start_game_once() {
    static bool started = false;
    if (started) return;
    // The first call also leaves the headless host in place; later calls leave whichever host is
    // current, so callers choose theirs afterwards.
    started = true;
    use_headless();
    game::start_up();
    game::new_game();
}

bool use_window() {
    if (in_use == InUse::Window) return true;
    if (window_failed || !std::getenv("DISPLAY")) return false;
    hosts::install_sdl_host();
    platform::set_window_title("Kelvora benchmark");
    if (!platform::open_screen()) {
        window_failed = true;
        use_headless();
        return false;
    }
    in_use = InUse::Window;
    return true;
}

}  // namespace bench
