// Message catalogues: a language's texts keyed by the English ones, read from gettext's compiled
// form (a .mo file, made from the translators' .po file by msgfmt when the game is built).
// Everything in the file is checked before any of it is used: a catalogue that is damaged,
// truncated, too big, or whose texts do not fit the English they stand for is refused whole,
// with one reason, and the game speaks English.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace formats {

inline constexpr std::size_t CatalogueByteLimit = 1 << 20;
inline constexpr std::size_t CatalogueEntryLimit = 8000;
inline constexpr int PluralFormLimit = 6;

// gettext's plural formula ("n != 1", "n%10==1 && n%100!=11 ? 0 : ..."), compiled: C's integer
// operators over the one variable n. Evaluation cannot fail; a formula that could (a division by
// zero, a form out of range) is refused when the catalogue is read.
struct PluralRule {
    struct Step {
        char op;  // 'n' the count, '#' a number, '?' choice, else a C operator (see the reader)
        long value = 0;
        int a = -1, b = -1, c = -1;  // operand steps
    };
    std::vector<Step> steps;  // the last step is the root
    int forms = 2;
};

// Parses a formula; false with a reason for anything but a well-formed formula of C's operators.
bool parse_plural_rule(std::string_view formula, int forms, PluralRule& rule, std::string& why);
// The form for count n: the English rule (n != 1) when the rule is empty.
int plural_form(const PluralRule& rule, long long n);

// Looked up by a string_view, without making a string of it.
struct TextHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
};

struct MessageCatalogue {
    std::string language;  // the header's Language: field, as written
    PluralRule plural;
    // Key: the English text, or "context\x04text"; forms: one, or one per plural form.
    std::unordered_map<std::string, std::vector<std::string>, TextHash, std::equal_to<>> entries;
};

// Reads a compiled catalogue. False with a one-line reason when the bytes are not a whole, sound
// catalogue: bad magic or offsets, a text that is not UTF-8 or holds control characters other
// than a line break, a translation whose {placeholders} or %-directives differ from the English
// one's, a plural formula that is missing, malformed or out of range, too many entries or bytes.
bool read_message_catalogue(std::span<const std::uint8_t> bytes, MessageCatalogue& catalogue, std::string& why);

// The {name} placeholders of a text, sorted, each once.
std::vector<std::string> text_placeholders(std::string_view text);

}  // namespace formats
