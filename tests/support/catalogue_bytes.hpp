// Compiled message catalogues made in memory, as msgfmt writes them, for tests that need a
// language or a damaged catalogue without a file.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace test_support {

// Entries: the English key (with "context\x04" and "\0plural" as msgfmt writes them) and its
// translation (forms separated by '\0'). The header entry ("") is added with the plural rule.
inline std::string catalogue_bytes(std::vector<std::pair<std::string, std::string>> entries,
                                   const std::string& plural_forms = "nplurals=2; plural=(n != 1);",
                                   const std::string& language = "xx") {
    entries.emplace_back("", "Content-Type: text/plain; charset=UTF-8\nLanguage: " + language +
                                 "\nPlural-Forms: " + plural_forms + "\n");
    std::sort(entries.begin(), entries.end());
    const std::uint32_t count = static_cast<std::uint32_t>(entries.size());
    std::string out(28 + 16 * std::size_t(count), '\0');
    auto put = [&out](std::size_t at, std::uint32_t value) {
        for (int i = 0; i < 4; ++i) out[at + i] = static_cast<char>(value >> (8 * i) & 0xFF);
    };
    put(0, 0x950412de);
    put(8, count);
    put(12, 28);
    put(16, 28 + 8 * count);
    for (int table = 0; table < 2; ++table) {
        for (std::uint32_t i = 0; i < count; ++i) {
            const std::string& text = table == 0 ? entries[i].first : entries[i].second;
            put(28 + 8 * (table * count + i), static_cast<std::uint32_t>(text.size()));
            put(28 + 8 * (table * count + i) + 4, static_cast<std::uint32_t>(out.size()));
            out += text;
            out += '\0';
        }
    }
    return out;
}

}  // namespace test_support
