// Reading drawn text as UTF-8, by the table of well-formed byte sequences.
#include "formats/utf8.hpp"

#include <cstdint>

namespace formats {

namespace {

// The second byte's range for each lead byte; the bytes after it are always 80..BF.
struct Lead {
    int length;
    std::uint8_t low;
    std::uint8_t high;
};

Lead lead_of(std::uint8_t byte) {
    if (byte >= 0xC2 && byte <= 0xDF) return {2, 0x80, 0xBF};
    if (byte == 0xE0) return {3, 0xA0, 0xBF};  // below A0 would be overlong
    if (byte == 0xED) return {3, 0x80, 0x9F};  // above 9F would be a surrogate
    if (byte >= 0xE1 && byte <= 0xEF) return {3, 0x80, 0xBF};
    if (byte == 0xF0) return {4, 0x90, 0xBF};  // below 90 would be overlong
    if (byte >= 0xF1 && byte <= 0xF3) return {4, 0x80, 0xBF};
    if (byte == 0xF4) return {4, 0x80, 0x8F};  // above 8F would pass U+10FFFF
    return {1, 0, 0};
}

}  // namespace

TextUnit text_unit(std::string_view text, std::size_t at) {
    const auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(text[i]); };
    const std::uint8_t first = byte(at);
    const Lead lead = lead_of(first);
    if (lead.length == 1 || text.size() - at < std::size_t(lead.length)) return {first, 1};
    if (byte(at + 1) < lead.low || byte(at + 1) > lead.high) return {first, 1};
    char32_t code = first & (0xFF >> (lead.length + 1));
    for (int i = 1; i < lead.length; ++i) {
        const std::uint8_t next = byte(at + std::size_t(i));
        if ((next & 0xC0) != 0x80) return {first, 1};
        code = (code << 6) | (next & 0x3F);
    }
    return {code, lead.length};
}

std::size_t text_units(std::string_view text) {
    std::size_t units = 0;
    for (std::size_t at = 0; at < text.size(); at += std::size_t(text_unit(text, at).length)) ++units;
    return units;
}

std::string_view first_units(std::string_view text, std::size_t units) {
    std::size_t at = 0;
    for (; at < text.size() && units > 0; --units) at += std::size_t(text_unit(text, at).length);
    return text.substr(0, at);
}

std::string_view fit_bytes(std::string_view text, std::size_t bytes) {
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t next = at + std::size_t(text_unit(text, at).length);
        if (next > bytes) break;
        at = next;
    }
    return text.substr(0, at);
}

}  // namespace formats
