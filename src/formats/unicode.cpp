// UTF-8, the classes of characters, NFC and case folding, over the generated tables.
#include "formats/unicode.hpp"

#include <algorithm>
#include <cstdint>
#include <utility>

#include "formats/unicode_tables.hpp"
#include "formats/utf8.hpp"

namespace formats {
namespace {

namespace tables = unicode_tables;

// Hangul syllables compose and decompose by rule.
constexpr char32_t SBase = 0xAC00, LBase = 0x1100, VBase = 0x1161, TBase = 0x11A7;
constexpr char32_t LCount = 19, VCount = 21, TCount = 28, NCount = VCount * TCount, SCount = LCount * NCount;

// The value of the run (first << shift | value) that holds code.
unsigned run_value(const std::uint32_t* starts, std::size_t count, int shift, char32_t code) {
    const std::uint32_t key = (std::uint32_t(code) << shift) | ((1u << shift) - 1);
    const std::uint32_t* at = std::upper_bound(starts, starts + count, key);
    return at == starts ? 0 : (at[-1] & ((1u << shift) - 1));
}

const tables::Decomposition* decomposition(char32_t code) {
    const auto* end = tables::Decompositions + tables::DecompositionCount;
    const auto* at = std::lower_bound(tables::Decompositions, end, code,
                                      [](const tables::Decomposition& d, char32_t c) { return d.composite < c; });
    return at != end && at->composite == code ? at : nullptr;
}

void decompose(char32_t code, std::u32string& out) {
    if (code >= SBase && code < SBase + SCount) {
        const char32_t index = code - SBase;
        out += LBase + index / NCount;
        out += VBase + index % NCount / TCount;
        if (index % TCount != 0) out += TBase + index % TCount;
        return;
    }
    const tables::Decomposition* d = decomposition(code);
    if (!d) {
        out += code;
        return;
    }
    decompose(d->first, out);
    if (d->second != 0) decompose(d->second, out);
}

// The composite of a starter and the character after it, or 0.
char32_t compose(char32_t first, char32_t second) {
    if (first >= LBase && first < LBase + LCount && second >= VBase && second < VBase + VCount)
        return SBase + ((first - LBase) * VCount + (second - VBase)) * TCount;
    if (first >= SBase && first < SBase + SCount && (first - SBase) % TCount == 0 && second > TBase &&
        second < TBase + TCount)
        return first + (second - TBase);
    const auto* end = tables::Compositions + tables::CompositionCount;
    const auto* at = std::lower_bound(tables::Compositions, end, std::pair{first, second},
                                      [](const tables::Composition& c, std::pair<char32_t, char32_t> key) {
                                          return c.first != key.first ? c.first < key.first : c.second < key.second;
                                      });
    return at != end && at->first == first && at->second == second ? at->composite : 0;
}

// Marks after one starter in the order of their combining classes (equal classes keep theirs).
void order_marks(std::u32string& text) {
    std::size_t from = 0;
    while (from < text.size()) {
        if (combining_class(text[from]) == 0) {
            ++from;
            continue;
        }
        std::size_t to = from;
        while (to < text.size() && combining_class(text[to]) != 0) ++to;
        std::stable_sort(text.begin() + std::ptrdiff_t(from), text.begin() + std::ptrdiff_t(to),
                         [](char32_t a, char32_t b) { return combining_class(a) < combining_class(b); });
        from = to;
    }
}

void compose_all(std::u32string& text) {
    if (text.empty()) return;
    std::size_t starter = 0, kept = 1;
    int last_class = combining_class(text[0]) == 0 ? 0 : 256;  // text that starts with a mark
    for (std::size_t i = 1; i < text.size(); ++i) {
        const char32_t c = text[i];
        const int c_class = combining_class(c);
        const char32_t composite = compose(text[starter], c);
        if (composite != 0 && (last_class < c_class || last_class == 0)) {
            text[starter] = composite;
            continue;
        }
        if (c_class == 0) starter = kept;
        last_class = c_class;
        text[kept++] = c;
    }
    text.resize(kept);
}

}  // namespace

bool next_code_point(std::string_view text, std::size_t& at, char32_t& code) {
    // The drawn text's reading: a byte that stands alone past ASCII is a broken sequence.
    const TextUnit unit = text_unit(text, at);
    at += std::size_t(unit.length);
    if (unit.length == 1 && unit.code >= 0x80) return false;
    code = unit.code;
    return true;
}

void append_utf8(std::string& out, char32_t code) {
    if (code < 0x80) {
        out += char(code);
    } else if (code < 0x800) {
        out += char(0xC0 | code >> 6);
        out += char(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += char(0xE0 | code >> 12);
        out += char(0x80 | (code >> 6 & 0x3F));
        out += char(0x80 | (code & 0x3F));
    } else {
        out += char(0xF0 | code >> 18);
        out += char(0x80 | (code >> 12 & 0x3F));
        out += char(0x80 | (code >> 6 & 0x3F));
        out += char(0x80 | (code & 0x3F));
    }
}

bool is_valid_utf8(std::string_view text) {
    char32_t code = 0;
    for (std::size_t at = 0; at < text.size();)
        if (!next_code_point(text, at, code)) return false;
    return true;
}

std::size_t code_point_count(std::string_view text) {
    std::size_t count = 0;
    char32_t code = 0;
    for (std::size_t at = 0; at < text.size(); ++count) next_code_point(text, at, code);
    return count;
}

CharClass char_class(char32_t code) {
    return static_cast<CharClass>(run_value(tables::ClassStarts, tables::ClassStartCount, 3, code));
}

bool is_name_punctuation(char32_t code) {
    return code == '\'' || code == '-' || code == '.' || code == 0x2019 || code == 0x00B7 || code == 0x2010 ||
           code == 0x2011;
}

int combining_class(char32_t code) {
    if (code < 0x300) return 0;
    return static_cast<int>(run_value(tables::CombiningStarts, tables::CombiningStartCount, 8, code));
}

char32_t base_character(char32_t code) {
    if (code >= SBase && code < SBase + SCount) return LBase + (code - SBase) / NCount;
    for (const tables::Decomposition* d = decomposition(code); d; d = decomposition(code)) code = d->first;
    return code;
}

std::string to_nfc(std::string_view text) {
    std::u32string codes;
    codes.reserve(text.size());
    char32_t code = 0;
    for (std::size_t at = 0; at < text.size();)
        if (next_code_point(text, at, code)) decompose(code, codes);
    order_marks(codes);
    compose_all(codes);
    std::string out;
    out.reserve(text.size());
    for (char32_t c : codes) append_utf8(out, c);
    return out;
}

char32_t fold_case(char32_t code) {
    const auto* end = tables::FoldRuns + tables::FoldRunCount;
    const auto* at = std::upper_bound(tables::FoldRuns, end, code,
                                      [](char32_t c, const tables::FoldRun& run) { return c < run.first; });
    if (at == tables::FoldRuns) return code;
    const tables::FoldRun& run = at[-1];
    if (code > run.last || (code - run.first) % run.stride != 0) return code;
    return static_cast<char32_t>(static_cast<std::int64_t>(code) + run.delta);
}

std::string fold_case(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    char32_t code = 0;
    for (std::size_t at = 0; at < text.size();)
        if (next_code_point(text, at, code)) append_utf8(out, fold_case(code));
    return out;
}

std::size_t last_character_start(std::string_view text) {
    std::size_t start = 0;
    char32_t code = 0;
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t here = at;
        if (!next_code_point(text, at, code) || char_class(code) != CharClass::Mark) start = here;
    }
    return start;
}

}  // namespace formats
