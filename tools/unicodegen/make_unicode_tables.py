#!/usr/bin/env python3
"""Makes src/formats/unicode_tables.cpp, the Unicode tables of formats/unicode (the classes of
characters, canonical combining classes, canonical decompositions and compositions, simple case
folding), from Debian's package unicode-data (UnicodeData.txt, CompositionExclusions.txt,
CaseFolding.txt in /usr/share/unicode/).

The generated file is committed: the build does not run this script, and unicode-data is needed
only to make the tables again (for a new Unicode version).

Usage: tools/unicodegen/make_unicode_tables.py [OUTPUT]   (default: src/formats/unicode_tables.cpp)
"""
import os
import sys

DATA = "/usr/share/unicode/"

# The classes formats::CharClass names, in its order.
OTHER, LETTER, DIGIT, MARK, SPACE = range(5)


def unicode_version():
    for line in open(DATA + "ReadMe.txt", encoding="utf-8"):
        if "Version" in line or "version" in line:
            for word in line.replace(",", " ").split():
                if word[:1].isdigit() and word.count(".") == 2:
                    return word.rstrip(".")
    return "?"


def read_unicode_data():
    categories, combining, decompositions = {}, {}, {}
    first = None
    for line in open(DATA + "UnicodeData.txt", encoding="utf-8"):
        f = line.rstrip("\n").split(";")
        code = int(f[0], 16)
        if f[1].endswith(", First>"):
            first = code
            continue
        if f[1].endswith(", Last>"):
            for c in range(first, code + 1):
                categories[c] = f[2]
            continue
        categories[code] = f[2]
        if f[3] != "0":
            combining[code] = int(f[3])
        if f[5] and not f[5].startswith("<"):
            decompositions[code] = [int(x, 16) for x in f[5].split()]
    return categories, combining, decompositions


def char_class(category):
    if category[0] == "L":
        return LETTER
    if category == "Nd":
        return DIGIT
    if category[0] == "M":
        return MARK
    if category == "Zs":
        return SPACE
    return OTHER


def starts(values, top):
    """(first, value) for every run of equal values over 0..top, the first run's value 0."""
    runs, last = [], 0
    for code in range(top + 1):
        value = values(code)
        if value != last:
            runs.append((code, value))
            last = value
    return runs


def read_exclusions():
    excluded = set()
    for line in open(DATA + "CompositionExclusions.txt", encoding="utf-8"):
        line = line.split("#")[0].strip()
        if line:
            excluded.add(int(line, 16))
    return excluded


def read_folding():
    folding = {}
    for line in open(DATA + "CaseFolding.txt", encoding="utf-8"):
        line = line.split("#")[0].strip()
        if not line:
            continue
        code, status, mapping = [x.strip() for x in line.split(";")[:3]]
        if status in ("C", "S"):
            folding[int(code, 16)] = int(mapping, 16)
    return folding


def fold_runs(folding):
    """Runs of codes folding by the same offset, every code or every second code."""
    runs = []
    for code in sorted(folding):
        delta = folding[code] - code
        if runs:
            run = runs[-1]
            if run[2] == delta and code - run[1] == run[3]:
                run[1] = code
                continue
            if run[2] == delta and run[0] == run[1] and code - run[0] == 2:
                run[1], run[3] = code, 2
                continue
        runs.append([code, code, delta, 1])
    return runs


def rows(items, per_line):
    lines = []
    for i in range(0, len(items), per_line):
        lines.append("    " + " ".join(items[i:i + per_line]))
    return "\n".join(lines)


def main():
    output = sys.argv[1] if len(sys.argv) > 1 else os.path.join(
        os.path.dirname(__file__), "..", "..", "src", "formats", "unicode_tables.cpp")
    categories, combining, decompositions = read_unicode_data()
    excluded = read_exclusions()
    folding = read_folding()

    classes = starts(lambda c: char_class(categories.get(c, "Cn")), 0x10FFFF)
    combining_runs = starts(lambda c: combining.get(c, 0), 0x10FFFF)
    decomposition_rows = []
    composition_rows = []
    for code in sorted(decompositions):
        parts = decompositions[code]
        first, second = parts[0], parts[1] if len(parts) > 1 else 0
        decomposition_rows.append((code, first, second))
        # Full composition exclusion: listed, a singleton, or starting with a non-starter.
        if code not in excluded and second and combining.get(first, 0) == 0:
            composition_rows.append((first, second, code))
    composition_rows.sort()

    out = []
    out.append("// The Unicode %s tables of formats/unicode, made by tools/unicodegen/make_unicode_tables.py"
               % unicode_version())
    out.append("// from Debian's unicode-data. Do not edit: make them again with the script.")
    out.append('#include "formats/unicode_tables.hpp"')
    out.append("")
    out.append("namespace formats::unicode_tables {")
    out.append("")
    out.append("// first << 3 | class: the class holds from first to the next entry's first.")
    out.append("const std::uint32_t ClassStarts[] = {")
    out.append(rows(["0x%x," % (c << 3 | v) for c, v in classes], 8))
    out.append("};")
    out.append("const std::size_t ClassStartCount = sizeof ClassStarts / sizeof ClassStarts[0];")
    out.append("")
    out.append("// first << 8 | canonical combining class, the same way.")
    out.append("const std::uint32_t CombiningStarts[] = {")
    out.append(rows(["0x%x," % (c << 8 | v) for c, v in combining_runs], 8))
    out.append("};")
    out.append("const std::size_t CombiningStartCount = sizeof CombiningStarts / sizeof CombiningStarts[0];")
    out.append("")
    out.append("// Canonical decompositions, one step each (second 0: a singleton), by composite.")
    out.append("const Decomposition Decompositions[] = {")
    out.append(rows(["{0x%x, 0x%x, 0x%x}," % r for r in decomposition_rows], 4))
    out.append("};")
    out.append("const std::size_t DecompositionCount = sizeof Decompositions / sizeof Decompositions[0];")
    out.append("")
    out.append("// The pairs that compose (no exclusions, singletons or non-starters), by first and second.")
    out.append("const Composition Compositions[] = {")
    out.append(rows(["{0x%x, 0x%x, 0x%x}," % r for r in composition_rows], 4))
    out.append("};")
    out.append("const std::size_t CompositionCount = sizeof Compositions / sizeof Compositions[0];")
    out.append("")
    out.append("// Simple case folding: first..last, every stride-th code, folds to code + delta.")
    out.append("const FoldRun FoldRuns[] = {")
    out.append(rows(["{0x%x, 0x%x, %d, %d}," % tuple(r) for r in fold_runs(folding)], 4))
    out.append("};")
    out.append("const std::size_t FoldRunCount = sizeof FoldRuns / sizeof FoldRuns[0];")
    out.append("")
    out.append("}  // namespace formats::unicode_tables")
    with open(output, "w", encoding="utf-8") as f:
        f.write("\n".join(out) + "\n")


if __name__ == "__main__":
    main()
