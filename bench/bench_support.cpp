// The benchmarks' shared ground: counting allocations, starting the game once, switching hosts.
#include "bench_support.hpp"

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

#include "game/game_cycle.hpp"
#include "game/startup.hpp"
#include "platform/graphics.hpp"
#include "platform/host.hpp"
#include "platform/host_headless.hpp"
#include "platform/host_sdl.hpp"
#include "platform/input.hpp"

// Every allocation counts: the frame loop must make none.
static std::atomic<long> allocations{0};
void* operator new(std::size_t size) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace bench {
namespace {

enum class InUse { None, Headless, HeadlessUnshown, Window };
InUse in_use = InUse::None;
bool window_failed = false;

}  // namespace

long allocation_count() { return allocations.load(std::memory_order_relaxed); }

void count_allocations(benchmark::State& state, long before) {
    const double frames = double(std::max<benchmark::IterationCount>(1, state.iterations()));
    state.counters["allocs_per_frame"] = double(allocation_count() - before) / frames;
}

void plain_copy() {
    static std::vector<std::uint32_t> source(platform::ScreenWidth * platform::ScreenHeight, 0xFF123456);
    std::memcpy(platform::screen_pixels(), source.data(), source.size() * 4);
}

void use_headless() {
    if (in_use == InUse::Headless) return;
    platform::headless_host::state().folder = KELVORA_PROGRAM_DIR;
    platform::headless_host::install(1);
    platform::headless_host::state().frame_budget = 1 << 30;
    in_use = InUse::Headless;
}

void use_headless_unshown() {
    if (in_use == InUse::HeadlessUnshown) return;
    use_headless();
    platform::Host host = platform::current_host();
    host.present = [](const std::uint32_t*) {};
    platform::install_host(host);
    in_use = InUse::HeadlessUnshown;
}

void start_game_once() {
    static bool started = false;
    if (started) return;
    started = true;
    use_headless();
    game::start_up();
    game::new_game();
}

bool use_window() {
    if (in_use == InUse::Window) return true;
    if (window_failed || !std::getenv("DISPLAY")) return false;
    platform::install_sdl_host();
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
