// The catalogue in force and the lookups every screen makes through it.
#include "ui/language.hpp"

#include <cctype>
#include <cstdint>
#include <vector>

#include "formats/data_file.hpp"
#include "formats/message_catalogue.hpp"
#include "platform/host.hpp"

namespace ui {

namespace {

struct InForce {
    std::string_view code = "en";  // always one of Languages' codes
    formats::MessageCatalogue catalogue;
};
InForce language;
unsigned generation = 0;

std::string lower(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

std::string_view lookup(std::string_view key, std::string_view english, std::size_t form = 0) {
    if (language.catalogue.entries.empty()) return english;
    const auto found = language.catalogue.entries.find(key);
    if (found == language.catalogue.entries.end() || form >= found->second.size() || found->second[form].empty())
        return english;
    return found->second[form];
}

// The table's own copy of a code, or "" when it is not shipped.
std::string_view shipped_code(std::string_view code) {
    for (const Language& l : Languages)
        if (l.code == code) return l.code;
    return {};
}

bool take_catalogue(std::string_view code, const std::uint8_t* bytes, std::size_t size, std::string& why) {
    if (shipped_code(code).empty()) {
        why = "no language \"" + std::string(code) + "\"";
        return false;
    }
    formats::MessageCatalogue read;
    if (!formats::read_message_catalogue({bytes, size}, read, why)) return false;
    language.catalogue = std::move(read);
    language.code = shipped_code(code);
    return true;
}

}  // namespace

std::string_view shipped_language(std::string_view tag) {
    // The language and region of a locale name: "pt_BR.UTF-8@euro" is pt and br.
    const std::size_t end = tag.find_first_of(".@");
    const std::string name = lower(tag.substr(0, end));
    const std::size_t cut = name.find_first_of("_-");
    const std::string base = name.substr(0, cut);
    if (base.empty() || base == "c" || base == "posix") return {};
    for (const Language& l : Languages) {
        const std::string code = lower(l.code);
        if (code == name || code.substr(0, code.find('-')) == base) return l.code;
    }
    return {};
}

std::string_view desktop_language(std::string_view language_list, std::string_view lc_all,
                                  std::string_view lc_messages, std::string_view lang) {
    // LANGUAGE's first shipped entry wins, unless the locale is set to C, where gettext ignores it.
    const std::string_view locale = !lc_all.empty() ? lc_all : !lc_messages.empty() ? lc_messages : lang;
    const bool plain_c = locale == "C" || locale == "POSIX" || locale.substr(0, 2) == "C.";
    if (!plain_c) {
        while (!language_list.empty()) {
            const std::size_t colon = language_list.find(':');
            const std::string_view entry = language_list.substr(0, colon);
            const std::string_view found = shipped_language(entry);
            if (!found.empty()) return found;
            if (colon == std::string_view::npos) break;
            language_list.remove_prefix(colon + 1);
        }
    }
    const std::string_view found = shipped_language(locale);
    return found.empty() ? "en" : found;
}

bool use_language(std::string_view code, std::string& why) {
    language = {};
    ++generation;
    if (code.empty() || code == "en") return true;
    if (shipped_code(code).empty()) {
        why = "no language \"" + std::string(code) + "\" (English is used)";
        return false;
    }
    const std::string path = platform::program_path("lang/" + std::string(code) + ".mo");
    if (platform::data_file_coming(path)) platform::wait_for_data_file(path);
    std::vector<std::uint8_t> bytes;
    const formats::DataRead read = formats::read_data_file(path, formats::CatalogueByteLimit, bytes);
    if (read != formats::DataRead::Read) {
        why = path + ": " + (read == formats::DataRead::Missing ? "missing" : "not readable") + " (English is used)";
        return false;
    }
    if (!take_catalogue(code, bytes.data(), bytes.size(), why)) {
        why = path + ": " + why + " (English is used)";
        return false;
    }
    return true;
}

bool use_catalogue_bytes(std::string_view code, const std::string& bytes, std::string& why) {
    language = {};
    ++generation;
    return take_catalogue(code, reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size(), why);
}

std::string_view language_in_force() { return language.code; }

unsigned language_generation() { return generation; }

std::string_view tr(std::string_view english) { return lookup(english, english); }

std::string_view trc(std::string_view context, std::string_view english) {
    if (language.catalogue.entries.empty()) return english;
    std::string key(context);
    key += '\x04';
    key += english;
    return lookup(key, english);
}

std::string_view trn(std::string_view singular, std::string_view plural, long long n) {
    if (language.catalogue.entries.empty()) return n == 1 ? singular : plural;
    const int form = formats::plural_form(language.catalogue.plural, n);
    const std::string_view english = n == 1 ? singular : plural;
    return lookup(singular, english, static_cast<std::size_t>(form));
}

std::string fill(std::string_view text, std::initializer_list<std::pair<std::string_view, std::string_view>> values) {
    std::string out;
    out.reserve(text.size() + 16);
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t open = text.find('{', at);
        if (open == std::string_view::npos) break;
        const std::size_t close = text.find('}', open + 1);
        if (close == std::string_view::npos) break;
        const std::string_view name = text.substr(open + 1, close - open - 1);
        const std::pair<std::string_view, std::string_view>* value = nullptr;
        for (const auto& v : values) {
            if (v.first == name) value = &v;
        }
        out.append(text.substr(at, open - at));
        if (value) {
            out.append(value->second);
        } else {
            out.append(text.substr(open, close - open + 1));
        }
        at = close + 1;
    }
    out.append(text.substr(at));
    return out;
}

}  // namespace ui
