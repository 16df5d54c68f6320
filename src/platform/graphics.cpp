// The frame buffer and everything drawn into it: pictures, blits, lines, the built-in font,
// BMP files. The same code runs under every host; only present() differs.
#include "platform/graphics.hpp"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <string>
#include <utility>

#include "formats/bmp.hpp"
#include "formats/data_file.hpp"
#include "formats/file_write.hpp"
#include "formats/font_8x16.hpp"
#include "formats/utf8.hpp"
#include "platform/colours.hpp"
#include "platform/host.hpp"

namespace platform {
namespace {

constexpr int PixelCount = ScreenWidth * ScreenHeight;

struct ScreenState {
    alignas(64) std::array<std::uint32_t, PixelCount> pixels{};
    int lock_depth = 0;
    bool unshown = false;  // drawn into while unlocked, not presented since
    Colour text_foreground = White;
    Colour text_background = Black;
    int cursor_row = 0;
    std::uint64_t drawings = 0;
};
ScreenState screen;
bool (*overlay)() = nullptr;

// What was drawn since the frame was shown, kept two ways: each row's span from its first drawn
// column to its last, and while there are few, the drawings' own boxes (columns x1..x2, rows
// y1..y2, both included), which a frame of a few scattered pixels is far better told by.
struct Drawn {
    std::int16_t first[ScreenHeight];
    std::int16_t end[ScreenHeight];
    struct Box {
        std::int16_t x1, y1, x2, y2;
    };
    static constexpr int MostBoxes = 1024;
    std::array<Box, MostBoxes> boxes;
    int box_count = 0;
    bool too_many_boxes = false;  // the rows' spans alone tell it
    std::vector<DrawnSpan> spans;  // made from the above when a host asks
    bool spans_made = false;
};
Drawn drawn;

void note_box(int x1, int y1, int x2, int y2) {
    drawn.spans_made = false;
    if (drawn.box_count == Drawn::MostBoxes) {
        drawn.too_many_boxes = true;
        return;
    }
    drawn.boxes[std::size_t(drawn.box_count++)] =
        Drawn::Box{std::int16_t(x1), std::int16_t(y1), std::int16_t(x2), std::int16_t(y2)};
}

// Rows y1..y2, columns x1..x2 (both included, already on the screen) were drawn into.
void mark_drawn(int x1, int y1, int x2, int y2) {
    for (int y = y1; y <= y2; ++y) {
        if (drawn.first[y] > x1) drawn.first[y] = std::int16_t(x1);
        if (drawn.end[y] <= x2) drawn.end[y] = std::int16_t(x2 + 1);
    }
    note_box(x1, y1, x2, y2);
}
void mark_all_drawn() {
    mark_drawn(0, 0, ScreenWidth - 1, ScreenHeight - 1);
    drawn.too_many_boxes = true;
}
void mark_nothing_drawn() {
    std::fill(std::begin(drawn.first), std::end(drawn.first), std::int16_t(ScreenWidth));
    std::fill(std::begin(drawn.end), std::end(drawn.end), std::int16_t(0));
    drawn.box_count = 0;
    drawn.too_many_boxes = false;
    drawn.spans_made = false;
}

// The spans of the rows' first and last drawn columns.
void spans_of_rows(std::vector<DrawnSpan>& spans) {
    for (int y = 0; y < ScreenHeight; ++y)
        if (drawn.first[y] < drawn.end[y]) spans.push_back(DrawnSpan{std::int16_t(y), drawn.first[y], drawn.end[y]});
}

// The boxes' rows sorted into rows (by counting), then each row's spans in order, those that
// overlap or touch made one. False when the boxes hold more rows than are worth sorting.
bool spans_of_boxes(std::vector<DrawnSpan>& spans) {
    constexpr int MostRowsOfBoxes = 4 * ScreenHeight;
    static std::array<int, ScreenHeight + 1> row_start;
    static std::array<DrawnSpan, MostRowsOfBoxes> by_row;
    row_start.fill(0);
    int rows = 0;
    for (int i = 0; i < drawn.box_count; ++i) {
        const Drawn::Box& b = drawn.boxes[std::size_t(i)];
        rows += b.y2 - b.y1 + 1;
        if (rows > MostRowsOfBoxes) return false;
        for (int y = b.y1; y <= b.y2; ++y) ++row_start[std::size_t(y) + 1];
    }
    for (int y = 0; y < ScreenHeight; ++y) row_start[std::size_t(y) + 1] += row_start[std::size_t(y)];
    std::array<int, ScreenHeight> placed;
    std::copy(row_start.begin(), row_start.end() - 1, placed.begin());
    for (int i = 0; i < drawn.box_count; ++i) {
        const Drawn::Box& b = drawn.boxes[std::size_t(i)];
        for (int y = b.y1; y <= b.y2; ++y)
            by_row[std::size_t(placed[std::size_t(y)]++)] =
                DrawnSpan{std::int16_t(y), b.x1, std::int16_t(b.x2 + 1)};
    }
    for (int y = 0; y < ScreenHeight; ++y) {
        DrawnSpan* row = by_row.data() + row_start[std::size_t(y)];
        DrawnSpan* row_end = by_row.data() + row_start[std::size_t(y) + 1];
        if (row == row_end) continue;
        // A row holds a few spans: sorting them by insertion is the quickest.
        for (DrawnSpan* s = row + 1; s < row_end; ++s)
            for (DrawnSpan* t = s; t > row && t[-1].first > t->first; --t) std::swap(t[-1], *t);
        DrawnSpan joined = *row;
        for (DrawnSpan* s = row + 1; s < row_end; ++s) {
            if (s->first <= joined.end) {
                joined.end = std::max(joined.end, s->end);
                continue;
            }
            spans.push_back(joined);
            joined = *s;
        }
        spans.push_back(joined);
    }
    return true;
}

// Clipped to the screen first.
void mark_drawn_clipped(long long x1, long long y1, long long x2, long long y2) {
    if (x1 > x2) std::swap(x1, x2);
    if (y1 > y2) std::swap(y1, y2);
    x1 = std::max<long long>(x1, 0);
    y1 = std::max<long long>(y1, 0);
    x2 = std::min<long long>(x2, ScreenWidth - 1);
    y2 = std::min<long long>(y2, ScreenHeight - 1);
    if (x1 <= x2 && y1 <= y2) mark_drawn(int(x1), int(y1), int(x2), int(y2));
}

// Shows the frame; an overlay is drawn over it for this showing only, then the frame and the text
// state are put back as they were.
void present_screen() {
    if (!overlay) {
        current_host().present(screen.pixels.data());
        mark_nothing_drawn();
        return;
    }
    static ScreenState kept;
    kept = screen;
    ++screen.lock_depth;  // the overlay's drawing is not drawing left to show
    const bool again = overlay();
    --screen.lock_depth;
    current_host().present(screen.pixels.data());
    screen = kept;
    // The overlay is taken off the frame again: the next present must show what lies under it.
    mark_all_drawn();
    if (!again) overlay = nullptr;
}

// Drawing outside a lock goes straight to the page: the next wait shows it.
void touched() {
    ++screen.drawings;
    if (screen.lock_depth == 0) screen.unshown = true;
}

constexpr bool is_transparent(std::uint32_t pixel) { return (pixel & 0x00FFFFFF) == 0x00FF00FF; }

// Long fills use the processor's string store where there is one: it writes whole cache lines
// without reading them first, which plain vector stores cannot.
void fill_pixels(std::uint32_t* at, std::size_t count, Colour colour) {
#if defined(__x86_64__) || defined(__i386__)
    if (count >= 256) {
        asm volatile("rep stosl" : "+D"(at), "+c"(count) : "a"(colour) : "memory");
        return;
    }
#endif
    std::fill(at, at + count, colour);
}

void fill_span(std::uint32_t* row, int x1, int x2, Colour colour) {
    fill_pixels(row + x1, std::size_t(x2 - x1 + 1), colour);
}

void draw_clipped_line(int x1, int y1, int x2, int y2, Colour colour) {
    if (y1 == y2) {
        if (y1 < 0 || y1 >= ScreenHeight) return;
        if (x1 > x2) std::swap(x1, x2);
        x1 = std::max(x1, 0);
        x2 = std::min(x2, ScreenWidth - 1);
        if (x1 <= x2) fill_span(&screen.pixels[y1 * ScreenWidth], x1, x2, colour);
        return;
    }
    if (x1 == x2) {
        if (x1 < 0 || x1 >= ScreenWidth) return;
        if (y1 > y2) std::swap(y1, y2);
        y1 = std::max(y1, 0);
        y2 = std::min(y2, ScreenHeight - 1);
        for (int y = y1; y <= y2; ++y) screen.pixels[y * ScreenWidth + x1] = colour;
        return;
    }
    // Bresenham over the whole line, plotting only the points on the screen.
    long long dx = x2 > x1 ? x2 - (long long)x1 : x1 - (long long)x2;
    long long dy = y2 > y1 ? y2 - (long long)y1 : y1 - (long long)y2;
    int sx = x1 < x2 ? 1 : -1;
    int sy = y1 < y2 ? 1 : -1;
    long long err = dx - dy;
    long long x = x1, y = y1;
    for (;;) {
        if (x >= 0 && x < ScreenWidth && y >= 0 && y < ScreenHeight) screen.pixels[y * ScreenWidth + x] = colour;
        if (x == x2 && y == y2) break;
        long long e2 = 2 * err;
        if (e2 > -dy) {
            err -= dy;
            x += sx;
        }
        if (e2 < dx) {
            err += dx;
            y += sy;
        }
    }
}

// Tiles and sprites are 32 pixels wide: at a width known here a row is a handful of vector moves
// instead of a call. Any other width takes the general loop.
constexpr int TileWidth = 32;

template <int FixedWidth>
void copy_rows(std::uint32_t* dst, const std::uint32_t* src, int width, int height, int src_pitch) {
    const std::size_t bytes = std::size_t(FixedWidth ? FixedWidth : width) * sizeof(std::uint32_t);
    for (int row = 0; row < height; ++row) {
        std::memcpy(dst, src, bytes);
        dst += ScreenWidth;
        src += src_pitch;
    }
}

template <int FixedWidth>
void transparent_rows(std::uint32_t* __restrict dst, const std::uint32_t* __restrict src, int width, int height,
                      int src_pitch) {
    const int columns = FixedWidth ? FixedWidth : width;
    for (int row = 0; row < height; ++row) {
        // Reading and writing every destination pixel lets the compiler turn this into a blend.
        for (int i = 0; i < columns; ++i) {
            const std::uint32_t pixel = src[i];
            dst[i] = is_transparent(pixel) ? dst[i] : pixel;
        }
        dst += ScreenWidth;
        src += src_pitch;
    }
}

template <int FixedWidth>
void blit_rows(std::uint32_t* dst, const std::uint32_t* src, int width, int height, int src_pitch, BlitMode mode) {
    if (mode == BlitMode::Copy) copy_rows<FixedWidth>(dst, src, width, height, src_pitch);
    else transparent_rows<FixedWidth>(dst, src, width, height, src_pitch);
}

}  // namespace

void reset_screen_state() {
    mark_all_drawn();
    ++screen.drawings;
    overlay = nullptr;
    screen.pixels.fill(Black);
    screen.lock_depth = 0;
    screen.unshown = false;
    screen.text_foreground = White;
    screen.text_background = Black;
    screen.cursor_row = 0;
}

Image create_image(int width, int height, Colour fill) {
    Image image;
    if (width <= 0 || height <= 0) return image;
    image.width = width;
    image.height = height;
    image.pixels.assign(std::size_t(width) * std::size_t(height), fill);
    return image;
}

namespace {

// Pictures whose files were on their way when loaded, in the order they were loaded.
struct LatePicture {
    Image* image;
    std::string path;
};
std::vector<LatePicture> late_pictures;

void decode_bmp_file(const std::string& file, Image& image);

// Fills in a picture that waits for its file, waiting for the file if it is still coming.
void fill_late_picture(Image& image) {
    for (std::size_t i = 0; i < late_pictures.size(); ++i) {
        if (late_pictures[i].image != &image) continue;
        const std::string file = late_pictures[i].path;
        late_pictures.erase(late_pictures.begin() + std::ptrdiff_t(i));
        image.awaiting = false;
        wait_for_data_file(file);
        decode_bmp_file(file, image);
        return;
    }
    image.awaiting = false;
}

}  // namespace

void take_up_arrived_pictures() {
    for (std::size_t i = 0; i < late_pictures.size();) {
        LatePicture& late = late_pictures[i];
        if (!late.image->awaiting) {  // another picture was put in its place
            late_pictures.erase(late_pictures.begin() + std::ptrdiff_t(i));
            continue;
        }
        if (data_file_coming(late.path)) {
            ++i;
            continue;
        }
        fill_late_picture(*late.image);
    }
}

void load_bmp(std::string_view path, Image& image) {
    const std::string file = program_path(path);
    if (image.awaiting) fill_late_picture(image);  // loads land in the order they were asked for
    // An entry left from a picture once in its place is no longer this picture's.
    std::erase_if(late_pictures, [&](const LatePicture& late) { return late.image == &image; });
    if (data_file_coming(file)) {
        // The pixels are only looked at when the picture is drawn: until then its file may come.
        image.awaiting = true;
        late_pictures.push_back(LatePicture{&image, file});
        return;
    }
    decode_bmp_file(file, image);
}

namespace {

void decode_bmp_file(const std::string& file, Image& image) {
    // A picture may be larger than the place it fills, but not by far: four times its pixels
    // (or the screen's, for a picture with no place yet) is the most it may claim, and the file
    // may hold no more than those pixels at four bytes each plus room for a header and palette.
    const bool placed = image.width > 0 && image.height > 0;
    const int place_width = placed ? image.width : ScreenWidth;
    const int place_height = placed ? image.height : ScreenHeight;
    const std::int64_t most_pixels = 4 * std::int64_t(place_width) * place_height;
    const std::size_t most_bytes = std::size_t(4 * most_pixels) + 65536;
    std::vector<std::uint8_t> data;
    if (formats::read_data_file(file, most_bytes, data) != formats::DataRead::Read) return;
    std::int64_t width = 0, height = 0;
    if (formats::bmp_declared_size(data.data(), data.size(), width, height) && width * height > most_pixels) {
        formats::report_refused_file(file, "claims " + std::to_string(width) + " x " + std::to_string(height) +
                                               " pixels, far more than the picture's place of " +
                                               std::to_string(place_width) + " x " + std::to_string(place_height));
        return;
    }
    formats::decode_bmp(data.data(), data.size(), image, most_pixels);
    image.opaque = !image.pixels.empty() && std::none_of(image.pixels.begin(), image.pixels.end(), is_transparent);
}

}  // namespace

std::vector<std::uint8_t> screen_bmp() { return formats::encode_bmp(ScreenWidth, ScreenHeight, screen.pixels.data()); }

// Written the way every file of the player's is: a whole new file or the old one left whole.
bool save_bmp(std::string_view path) { return formats::replace_file(program_path(path), screen_bmp(), formats::Access::Shared).ok; }

bool image_info(Image& image, ImageInfo& info) {
    if (image.awaiting) fill_late_picture(image);
    info = ImageInfo{};
    image.opaque = false;
    if (image.width <= 0 || image.height <= 0 ||
        image.pixels.size() < std::size_t(image.width) * std::size_t(image.height))
        return false;
    info.width = image.width;
    info.height = image.height;
    info.bytes_per_pixel = 4;
    info.bytes_per_row = image.width * 4;
    info.pixels = image.pixels.data();
    return true;
}

void put_image(int x, int y, const Image& image, BlitMode mode) {
    put_image(x, y, image, SourceRect{0, 0, image.width - 1, image.height - 1}, mode);
}

void put_image(int x, int y, const Image& constant_image, SourceRect source, BlitMode mode) {
    // A picture still waiting for its file is filled in first: the frame never shows its stand-in.
    if (constant_image.awaiting) fill_late_picture(const_cast<Image&>(constant_image));
    const Image& image = constant_image;
    if (image.width <= 0 || image.height <= 0 ||
        image.pixels.size() < std::size_t(image.width) * std::size_t(image.height))
        return;
    if (source.x1 > source.x2) std::swap(source.x1, source.x2);
    if (source.y1 > source.y2) std::swap(source.y1, source.y2);
    // The rectangle is clipped to the image; the part that remains keeps its place at (x, y).
    long long sx1 = source.x1, sy1 = source.y1, sx2 = source.x2, sy2 = source.y2;
    long long dx = x, dy = y;
    if (sx1 < 0) {
        dx -= sx1;
        sx1 = 0;
    }
    if (sy1 < 0) {
        dy -= sy1;
        sy1 = 0;
    }
    sx2 = std::min<long long>(sx2, image.width - 1);
    sy2 = std::min<long long>(sy2, image.height - 1);
    // Then to the screen.
    if (dx < 0) {
        sx1 -= dx;
        dx = 0;
    }
    if (dy < 0) {
        sy1 -= dy;
        dy = 0;
    }
    sx2 = std::min<long long>(sx2, sx1 + (ScreenWidth - 1 - dx));
    sy2 = std::min<long long>(sy2, sy1 + (ScreenHeight - 1 - dy));
    if (sx1 > sx2 || sy1 > sy2) return;
    touched();
    mark_drawn(int(dx), int(dy), int(dx + sx2 - sx1), int(dy + sy2 - sy1));
    const int width = int(sx2 - sx1 + 1);
    const int height = int(sy2 - sy1 + 1);
    std::uint32_t* dst = &screen.pixels[dy * ScreenWidth + dx];
    const std::uint32_t* src = &image.pixels[sy1 * image.width + sx1];
    if (image.opaque) mode = BlitMode::Copy;
    if (width == TileWidth) blit_rows<TileWidth>(dst, src, width, height, image.width, mode);
    else blit_rows<0>(dst, src, width, height, image.width, mode);
}

void draw_line(int x1, int y1, int x2, int y2, Colour colour, LineShape shape) {
    touched();
    mark_drawn_clipped(x1, y1, x2, y2);
    switch (shape) {
        case LineShape::Line: draw_clipped_line(x1, y1, x2, y2, colour); break;
        case LineShape::Box:
            draw_clipped_line(x1, y1, x2, y1, colour);
            draw_clipped_line(x1, y2, x2, y2, colour);
            draw_clipped_line(x1, y1, x1, y2, colour);
            draw_clipped_line(x2, y1, x2, y2, colour);
            break;
        case LineShape::FilledBox: {
            if (x1 > x2) std::swap(x1, x2);
            if (y1 > y2) std::swap(y1, y2);
            x1 = std::max(x1, 0);
            y1 = std::max(y1, 0);
            x2 = std::min(x2, ScreenWidth - 1);
            y2 = std::min(y2, ScreenHeight - 1);
            if (x1 > x2 || y1 > y2) return;
            for (int y = y1; y <= y2; ++y) fill_span(&screen.pixels[y * ScreenWidth], x1, x2, colour);
            break;
        }
    }
}

void set_pixel(int x, int y, Colour colour) {
    if (x < 0 || x >= ScreenWidth || y < 0 || y >= ScreenHeight) return;
    touched();
    mark_drawn(x, y, x, y);
    screen.pixels[y * ScreenWidth + x] = colour;
}

Colour get_pixel(int x, int y) {
    if (x < 0 || x >= ScreenWidth || y < 0 || y >= ScreenHeight) return 0;
    return screen.pixels[y * ScreenWidth + x];
}

void clear_screen() {
    touched();
    mark_all_drawn();
    fill_pixels(screen.pixels.data(), screen.pixels.size(), Black);
}

namespace {

// The glyph of one unit of a text: a lone byte's from code page 437, a code point's from the
// letters, or the replacement box when the font has none.
const std::uint8_t* glyph_rows(formats::TextUnit unit) {
    if (unit.length == 1) return formats::Font8x16[unit.code];
    if (const std::uint8_t* rows = formats::letter_glyph_8x16(unit.code)) return rows;
    return formats::letter_glyph_8x16(formats::ReplacementCode);
}

}  // namespace

int text_width(std::string_view text) { return int(formats::text_units(text)) * formats::GlyphWidth; }

void draw_text(int x, int y, std::string_view text, Colour colour) {
    if (y <= -formats::GlyphHeight || y >= ScreenHeight) return;
    touched();
    mark_drawn_clipped(x, y, x + (long long)(formats::text_units(text)) * formats::GlyphWidth - 1,
                       y + formats::GlyphHeight - 1);
    const int row_first = std::max(0, -y);
    const int row_last = std::min(formats::GlyphHeight - 1, ScreenHeight - 1 - y);
    long long cell_x = x;
    for (std::size_t at = 0; at < text.size();) {
        const formats::TextUnit unit = formats::text_unit(text, at);
        at += std::size_t(unit.length);
        if (cell_x >= ScreenWidth) break;
        if (cell_x > -formats::GlyphWidth) {
            const std::uint8_t* glyph = glyph_rows(unit);
            const bool whole = cell_x >= 0 && cell_x + formats::GlyphWidth <= ScreenWidth;
            for (int row = row_first; row <= row_last; ++row) {
                unsigned bits = glyph[row];
                if (bits == 0) continue;
                std::uint32_t* line = &screen.pixels[(y + row) * ScreenWidth];
                if (whole) {
                    // All eight columns with no branch: the compiler makes this a masked blend.
                    std::uint32_t* cell = line + cell_x;
                    for (int column = 0; column < formats::GlyphWidth; ++column)
                        cell[column] = (bits & (0x80u >> column)) ? colour : cell[column];
                    continue;
                }
                for (int column = 0; column < formats::GlyphWidth; ++column) {
                    const long long px = cell_x + column;
                    if ((bits & (0x80u >> column)) && px >= 0 && px < ScreenWidth) line[px] = colour;
                }
            }
        }
        cell_x += formats::GlyphWidth;
    }
}

void draw_text(int x, int y, std::string_view text) { draw_text(x, y, text, screen.text_foreground); }

void set_text_colour(Colour foreground, Colour background) {
    screen.text_foreground = foreground;
    screen.text_background = background;
}

void print_line(std::string_view text) {
    draw_text(0, screen.cursor_row * formats::GlyphHeight, text, screen.text_foreground);
    ++screen.cursor_row;
}

void reset_text_cursor() { screen.cursor_row = 0; }

void lock_screen() { ++screen.lock_depth; }

void unlock_screen() {
    if (screen.lock_depth > 1) {
        --screen.lock_depth;
        return;
    }
    screen.lock_depth = 0;
    screen.unshown = false;
    present_screen();
}

void show_unlocked_drawing() {
    if (!screen.unshown || screen.lock_depth > 0) return;
    screen.unshown = false;
    present_screen();
}

void set_frame_overlay(bool (*draw)()) { overlay = draw; }
bool frame_overlay_set() { return overlay != nullptr; }

const std::vector<DrawnSpan>& drawn_since_shown() {
    if (drawn.spans_made) return drawn.spans;
    drawn.spans.clear();
    if (drawn.too_many_boxes || !spans_of_boxes(drawn.spans)) {
        drawn.spans.clear();
        spans_of_rows(drawn.spans);
    }
    drawn.spans_made = true;
    return drawn.spans;
}

std::uint64_t drawing_count() { return screen.drawings; }

// Direct pixel access counts as drawing: callers write through the address.
std::uint32_t* screen_pixels() {
    touched();
    mark_all_drawn();
    return screen.pixels.data();
}

ImageInfo screen_info() {
    touched();
    mark_all_drawn();
    return ImageInfo{ScreenWidth, ScreenHeight, 4, ScreenWidth * 4, screen.pixels.data()};
}

}  // namespace platform
