#!/usr/bin/env python3
"""Makes src/formats/font_8x16.cpp, the built-in 8x16 code page 437 font, and
src/formats/font_8x16_letters.cpp, its letters past code page 437, from Debian's console fonts
(package console-setup-linux): each CP437 code is mapped to Unicode and its glyph taken from the
first listed font whose Unicode table has it; the letters table holds every code point of
LETTERS and of code page 437 beyond ASCII, sorted, a CP437 character with its CP437 glyph.

Usage: tools/fontgen/make_font_8x16.py [OUTPUT [LETTERS_OUTPUT]]
       (default: src/formats/font_8x16.cpp src/formats/font_8x16_letters.cpp)
"""
import gzip
import struct
import sys

FONTS = ["Uni2-VGA16", "FullGreek-VGA16", "Lat15-VGA16"]
# Triangles drawn here: the fonts have arrows in their place.
DRAWN = {
    0x25BA: [0, 0, 0, 0x80, 0xC0, 0xE0, 0xF0, 0xF8, 0xFE, 0xF8, 0xF0, 0xE0, 0xC0, 0x80, 0, 0],
    0x25C4: [0, 0, 0, 0x02, 0x06, 0x0E, 0x1E, 0x3E, 0xFE, 0x3E, 0x1E, 0x0E, 0x06, 0x02, 0, 0],
    0x25B2: [0, 0, 0, 0, 0x10, 0x10, 0x38, 0x38, 0x7C, 0x7C, 0xFE, 0xFE, 0, 0, 0, 0],
    0x25BC: [0, 0, 0, 0, 0xFE, 0xFE, 0x7C, 0x7C, 0x38, 0x38, 0x10, 0x10, 0, 0, 0, 0],
}
# Near shapes for code points none of the fonts has.
ALTERNATES = {0x25BA: [0x25B6, 0x25B8], 0x25C4: [0x25C0, 0x25C2]}
FONT_DIR = "/usr/share/consolefonts/"

# The letters drawn from UTF-8 text: Latin-1 Supplement, Latin Extended-A, Cyrillic with the
# Ukrainian ghe, and the punctuation of the languages written with them.
LETTERS = (list(range(0x00A0, 0x0180)) + list(range(0x0400, 0x0460)) + [0x0490, 0x0491] +
           [0x2013, 0x2014, 0x2018, 0x2019, 0x201A, 0x201C, 0x201D, 0x201E, 0x2026, 0x2212])
# Where the first fonts have no glyph for a letter, the next VGA font of the same hand.
LETTER_FONTS = ["Uni1-VGA16"]
# What is drawn for a code point the font has no glyph for: a hollow box, the size of CP437's
# filled square.
REPLACEMENT = 0xFFFD
REPLACEMENT_BOX = [0, 0, 0, 0xFE, 0x82, 0x82, 0x82, 0x82, 0x82, 0x82, 0x82, 0xFE, 0, 0, 0, 0]
# Letters none of the fonts has, put together from their glyphs: (code point, shift right) of
# each part, or an accent taken over: the letter whose accent is replaced, the letter whose
# accent it gets and that letter's sister with the replaced accent.
COMBINED = {
    0x0132: [(0x49, -2), (0x4A, 1)],  # Ĳ
    0x0133: [(0x69, -2), (0x6A, 0)],  # ĳ
    0x013F: [(0x4C, 0), (0xB7, 2)],   # Ŀ
    0x0140: [(0x6C, -1), (0xB7, 2)],  # ŀ
    0x0149: [(0x2019, -2), (0x6E, 1)],  # ŉ
}
BREVES = {
    0x0114: (0xC9, 0x102, 0xC1), 0x0115: (0xE9, 0x103, 0xE1),  # Ĕ ĕ
    0x012C: (0xCD, 0x102, 0xC1), 0x012D: (0xED, 0x103, 0xE1),  # Ĭ ĭ
    0x014E: (0xD3, 0x102, 0xC1), 0x014F: (0xF3, 0x103, 0xE1),  # Ŏ ŏ
}
LONG_S = 0x017F  # ſ: f without its bar

