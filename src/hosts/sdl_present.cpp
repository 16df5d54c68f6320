// Showing a frame in the SDL window. A present finds, row by row, the columns that differ from
// what the window shows, writes those scaled into the surface and sends them as a few
// rectangles: a title frame whose stars moved sends a few hundred pixels, not the whole frame.
#include "hosts/sdl_present.hpp"

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/graphics.hpp"

namespace hosts::sdl_present {

using namespace platform;
namespace {

// The surface a frame was last written into, and where: any change means writing all of it.
struct Shown {
    SDL_Surface* surface = nullptr;
    int width = 0, height = 0, scale = 0, offset_x = 0, offset_y = 0;
    bool operator==(const Shown&) const = default;
};

// The surface being written, and where the frame goes in it.
struct Target {
    SDL_Surface* surface = nullptr;
    std::uint8_t* base = nullptr;
    int pitch = 0;
    int bytes_per_pixel = 0;
    Layout layout;
    int columns = 0;  // frame columns and rows that fit in the surface
    int rows = 0;
    bool direct = false;  // the surface's pixels are the frame's own format, four bytes each
};

// A part of the frame sent to the display: columns x1..x2-1 of rows y1..y2-1.
struct Area {
    int x1 = 0, x2 = 0, y1 = 0, y2 = 0;
    long size() const { return long(x2 - x1) * (y2 - y1); }
};

// Changed rows' spans joined into areas. A span joins an area it touches or nearly touches on
// its own row or the row above; past the last area it joins the one it grows least.
class Areas {
  public:
    static constexpr int Most = MostRectangles;
    static constexpr int Near = 16;

    void add(int y, int first, int end) {
        if (y != row_) {
            // The areas touched on the row above are the only ones a span of this row can join.
            above_count_ = y == row_ + 1 ? touched_count_ : 0;
            std::copy(touched_, touched_ + above_count_, above_);
            touched_count_ = 0;
            row_ = y;
        }
        // A span near one already on this row (a row's spans come left to right) joins its area.
        for (int i = 0; i < touched_count_; ++i) {
            Area& a = areas_[touched_[i]];
            if (first <= a.x2 + Near && end >= a.x1 - Near) {
                grow(a, y, first, end);
                return;
            }
        }
        for (int i = 0; i < above_count_; ++i) {
            Area& a = areas_[above_[i]];
            if (first <= a.x2 + Near && end >= a.x1 - Near) {
                grow(a, y, first, end);
                touch(above_[i]);
                return;
            }
        }
        if (count_ < Most) {
            areas_[count_] = Area{first, end, y, y + 1};
            touch(count_++);
            return;
        }
        int best = 0;
        long best_growth = -1;
        for (int i = 0; i < count_; ++i) {
            Area grown = areas_[i];
            grow(grown, y, first, end);
            const long growth = grown.size() - areas_[i].size();
            if (best_growth < 0 || growth < best_growth) {
                best_growth = growth;
                best = i;
            }
        }
        grow(areas_[best], y, first, end);
        touch(best);
    }
    int count() const { return count_; }
    const Area& operator[](int i) const { return areas_[i]; }

