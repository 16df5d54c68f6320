// Writes DOCS/art.png: every picture under gfx/ and the font at 2x, each named with a tiny
// built-in 3x5 lettering, magenta shown as a dark checker on a neutral grey; and DOCS/letters.png:
// the letters past ASCII of both fonts, range by range, at 1x and 2x.
#include <algorithm>
#include <cstdio>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "assetgen.hpp"
#include "formats/font_8x16.hpp"
#include "png_writer.hpp"

namespace assetgen {
namespace {

struct Picture {
    std::string name;
    int width = 0, height = 0;
    std::vector<std::uint32_t> pixels;  // top row first
};

std::uint32_t le32(const std::vector<char>& b, std::size_t at) {
    return std::uint32_t(std::uint8_t(b[at])) | std::uint32_t(std::uint8_t(b[at + 1])) << 8 |
           std::uint32_t(std::uint8_t(b[at + 2])) << 16 | std::uint32_t(std::uint8_t(b[at + 3])) << 24;
}

// Our own 32-bit bottom-up files only: that is all assetgen writes.
bool read_bmp32(const fs::path& file, Picture& p) {
    std::ifstream in(file, std::ios::binary);
    std::vector<char> b((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (b.size() < 54 || b[0] != 'B' || b[1] != 'M' || le32(b, 28) >> 16 != 0 || (le32(b, 28) & 0xFFFF) != 32)
        return false;
    const std::uint32_t offset = le32(b, 10);
    p.width = int(le32(b, 18));
    p.height = int(le32(b, 22));
    if (p.width <= 0 || p.height <= 0 || offset + std::size_t(p.width) * std::size_t(p.height) * 4 > b.size())
        return false;
    p.pixels.resize(std::size_t(p.width) * std::size_t(p.height));
    for (int y = 0; y < p.height; ++y) {
        for (int x = 0; x < p.width; ++x) {
            p.pixels[std::size_t(y) * std::size_t(p.width) + std::size_t(x)] =
                le32(b, offset + (std::size_t(p.height - 1 - y) * std::size_t(p.width) + std::size_t(x)) * 4);
        }
    }
    return true;
}

// 3 x 5 letters, five rows of three top to bottom, '#' = ink.
const std::map<char, const char*> Letters = {
    {'a', ".#. #.# ### #.# #.#"}, {'b', "##. #.# ##. #.# ##."}, {'c', ".## #.. #.. #.. .##"},
    {'d', "##. #.# #.# #.# ##."}, {'e', "### #.. ##. #.. ###"}, {'f', "### #.. ##. #.. #.."},
    {'g', ".## #.. #.# #.# .##"}, {'h', "#.# #.# ### #.# #.#"}, {'i', "### .#. .#. .#. ###"},
    {'j', "..# ..# ..# #.# .#."}, {'k', "#.# #.# ##. #.# #.#"}, {'l', "#.. #.. #.. #.. ###"},
    {'m', "#.# ### ### #.# #.#"}, {'n', "##. #.# #.# #.# #.#"}, {'o', ".#. #.# #.# #.# .#."},
    {'p', "##. #.# ##. #.. #.."}, {'q', ".#. #.# #.# ##. .##"}, {'r', "##. #.# ##. #.# #.#"},
    {'s', ".## #.. .#. ..# ##."}, {'t', "### .#. .#. .#. .#."}, {'u', "#.# #.# #.# #.# ###"},
    {'v', "#.# #.# #.# #.# .#."}, {'w', "#.# #.# ### ### #.#"}, {'x', "#.# #.# .#. #.# #.#"},
    {'y', "#.# #.# .#. .#. .#."}, {'z', "### ..# .#. #.. ###"}, {'0', "### #.# #.# #.# ###"},
    {'1', ".#. ##. .#. .#. ###"}, {'2', "##. ..# .#. #.. ###"}, {'3', "### ..# .## ..# ###"},
    {'4', "#.# #.# ### ..# ..#"}, {'5', "### #.. ##. ..# ##."}, {'6', ".## #.. ### #.# ###"},
    {'7', "### ..# .#. .#. .#."}, {'8', "### #.# ### #.# ###"}, {'9', "### #.# ### ..# ##."},
    {'/', "..# ..# .#. #.. #.."}, {'_', "... ... ... ... ###"}, {'.', "... ... ... ... .#."},
    {'-', "... ... ### ... ..."}, {'+', "... .#. ### .#. ..."}, {',', "... ... ... .#. #.."},
};

struct Sheet {
    int width, height;
    std::vector<std::uint32_t> pixels;
    void set(int x, int y, std::uint32_t c) {
        if (x >= 0 && y >= 0 && x < width && y < height)
            pixels[std::size_t(y) * std::size_t(width) + std::size_t(x)] = c;
    }
    void text(int x, int y, const std::string& s) {
        for (char ch : s) {
            const auto found = Letters.find(ch);
            if (found != Letters.end()) {
                std::string shape = found->second;
                std::erase(shape, ' ');
                for (std::size_t i = 0; i < shape.size() && i < 15; ++i) {
                    if (shape[i] != '#') continue;
                    for (int d = 0; d < 4; ++d) set(x + int(i % 3) * 2 + d % 2, y + int(i / 3) * 2 + d / 2, 0xFF101010);
                }
            }
            x += 8;
        }
    }
    void picture(int x, int y, const Picture& p, int from_row = 0) {
        for (int j = from_row; j < p.height; ++j) {
            for (int i = 0; i < p.width; ++i) {
                std::uint32_t c = p.pixels[std::size_t(j) * std::size_t(p.width) + std::size_t(i)];
                if ((c & 0xFFFFFF) == 0xFF00FF) c = ((i / 2 + j / 2) % 2) ? 0xFF3A3A3A : 0xFF4A4A4A;
                for (int d = 0; d < 4; ++d) set(x + i * 2 + d % 2, y + (j - from_row) * 2 + d / 2, c);
            }
        }
    }
};

// One glyph as the sheet shows it: its whole cell, the ink dark on a light cell.
struct Cell {
    int width = 0, height = 0;
    std::vector<std::uint8_t> ink;  // width x height, 1 = glyph pixel
};

// The ranges of letters, as the sheet groups them.
struct LetterRange {
    const char* label;
    std::vector<int> codes;
};

std::vector<LetterRange> letter_ranges() {
    std::vector<LetterRange> ranges = {{"u+00a0-00ff latin-1", {}},
                                       {"u+0100-017f latin extended-a", {}},
                                       {"u+0400-045f, u+0490-0491 cyrillic", {}},
                                       {"punctuation u+2013-2212, u+fffd for a letter with no glyph", {}}};
    for (int c = 0xA0; c <= 0xFF; ++c) ranges[0].codes.push_back(c);
    for (int c = 0x100; c <= 0x17F; ++c) ranges[1].codes.push_back(c);
    for (int c = 0x400; c <= 0x45F; ++c) ranges[2].codes.push_back(c);
    ranges[2].codes.insert(ranges[2].codes.end(), {0x490, 0x491});
    ranges[3].codes = {0x2013, 0x2014, 0x2018, 0x2019, 0x201A, 0x201C, 0x201D, 0x201E, 0x2026, 0x2212, 0xFFFD};
    return ranges;
}

Cell cell_8x16(int code) {
    Cell cell{formats::GlyphWidth, formats::GlyphHeight, {}};
    const std::uint8_t* rows = formats::letter_glyph_8x16(char32_t(code));
    for (int y = 0; y < cell.height; ++y)
        for (int x = 0; x < cell.width; ++x) cell.ink.push_back(rows != nullptr && (rows[y] & (0x80 >> x)) ? 1 : 0);
    return cell;
}

// The letters' font picture's glyph of the code point: its columns, rows 1..height-1.
Cell cell_of_picture(const Picture& font, int code) {
    const int count = font.width > 0 ? int((font.pixels[0] >> 8) & 0xFFFF) : 0;
    int x = 0;
    for (int i = 1; i <= count && i < font.width; ++i) {
        const std::uint32_t head = font.pixels[std::size_t(i)];
        const int width = int(head >> 24);
        if (int(head & 0xFFFFFF) == code) {
            Cell cell{width, font.height - 1, {}};
            for (int y = 1; y < font.height; ++y)
                for (int c = 0; c < width; ++c) {
                    const std::uint32_t pixel = font.pixels[std::size_t(y) * std::size_t(font.width) + std::size_t(x + c)];
                    cell.ink.push_back((pixel & 0xFFFFFF) != 0xFF00FF ? 1 : 0);
                }
            return cell;
        }
        x += width;
    }
    return {};
}

std::string label_of(const fs::path& relative) {
    std::string s = relative.generic_string();
    if (s.rfind("gfx/", 0) == 0) s = s.substr(4);
    if (s.size() > 4 && s.substr(s.size() - 4) == ".bmp") s.resize(s.size() - 4);
    return s;
}

}  // namespace

bool make_contact_sheet(const fs::path& out, const fs::path& docs) {
    std::vector<fs::path> files;
    std::error_code error;
    for (const auto& entry : fs::recursive_directory_iterator(out / "gfx", error)) {
        if (entry.is_regular_file() && entry.path().extension() == ".bmp")
            files.push_back(fs::relative(entry.path(), out));
    }
    std::sort(files.begin(), files.end());
    std::vector<Picture> pictures;
    for (const auto& f : files) {
        Picture p;
        if (!read_bmp32(out / f, p)) {
            std::fprintf(stderr, "assetgen: contact sheet: cannot read %s\n", f.string().c_str());
            return false;
        }
        p.name = label_of(f);
        pictures.push_back(std::move(p));
    }
    Picture font;
    if (!read_bmp32(out / "fonts/arial_16_white.bmp", font)) {
        std::fprintf(stderr, "assetgen: contact sheet: cannot read the font picture\n");
        return false;
    }
    constexpr int Width = 1200, Margin = 8, Label = 14;
    // lay out the pictures in rows, then the font in slices
    struct Place {
        int x, y;
    };
    std::vector<Place> places;
    int x = Margin, y = Margin, row_height = 0;
    for (const Picture& p : pictures) {
        const int w = std::max(p.width * 2, int(p.name.size()) * 8) + Margin;
        if (x + w > Width) {
            x = Margin;
            y += row_height;
            row_height = 0;
        }
        places.push_back({x, y});
        x += w;
        row_height = std::max(row_height, p.height * 2 + Label + Margin);
    }
    y += row_height;
    constexpr int Slice = 540;
    const int slices = (font.width + Slice - 1) / Slice;
    const int height = y + Label + slices * ((font.height - 1) * 2 + Margin) + Margin;
    Sheet sheet{Width, height, std::vector<std::uint32_t>(std::size_t(Width) * std::size_t(height), 0xFF8C8C8C)};
    for (std::size_t i = 0; i < pictures.size(); ++i) {
        sheet.picture(places[i].x, places[i].y, pictures[i]);
        sheet.text(places[i].x, places[i].y + pictures[i].height * 2 + 3, pictures[i].name);
    }
    sheet.text(Margin, y, "fonts/arial_16_white");
    y += Label;
    for (int s = 0; s < slices; ++s) {
        Picture part{"", std::min(Slice, font.width - s * Slice), font.height, {}};
        for (int j = 0; j < font.height; ++j) {
            for (int i = 0; i < part.width; ++i)
                part.pixels.push_back(
                    font.pixels[std::size_t(j) * std::size_t(font.width) + std::size_t(s * Slice + i)]);
        }
        sheet.picture(Margin, y, part, 1);  // row 0 is the header of widths, not a picture
        y += (font.height - 1) * 2 + Margin;
    }
    if (!write_png(docs / "art.png", sheet.width, sheet.height, sheet.pixels)) {
        std::fprintf(stderr, "assetgen: cannot write %s\n", (docs / "art.png").string().c_str());
        return false;
    }
    return make_letters_sheet(out, docs);
}

bool make_letters_sheet(const fs::path& out, const fs::path& docs) {
    Picture letters;
    if (!read_bmp32(out / "fonts/arial_16_letters.bmp", letters)) {
        std::fprintf(stderr, "assetgen: letters sheet: cannot read the letters' font picture\n");
        return false;
    }
    constexpr int Width = 1100, Margin = 8, Label = 14, Gap = 2;
    constexpr std::uint32_t Paper = 0xFFFFFFFF, CellColour = 0xFFDCE4F0, Ink = 0xFF101010;
    Sheet sheet{Width, 4000, std::vector<std::uint32_t>(std::size_t(Width) * 4000, Paper)};
    int y = Margin;
    // The cells of one range in lines across the sheet, each pixel `scale` pixels square.
    const auto cells = [&](const std::vector<Cell>& glyphs, int scale) {
        int x = Margin, line = 0;
        for (const Cell& cell : glyphs) {
            if (x + cell.width * scale > Width - Margin) {
                x = Margin;
                y += line + Gap;
            }
            for (int j = 0; j < cell.height * scale; ++j)
                for (int i = 0; i < cell.width * scale; ++i)
                    sheet.set(x + i, y + j,
                              cell.ink[std::size_t(j / scale) * std::size_t(cell.width) + std::size_t(i / scale)]
                                  ? Ink
                                  : CellColour);
            x += cell.width * scale + Gap;
            line = cell.height * scale;
        }
        y += line + Margin;
    };
    const struct {
        const char* name;
        Cell (*cell)(const Picture&, int);
    } fonts[] = {
        {"the built-in 8x16 font, formats/font_8x16_letters", [](const Picture&, int code) { return cell_8x16(code); }},
        {"the bitmap font, fonts/arial_16_letters", cell_of_picture},
    };
    for (const auto& font : fonts) {
        sheet.text(Margin, y, font.name);
        y += Label + 4;
        for (const LetterRange& range : letter_ranges()) {
            std::vector<Cell> glyphs;
            for (int code : range.codes) glyphs.push_back(font.cell(letters, code));
            for (const Cell& cell : glyphs)
                if (cell.width == 0) {
                    std::fprintf(stderr, "assetgen: letters sheet: a letter of %s has no glyph\n", range.label);
                    return false;
                }
            for (int scale : {1, 2}) {
                sheet.text(Margin, y, std::string(range.label) + (scale == 1 ? " - 1x" : " - 2x"));
                y += Label;
                cells(glyphs, scale);
            }
        }
        y += Margin;
    }
    sheet.height = y;
    sheet.pixels.resize(std::size_t(Width) * std::size_t(y));
    if (!write_png(docs / "letters.png", sheet.width, sheet.height, sheet.pixels)) {
        std::fprintf(stderr, "assetgen: cannot write %s\n", (docs / "letters.png").string().c_str());
        return false;
    }
    return true;
}

}  // namespace assetgen
