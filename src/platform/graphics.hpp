// The frame buffer, pictures in memory, blits, lines, the built-in 8x16 text font and BMP files.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "formats/picture.hpp"

namespace platform {

using formats::Colour;
using formats::Image;

inline constexpr int ScreenWidth = 640;
inline constexpr int ScreenHeight = 480;
inline constexpr Colour TransparentColour = 0xFFFF00FF;

struct ImageInfo {
    int width = 0;
    int height = 0;
    int bytes_per_pixel = 0;
    int bytes_per_row = 0;
    std::uint32_t* pixels = nullptr;
};

// Source rectangle of put_image: two corners, both included.
struct SourceRect {
    int x1 = 0;
    int y1 = 0;
    int x2 = 0;
    int y2 = 0;
};

enum class BlitMode { Transparent, Copy };
enum class LineShape { Line, Box, FilledBox };

Image create_image(int width, int height, Colour fill = TransparentColour);
// Fills the image from a BMP file relative to the program's folder; a missing or bad file
// leaves the image as it was. A file still on its way (data_file_coming) is decoded when it has
// come, or when the image is first drawn or its pixels asked for (image_info), waiting for that
// file alone: the image is the same either way once it is used.
void load_bmp(std::string_view path, Image& image);
// Decodes the pictures whose files have come since they were loaded (each frame's end calls it).
void take_up_arrived_pictures();
// Writes the whole screen through a temporary file and a rename; false when it could not be
// written (the file there before is then left whole).
bool save_bmp(std::string_view path);
// The frame as it is now, as a BMP file's bytes (drawing nothing).
std::vector<std::uint8_t> screen_bmp();
// Drawn over each frame as it is shown, while it returns true, and taken off again right after:
// the frame buffer (what screenshots and the game read) never holds it. nullptr for none.
void set_frame_overlay(bool (*draw)());
bool frame_overlay_set();
// False (with the fields zeroed) for an image without pixels. Clears the image's opaque flag:
// its pixels may be written through the address.
bool image_info(Image& image, ImageInfo& info);

void put_image(int x, int y, const Image& image, BlitMode mode);
void put_image(int x, int y, const Image& image, SourceRect source, BlitMode mode);

void draw_line(int x1, int y1, int x2, int y2, Colour colour, LineShape shape);
void set_pixel(int x, int y, Colour colour);
Colour get_pixel(int x, int y);
void clear_screen();

// Built-in font: 8x16 cells, only glyph pixels drawn. The text is UTF-8: a well-formed sequence
// draws its letter (a hollow box when the font has none), any other byte its code page 437 glyph.
void draw_text(int x, int y, std::string_view text, Colour colour);
void draw_text(int x, int y, std::string_view text);
// The width in pixels draw_text gives the text: 8 for each glyph.
int text_width(std::string_view text);
void set_text_colour(Colour foreground, Colour background);
void print_line(std::string_view text);

// What was drawn into the frame since it was last shown: spans of rows (row y's columns
// first..end-1), rows in order and a row's spans left to right, none overlapping. A host's
// present may compare and send only these; everything outside them is as it was in the frame
// shown before. Few small drawings (a title frame's moved stars) give a span each; past that a
// row has one span from its first drawn column to its last. Emptied after each present.
struct DrawnSpan {
    std::int16_t y = 0;
    std::int16_t first = 0;
    std::int16_t end = 0;
};
const std::vector<DrawnSpan>& drawn_since_shown();
// Counts every drawing into the frame: equal counts mean the frame holds the same pixels.
std::uint64_t drawing_count();

void lock_screen();
// Only the outermost unlock shows the frame.
void unlock_screen();
std::uint32_t* screen_pixels();
ImageInfo screen_info();

}  // namespace platform