# The graphic characters the IBM PC shows for the control codes 0..31 and 127.
LOW = [0x0000, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022, 0x25D8, 0x25CB, 0x25D9,
       0x2642, 0x2640, 0x266A, 0x266B, 0x263C, 0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7,
       0x25AC, 0x21A8, 0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC]


def cp437_unicode(code):
    if code < 32:
        return LOW[code]
    if code == 127:
        return 0x2302
    return ord(bytes([code]).decode("cp437"))


def read_psf(path):
    data = gzip.open(path).read()
    glyphs, table = [], {}
    if data[:2] == b"\x36\x04":  # PSF1
        mode, height = data[2], data[3]
        count = 512 if mode & 1 else 256
        offset = 4
        glyphs = [data[offset + i * height: offset + (i + 1) * height] for i in range(count)]
        pos = offset + count * height
        if mode & 2:
            for index in range(count):
                while pos + 1 < len(data):
                    (value,) = struct.unpack_from("<H", data, pos)
                    pos += 2
                    if value == 0xFFFF:
                        break
                    if value != 0xFFFE:
                        table.setdefault(value, index)
        return 8, height, glyphs, table
    magic, _version, header, flags, count, size, height, width = struct.unpack_from("<8I", data)
    if magic != 0x864AB572:
        raise ValueError(path + ": not a PSF font")
    glyphs = [data[header + i * size: header + (i + 1) * size] for i in range(count)]
    pos = header + count * size
    if flags & 1:
        for index in range(count):
            entry = bytearray()
            while pos < len(data) and data[pos] != 0xFF:
                entry.append(data[pos])
                pos += 1
            pos += 1
            text = entry.split(b"\xFE")[0].decode("utf-8", "replace")
            for ch in text:
                table.setdefault(ord(ch), index)
    return width, height, glyphs, table


def main():
    output = sys.argv[1] if len(sys.argv) > 1 else "src/formats/font_8x16.cpp"
    letters_output = sys.argv[2] if len(sys.argv) > 2 else "src/formats/font_8x16_letters.cpp"
    fonts = []
    for name in FONTS:
        width, height, glyphs, table = read_psf(FONT_DIR + name + ".psf.gz")
        if width == 8 and height == 16:
            fonts.append((name, glyphs, table))
    # Some fonts stand in a near shape for a code point (one glyph for both ┐ and ╖): prefer a
    # font whose glyph serves that CP437 character alone, so every character stays readable.
    wanted = {cp437_unicode(code) for code in range(256)}
    shared = []
    for name, glyphs, table in fonts:
        users = {}
        for point, index in table.items():
            if point in wanted:
                users.setdefault(index, set()).add(point)
        shared.append(users)
    rows, missing = [], []
    for code in range(256):
        point = cp437_unicode(code)
        glyph = bytes(16)
        if point in DRAWN:
            glyph = bytes(DRAWN[point])
        elif point not in (0x0000, 0x0020, 0x00A0):
            choices = []
            for candidate in [point] + ALTERNATES.get(point, []):
                for (name, glyphs, table), users in zip(fonts, shared):
                    if candidate in table:
                        index = table[candidate]
                        choices.append((len(users.get(index, ())) > 1, glyphs[index][:16]))
            if not choices:
                missing.append(code)
            else:
                glyph = sorted(choices, key=lambda choice: choice[0])[0][1]
        rows.append(glyph)
    if missing:
        sys.exit("no glyph for CP437 codes: " + ", ".join(map(str, missing)))
    with open(output, "w") as out:
        out.write("// The built-in 8x16 font: the 256 glyphs of code page 437, one byte per row, the\n")
        out.write("// leftmost pixel in the top bit. Made by tools/fontgen/make_font_8x16.py from\n")
        out.write("// Debian's console fonts (" + ", ".join(name for name, _, _ in fonts) + ").\n")
        out.write('#include "formats/font_8x16.hpp"\n\nnamespace formats {\n\n')
        out.write("const std::uint8_t Font8x16[256][GlyphHeight] = {\n")
        for code, glyph in enumerate(rows):
            out.write("    {" + ", ".join("0x%02X" % b for b in glyph) + "},  // %d U+%04X\n"
                      % (code, cp437_unicode(code)))
        out.write("};\n\n}  // namespace formats\n")
    write_letters(letters_output, fonts, rows)