  private:
    static constexpr int MostSpansInARow = 32;
    static void grow(Area& a, int y, int first, int end) {
        a.x1 = std::min(a.x1, first);
        a.x2 = std::max(a.x2, end);
        a.y1 = std::min(a.y1, y);
        a.y2 = std::max(a.y2, y + 1);
    }
    void touch(int index) {
        if (touched_count_ < MostSpansInARow &&
            std::find(touched_, touched_ + touched_count_, index) == touched_ + touched_count_)
            touched_[touched_count_++] = index;
    }
    Area areas_[Most];
    int count_ = 0;
    int row_ = -2;
    int above_[MostSpansInARow], touched_[MostSpansInARow];
    int above_count_ = 0, touched_count_ = 0;
};

struct State {
    Shown shown;
    bool owed_whole = false;                 // a frame was given and not written
    std::vector<std::uint32_t> shown_frame;  // the frame last shown, kept at scales above 1
    Sent sent;
};
State state;

Target target_for(SDL_Surface* surface) {
    Target t;
    t.surface = surface;
    t.base = static_cast<std::uint8_t*>(surface->pixels);
    t.pitch = surface->pitch;
    t.bytes_per_pixel = surface->format->BytesPerPixel;
    t.layout = layout_for(surface->w, surface->h);
    const int s = t.layout.scale;
    t.columns = std::min(ScreenWidth * s, surface->w) / s;
    t.rows = std::min(ScreenHeight * s, surface->h) / s;
    t.direct = t.bytes_per_pixel == 4 && surface->format->Rmask == 0x00FF0000 && surface->format->Gmask == 0x0000FF00 &&
               surface->format->Bmask == 0x000000FF;
    return t;
}

// The letterbox bars: everything of the surface outside the frame, black.
void clear_bars(const Target& t) {
    const int s = t.layout.scale;
    const int left = t.layout.offset_x, top = t.layout.offset_y;
    const int right = left + t.columns * s, bottom = top + t.rows * s;
    const int w = t.surface->w, h = t.surface->h, bpp = t.bytes_per_pixel;
    if (left == 0 && top == 0 && right >= w && bottom >= h) return;
    for (int y = 0; y < h; ++y) {
        auto* row = t.base + std::size_t(y) * t.pitch;
        if (y < top || y >= bottom) {
            std::memset(row, 0, std::size_t(w) * bpp);
            continue;
        }
        std::memset(row, 0, std::size_t(left) * bpp);
        if (right < w) std::memset(row + std::size_t(right) * bpp, 0, std::size_t(w - right) * bpp);
    }
}

// The first column from `from` on where the rows differ, eight at a time while they agree.
int first_difference(const std::uint32_t* a, const std::uint32_t* b, int from, int end) {
    int x = from;
    for (; x + 8 <= end; x += 8) {
        std::uint32_t differs = 0;
        for (int k = 0; k < 8; ++k) differs |= a[x + k] ^ b[x + k];
        if (differs) break;
    }
    while (x < end && a[x] == b[x]) ++x;
    return x;
}

// One past the last column before `end` where the rows differ; `from` when none does.
int last_difference(const std::uint32_t* a, const std::uint32_t* b, int from, int end) {
    int x = end;
    for (; x - 8 >= from; x -= 8) {
        std::uint32_t differs = 0;
        for (int k = 1; k <= 8; ++k) differs |= a[x - k] ^ b[x - k];
        if (differs) break;
    }
    while (x > from && a[x - 1] == b[x - 1]) --x;
    return x;
}

// Frame row y's columns first..end-1 into the surface, each pixel a scale x scale block.
void write_span(const Target& t, int y, const std::uint32_t* src, int first, int end) {
    const int s = t.layout.scale;
    auto* line = t.base + std::size_t(t.layout.offset_y + y * s) * t.pitch;
    const std::size_t start = std::size_t(t.layout.offset_x + first * s) * t.bytes_per_pixel;
    const std::size_t bytes = std::size_t((end - first) * s) * t.bytes_per_pixel;
    int written_lines = 1;  // lines of the block written so far; the rest copy the first
    if (!t.direct) {
        for (int x = first; x < end; ++x) {
            const std::uint32_t p = src[x];
            const Uint32 mapped = SDL_MapRGB(t.surface->format, (p >> 16) & 255, (p >> 8) & 255, p & 255);
            for (int k = 0; k < s; ++k)
                std::memcpy(line + std::size_t(t.layout.offset_x + x * s + k) * t.bytes_per_pixel, &mapped,
                            t.bytes_per_pixel);
        }
    } else if (s == 1) {
        std::memcpy(line + start, src + first, bytes);
    } else if (s == 2) {
        // Both lines of the block in one pass: the second is not read back from the first.
        auto* __restrict top = reinterpret_cast<std::uint32_t*>(line + start);
        auto* __restrict below = reinterpret_cast<std::uint32_t*>(line + t.pitch + start);
        for (int x = 0; x < end - first; ++x) {
            const std::uint32_t p = src[first + x];
            top[2 * x] = p;
            top[2 * x + 1] = p;
            below[2 * x] = p;
            below[2 * x + 1] = p;
        }
        written_lines = 2;
    } else {
        auto* dst = reinterpret_cast<std::uint32_t*>(line + start);
        for (int x = first; x < end; ++x) {
            const std::uint32_t p = src[x];
            for (int k = 0; k < s; ++k) *dst++ = p;
        }
    }
    for (int k = written_lines; k < s; ++k) std::memcpy(line + std::size_t(k) * t.pitch + start, line + start, bytes);
}

// Every row of the frame written; what the window shows is then the frame.
void write_all(const Target& t, const std::uint32_t* frame, std::uint32_t* copy) {
    for (int y = 0; y < t.rows; ++y) write_span(t, y, frame + y * ScreenWidth, 0, t.columns);
    if (copy)
        for (int y = 0; y < t.rows; ++y)
            std::memcpy(copy + y * ScreenWidth, frame + y * ScreenWidth, std::size_t(t.columns) * 4);
}

// The changed spans of a row: runs of 32-column blocks with a difference, each trimmed to its
// first and last differing column. A block that agrees splits two spans.
template <class Span>
void for_each_changed_span(const std::uint32_t* shown, const std::uint32_t* src, int from, int columns, Span span) {
    constexpr int Block = 32;
    int first_block = -1, end_block = 0;
    auto finish = [&] {
        const int first = first_difference(shown, src, first_block, end_block);
        span(first, last_difference(shown, src, first, end_block));
        first_block = -1;
    };
    for (int b = from; b < columns; b += Block) {
        const int e = std::min(b + Block, columns);
        std::uint32_t differs = 0;
        if (e - b == Block)
            for (int x = 0; x < Block; ++x) differs |= shown[b + x] ^ src[b + x];
        else
            for (int x = b; x < e; ++x) differs |= shown[x] ^ src[x];
        if (differs) {
            if (first_block < 0) first_block = b;
            end_block = e;
        } else if (first_block >= 0) {
            finish();
        }
    }
    if (first_block >= 0) finish();
}

// Each drawn span compared with what is shown (the kept copy, or at 1x the surface's own row),
// its changed parts written and noted. One pass: a span that agrees is only read.
void write_changes(const Target& t, const std::uint32_t* frame, std::uint32_t* copy,
                   const std::vector<DrawnSpan>& drawn, Areas& areas) {
    auto shown_row = [&](int y) {
        return copy ? copy + y * ScreenWidth
                    : reinterpret_cast<std::uint32_t*>(t.base + std::size_t(t.layout.offset_y + y) * t.pitch) +
                          t.layout.offset_x;
    };
    // A few scattered pixels (the title's stars) are each a cache miss on what is shown: asked
    // for a few spans ahead, the misses overlap instead of coming one after another.
    constexpr std::size_t Ahead = 8;
    for (std::size_t i = 0; i < drawn.size(); ++i) {
        if (i + Ahead < drawn.size()) {
            const DrawnSpan& next = drawn[i + Ahead];
            if (next.y < t.rows && next.first < t.columns) __builtin_prefetch(shown_row(next.y) + next.first, 1);
        }
        const DrawnSpan& d = drawn[i];
        const int y = d.y, from = d.first, to = std::min<int>(d.end, t.columns);
        if (y >= t.rows || from >= to) continue;
        const std::uint32_t* src = frame + y * ScreenWidth;
        std::uint32_t* shown = shown_row(y);
        if (std::memcmp(shown + from, src + from, std::size_t(to - from) * 4) == 0) continue;
        for_each_changed_span(shown, src, from, to, [&](int first, int end) {
            if (copy) std::memcpy(shown + first, src + first, std::size_t(end - first) * 4);
            write_span(t, y, src, first, end);
            areas.add(y, first, end);
        });
    }
}

// Every row whole, for a present told nothing of what was drawn.
const std::vector<DrawnSpan>& every_row() {
    static const std::vector<DrawnSpan> rows = [] {
        std::vector<DrawnSpan> all;
        for (int y = 0; y < ScreenHeight; ++y) all.push_back(DrawnSpan{std::int16_t(y), 0, std::int16_t(ScreenWidth)});
        return all;
    }();
    return rows;
}

// The areas in window pixels, to the display.
void send(const Target& t, SDL_Window* window, const Areas& areas) {
    const int s = t.layout.scale;
    SDL_Rect rects[Areas::Most];
    long pixels = 0;
    for (int i = 0; i < areas.count(); ++i) {
        const Area& a = areas[i];
        rects[i] =
            SDL_Rect{t.layout.offset_x + a.x1 * s, t.layout.offset_y + a.y1 * s, (a.x2 - a.x1) * s, (a.y2 - a.y1) * s};
        pixels += long(rects[i].w) * rects[i].h;
    }
    if (areas.count() > 0) SDL_UpdateWindowSurfaceRects(window, rects, areas.count());
    state.sent = Sent{areas.count(), pixels, false};
}

}  // namespace

Layout layout_for(int width, int height) {
    Layout l;
    l.scale = std::max(1, std::min(width / ScreenWidth, height / ScreenHeight));
    l.offset_x = std::max(0, (width - ScreenWidth * l.scale) / 2);
    l.offset_y = std::max(0, (height - ScreenHeight * l.scale) / 2);
    return l;
}

void frame_skipped() { state.owed_whole = true; }

Layout present_frame(SDL_Window* window, const std::uint32_t* frame, bool whole,
                     const std::vector<DrawnSpan>* drawn) {
    SDL_Surface* surface = SDL_GetWindowSurface(window);
    if (!surface) {
        state.owed_whole = true;
        return state.shown.surface ? Layout{state.shown.scale, state.shown.offset_x, state.shown.offset_y} : Layout{};
    }
    whole = whole || state.owed_whole;
    state.owed_whole = false;
    if (SDL_MUSTLOCK(surface)) SDL_LockSurface(surface);
    const Target t = target_for(surface);
    const Shown now{surface, surface->w, surface->h, t.layout.scale, t.layout.offset_x, t.layout.offset_y};
    whole = whole || !t.direct || !(now == state.shown);
    state.shown = now;
    // At 1x the surface's rows are the frame's own and are compared where they are. At larger
    // scales the frame last shown is kept: reading every scale-th pixel of the surface back is slow.
    std::uint32_t* copy = nullptr;
    if (t.direct && t.layout.scale > 1) {
        if (state.shown_frame.empty()) {
            state.shown_frame.assign(std::size_t(ScreenWidth) * ScreenHeight, 0);
            whole = true;
        }
        copy = state.shown_frame.data();
    }
    Areas areas;
    if (whole) {
        clear_bars(t);
        write_all(t, frame, copy);
    } else {
        write_changes(t, frame, copy, drawn ? *drawn : every_row(), areas);
    }
    if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
    if (whole) {
        SDL_UpdateWindowSurface(window);
        state.sent = Sent{1, long(surface->w) * surface->h, true};
    } else {
        send(t, window, areas);
    }
    return t.layout;
}

Sent last_sent() { return state.sent; }

}  // namespace hosts::sdl_present