def shifted(glyph, shift):
    return [((b << -shift) if shift < 0 else (b >> shift)) & 0xFF for b in glyph]


def letter_glyph(point, fonts, find):
    """The glyph of a letter past CP437, or None when no font has it and it cannot be put together."""
    if point == REPLACEMENT:
        return REPLACEMENT_BOX
    for name, glyphs, table in fonts:
        if point in table:
            return list(glyphs[table[point]][:16])
    if point in COMBINED:
        parts = [shifted(find(code), shift) for code, shift in COMBINED[point]]
        return [a | b for a, b in zip(*parts)]
    if point in BREVES:
        base, donor, plain = (find(code) for code in BREVES[point])
        return [d if d != p else b for b, d, p in zip(base, donor, plain)]
    if point == LONG_S:
        glyph = find(0x66)
        bar = next(r for r in range(3, 16) if glyph[r] == max(glyph[3:9]))
        glyph[bar] = glyph[bar + 1]
        return glyph
    return None


def write_letters(output, fonts, rows):
    cp437 = {}
    for code in range(256):
        point = cp437_unicode(code)
        if point >= 0x80 or code < 32 or code == 127:
            cp437.setdefault(point, rows[code])
    cp437.pop(0x0000, None)
    more = []
    for name in LETTER_FONTS:
        width, height, glyphs, table = read_psf(FONT_DIR + name + ".psf.gz")
        if width == 8 and height == 16:
            more.append((name, glyphs, table))

    def find(point):
        if point < 0x80:
            return list(rows[point])
        if point in cp437:
            return list(cp437[point])
        glyph = letter_glyph(point, fonts + more, find)
        if glyph is None:
            sys.exit("no glyph for U+%04X" % point)
        return glyph

    points = sorted(set(cp437) | set(LETTERS) | {REPLACEMENT})
    with open(output, "w") as out:
        out.write("// The built-in 8x16 font past code page 437: the glyphs drawn for UTF-8 text, sorted by\n")
        out.write("// code point, the code page's own characters with their glyphs there. Made by\n")
        out.write("// tools/fontgen/make_font_8x16.py from Debian's console fonts\n// (" +
                  ", ".join(name for name, _, _ in fonts + more) + ").\n")
        out.write('#include "formats/font_8x16.hpp"\n\n#include <algorithm>\n\nnamespace formats {\n\n')
        out.write("const LetterGlyph Letters8x16[%d] = {\n" % len(points))
        for point in points:
            out.write("    {0x%04X, {" % point + ", ".join("0x%02X" % b for b in find(point)) + "}},  // %s\n"
                      % ("U+%04X" % point if point < 0xA0 or 0x2500 <= point <= 0x25FF else chr(point)))
        out.write("};\n\nconst int Letters8x16Count = %d;\n\n" % len(points))
        out.write("const std::uint8_t* letter_glyph_8x16(char32_t code) {\n")
        out.write("    const LetterGlyph* end = Letters8x16 + Letters8x16Count;\n")
        out.write("    const LetterGlyph* found =\n")
        out.write("        std::lower_bound(Letters8x16, end, code, [](const LetterGlyph& g, char32_t c) { return g.code < c; });\n")
        out.write("    if (found == end || found->code != code) return nullptr;\n")
        out.write("    return found->rows;\n}\n\n}  // namespace formats\n")


if __name__ == "__main__":
    main()
