// Reading a compiled message catalogue and its plural formula, every offset and text checked.
#include "formats/message_catalogue.hpp"

#include <algorithm>
#include <cctype>

#include "formats/unicode.hpp"

namespace formats {

namespace {

// ---- the plural formula ------------------------------------------------------------------

constexpr std::size_t FormulaLengthLimit = 400;
constexpr int FormulaDepthLimit = 40;

// Operators as one character: '|' ||, '&' &&, '=' ==, '!' !=, '<' '>' 'l' <=, 'g' >=,
// '+' '-' '*' '/' '%', 'N' logical not, '?' choice.
struct FormulaParser {
    std::string_view text;
    std::size_t at = 0;
    int depth = 0;
    PluralRule& rule;
    std::string& why;

    void skip_spaces() {
        while (at < text.size() && (text[at] == ' ' || text[at] == '\t')) ++at;
    }
    bool take(std::string_view token) {
        skip_spaces();
        if (text.substr(at, token.size()) != token) return false;
        // "<" must not take the "<" of "<=", nor "!" the "!" of "!=".
        if (token.size() == 1 && at + 1 < text.size() && text[at + 1] == '=') return false;
        at += token.size();
        return true;
    }
    int add(char op, long value, int a = -1, int b = -1, int c = -1) {
        rule.steps.push_back({op, value, a, b, c});
        return static_cast<int>(rule.steps.size()) - 1;
    }
    int fail(std::string_view reason) {
        if (why.empty()) why = std::string(reason);
        return -1;
    }

    int choice() {
        if (++depth > FormulaDepthLimit) return fail("the plural formula is nested too deeply");
        const int test = binary(0);
        if (test < 0) return -1;
        if (!take("?")) {
            --depth;
            return test;
        }
        const int yes = choice();
        if (yes < 0) return -1;
        if (!take(":")) return fail("the plural formula has a '?' without its ':'");
        const int no = choice();
        if (no < 0) return -1;
        --depth;
        return add('?', 0, test, yes, no);
    }

    // Binary operators by precedence, loosest first.
    int binary(int level) {
        struct Op {
            std::string_view token;
            char code;
        };
        static constexpr Op Levels[6][4] = {
            {{"||", '|'}},
            {{"&&", '&'}},
            {{"==", '='}, {"!=", '!'}},
            {{"<=", 'l'}, {">=", 'g'}, {"<", '<'}, {">", '>'}},
            {{"+", '+'}, {"-", '-'}},
            {{"*", '*'}, {"/", '/'}, {"%", '%'}},
        };
        if (level == 6) return unary();
        if (++depth > FormulaDepthLimit) return fail("the plural formula is nested too deeply");
        int left = binary(level + 1);
        while (left >= 0) {
            char code = 0;
            for (const Op& op : Levels[level]) {
                if (!op.token.empty() && take(op.token)) {
                    code = op.code;
                    break;
                }
            }
            if (code == 0) break;
            const int right = binary(level + 1);
            if (right < 0) return -1;
            left = add(code, 0, left, right);
        }
        --depth;
        return left;
    }

    int unary() {
        if (take("!")) {
            if (++depth > FormulaDepthLimit) return fail("the plural formula is nested too deeply");
            const int operand = unary();
            --depth;
            return operand < 0 ? -1 : add('N', 0, operand);
        }
        skip_spaces();
        if (at < text.size() && text[at] == 'n') {
            ++at;
            return add('n', 0);
        }
        if (at < text.size() && std::isdigit(static_cast<unsigned char>(text[at]))) {
            long value = 0;
            while (at < text.size() && std::isdigit(static_cast<unsigned char>(text[at]))) {
                if (value > 100000000) return fail("a number in the plural formula is too big");
                value = value * 10 + (text[at++] - '0');
            }
            return add('#', value);
        }
        if (take("(")) {
            const int inside = choice();
            if (inside < 0) return -1;
            if (!take(")")) return fail("the plural formula has a '(' without its ')'");
            return inside;
        }
        return fail("the plural formula is not a formula of n");
    }
};

unsigned long long evaluate(const PluralRule& rule, int step, unsigned long long n, bool& divided_by_zero) {
    const PluralRule::Step& s = rule.steps[static_cast<std::size_t>(step)];
    auto at = [&](int operand) { return evaluate(rule, operand, n, divided_by_zero); };
    switch (s.op) {
        case 'n': return n;
        case '#': return static_cast<unsigned long long>(s.value);
        case 'N': return at(s.a) == 0;
        case '?': return at(s.a) != 0 ? at(s.b) : at(s.c);
        case '|': return at(s.a) != 0 || at(s.b) != 0;
        case '&': return at(s.a) != 0 && at(s.b) != 0;
        default: break;
    }
    const unsigned long long a = at(s.a), b = at(s.b);
    switch (s.op) {
        case '=': return a == b;
        case '!': return a != b;
        case '<': return a < b;
        case '>': return a > b;
        case 'l': return a <= b;
        case 'g': return a >= b;
        case '+': return a + b;
        case '-': return a - b;
        case '*': return a * b;
        case '/':
        case '%':
            if (b == 0) {
                divided_by_zero = true;
                return 0;
            }
            return s.op == '/' ? a / b : a % b;
        default: return 0;
    }
}

// ---- the compiled file ----------------------------------------------------------------

constexpr std::uint32_t Magic = 0x950412de;

struct Reader {
    std::span<const std::uint8_t> bytes;
    bool swapped = false;

    bool word(std::size_t offset, std::uint32_t& value) const {
        if (offset > bytes.size() || bytes.size() - offset < 4) return false;
        const std::uint8_t* p = bytes.data() + offset;
        value = swapped ? (std::uint32_t(p[0]) << 24 | std::uint32_t(p[1]) << 16 | std::uint32_t(p[2]) << 8 | p[3])
                        : (std::uint32_t(p[3]) << 24 | std::uint32_t(p[2]) << 16 | std::uint32_t(p[1]) << 8 | p[0]);
        return true;
    }
    // The string of table entry i: its length and offset, NUL-terminated within the file.
    bool text(std::uint32_t table, std::uint32_t i, std::string_view& out) const {
        std::uint32_t length = 0, offset = 0;
        const std::size_t entry = std::size_t(table) + std::size_t(i) * 8;
        if (!word(entry, length) || !word(entry + 4, offset)) return false;
        if (std::size_t(offset) + length >= bytes.size() || bytes[std::size_t(offset) + length] != 0) return false;
        out = {reinterpret_cast<const char*>(bytes.data()) + offset, length};
        return true;
    }
};

// A text shown on screen or written to a page: UTF-8, and no control character but a line break.
bool clean_text(std::string_view text) {
    for (const char c : text) {
        const unsigned char u = static_cast<unsigned char>(c);
        if ((u < 0x20 && u != '\n') || u == 0x7F) return false;
    }
    return is_valid_utf8(text);
}

// The %-directives of a text, in order ("%d", "%s", "%%"...): a translation that adds or drops
// one would mean something else if anything ever took it for a format.
std::vector<std::string> percent_directives(std::string_view text) {
    std::vector<std::string> found;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') continue;
        std::size_t j = i + 1;
        while (j < text.size() && std::string_view("-+ #0123456789.lhzjt").find(text[j]) != std::string_view::npos) ++j;
        if (j < text.size() && std::string_view("diouxXeEfFgGaAcspn%").find(text[j]) != std::string_view::npos) {
            found.emplace_back(text.substr(i, j - i + 1));
            i = j;
        }
    }
    return found;
}

bool same_directives(std::string_view english, std::string_view translation, bool placeholders_may_drop) {
    std::vector<std::string> e = percent_directives(english), t = percent_directives(translation);
    std::sort(e.begin(), e.end());
    std::sort(t.begin(), t.end());
    if (e != t) return false;
    const std::vector<std::string> ep = text_placeholders(english), tp = text_placeholders(translation);
    if (!placeholders_may_drop) return ep == tp;
    return std::includes(ep.begin(), ep.end(), tp.begin(), tp.end());
}

std::vector<std::string> split_forms(std::string_view text) {
    std::vector<std::string> forms;
    std::size_t start = 0;
    while (true) {
        const std::size_t end = text.find('\0', start);
        forms.emplace_back(text.substr(start, end == std::string_view::npos ? text.npos : end - start));
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
    return forms;
}

std::string header_field(std::string_view header, std::string_view name) {
    std::size_t at = 0;
    while (at < header.size()) {
        std::size_t end = header.find('\n', at);
        if (end == std::string_view::npos) end = header.size();
        const std::string_view line = header.substr(at, end - at);
        if (line.size() > name.size() && line.substr(0, name.size()) == name && line[name.size()] == ':') {
            std::string_view value = line.substr(name.size() + 1);
            while (!value.empty() && value.front() == ' ') value.remove_prefix(1);
            return std::string(value);
        }
        at = end + 1;
    }
    return {};
}

// "nplurals=3; plural=(n==1 ? 0 : ...);" into the rule.
bool read_plural_forms(std::string_view field, PluralRule& rule, std::string& why) {
    const std::size_t count_at = field.find("nplurals=");
    const std::size_t formula_at = field.find("plural=", count_at == std::string_view::npos ? 0 : count_at + 9);
    if (count_at == std::string_view::npos || formula_at == std::string_view::npos) {
        why = "the header has no Plural-Forms with nplurals and plural";
        return false;
    }
    const char count = count_at + 9 < field.size() ? field[count_at + 9] : '0';
    if (count < '1' || count > '0' + PluralFormLimit ||
        (count_at + 10 < field.size() && std::isdigit(static_cast<unsigned char>(field[count_at + 10])))) {
        why = "nplurals is not between 1 and " + std::to_string(PluralFormLimit);
        return false;
    }
    std::string_view formula = field.substr(formula_at + 7);
    while (!formula.empty() && (formula.back() == ';' || formula.back() == ' ')) formula.remove_suffix(1);
    return parse_plural_rule(formula, count - '0', rule, why);
}

}  // namespace

bool parse_plural_rule(std::string_view formula, int forms, PluralRule& rule, std::string& why) {
    rule = {};
    rule.forms = forms;
    if (formula.size() > FormulaLengthLimit) {
        why = "the plural formula is too long";
        return false;
    }
    FormulaParser parser{formula, 0, 0, rule, why};
    const int root = parser.choice();
    parser.skip_spaces();
    if (root < 0 || parser.at != formula.size()) {
        if (why.empty()) why = "the plural formula has text after its end";
        rule = {};
        return false;
    }
    // The root last, so evaluation starts from the end.
    if (root != static_cast<int>(rule.steps.size()) - 1) rule.steps.push_back(rule.steps[std::size_t(root)]);
    // Every count a game can show, and some far past it: each gives a form that exists.
    for (unsigned long long n = 0; n <= 100000; n = n < 1200 ? n + 1 : n * 3 + 7) {
        bool divided_by_zero = false;
        const unsigned long long form = evaluate(rule, static_cast<int>(rule.steps.size()) - 1, n, divided_by_zero);
        if (divided_by_zero || form >= static_cast<unsigned long long>(forms)) {
            why = "the plural formula gives " + std::string(divided_by_zero ? "a division by zero" : "a form past nplurals") +
                  " for n = " + std::to_string(n);
            rule = {};
            return false;
        }
    }
    return true;
}

int plural_form(const PluralRule& rule, long long n) {
    const unsigned long long count = n < 0 ? 0ULL - static_cast<unsigned long long>(n) : static_cast<unsigned long long>(n);
    if (rule.steps.empty()) return count != 1 ? 1 : 0;
    bool divided_by_zero = false;
    const unsigned long long form = evaluate(rule, static_cast<int>(rule.steps.size()) - 1, count, divided_by_zero);
    return form < static_cast<unsigned long long>(rule.forms) ? static_cast<int>(form) : 0;
}

std::vector<std::string> text_placeholders(std::string_view text) {
    std::vector<std::string> names;
    for (std::size_t open = text.find('{'); open != std::string_view::npos; open = text.find('{', open + 1)) {
        const std::size_t close = text.find('}', open + 1);
        if (close == std::string_view::npos) break;
        const std::string_view name = text.substr(open + 1, close - open - 1);
        if (!name.empty() && std::all_of(name.begin(), name.end(), [](char c) {
                return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
            }))
            names.emplace_back(name);
    }
    std::sort(names.begin(), names.end());
    names.erase(std::unique(names.begin(), names.end()), names.end());
    return names;
}

bool read_message_catalogue(std::span<const std::uint8_t> bytes, MessageCatalogue& catalogue, std::string& why) {
    catalogue = {};
    if (bytes.size() > CatalogueByteLimit) {
        why = "bigger than " + std::to_string(CatalogueByteLimit / 1024) + " kB";
        return false;
    }
    Reader reader{bytes};
    std::uint32_t magic = 0, revision = 0, count = 0, originals = 0, translations = 0;
    if (!reader.word(0, magic) || (magic != Magic && (reader.swapped = true, reader.word(0, magic), magic != Magic))) {
        why = "not a compiled message catalogue";
        return false;
    }
    if (!reader.word(4, revision) || !reader.word(8, count) || !reader.word(12, originals) ||
        !reader.word(16, translations)) {
        why = "cut short in its header";
        return false;
    }
    if ((revision >> 16) > 1) {
        why = "a catalogue of a later format (revision " + std::to_string(revision >> 16) + ")";
        return false;
    }
    if (count > CatalogueEntryLimit) {
        why = "more than " + std::to_string(CatalogueEntryLimit) + " entries";
        return false;
    }
    MessageCatalogue read;
    bool have_header = false;
    for (std::uint32_t i = 0; i < count; ++i) {
        std::string_view english, translated;
        if (!reader.text(originals, i, english) || !reader.text(translations, i, translated)) {
            why = "entry " + std::to_string(i + 1) + " lies outside the file";
            return false;
        }
        if (english.empty() != (i == 0)) {
            why = "the header is not the first entry";
            return false;
        }
        if (english.empty()) {
            have_header = true;
            const std::string type = header_field(translated, "Content-Type");
            if (!type.empty() && type.find("charset=UTF-8") == std::string::npos) {
                why = "not written in UTF-8 (" + type + ")";
                return false;
            }
            read.language = header_field(translated, "Language");
            if (!read_plural_forms(header_field(translated, "Plural-Forms"), read.plural, why)) return false;
            continue;
        }
        // The key keeps the context and its \x04; the English forms are the text and its plural.
        const std::size_t context_end = english.find('\x04');
        const std::string_view without_context =
            context_end == std::string_view::npos ? english : english.substr(context_end + 1);
        const std::vector<std::string> english_forms = split_forms(without_context);
        std::vector<std::string> forms = split_forms(translated);
        const bool plural = english_forms.size() == 2;
        if (english_forms.size() > 2 || (!plural && forms.size() != 1) ||
            (plural && forms.size() != static_cast<std::size_t>(read.plural.forms))) {
            why = "entry " + std::to_string(i + 1) + " has " + std::to_string(forms.size()) +
                  " forms where its English and the plural rule ask for " +
                  std::to_string(plural ? read.plural.forms : 1);
            return false;
        }
        const std::string both = english_forms.front() + (plural ? "\n" + english_forms.back() : "");
        for (const std::string& form : forms) {
            if (!clean_text(form) || !clean_text(both) ||
                (context_end != std::string_view::npos && !clean_text(english.substr(0, context_end)))) {
                why = "entry " + std::to_string(i + 1) + " is not UTF-8 text without control characters";
                return false;
            }
            if (!same_directives(both, form, plural)) {
                why = "the translation of \"" + english_forms.front().substr(0, 40) +
                      "\" has other {placeholders} or %-directives than the English";
                return false;
            }
        }
        std::string key(context_end == std::string_view::npos ? "" : english.substr(0, context_end + 1));
        key += english_forms.front();
        read.entries[std::move(key)] = std::move(forms);
    }
    if (!have_header) {
        why = "no header entry (the plural rule and the language)";
        return false;
    }
    catalogue = std::move(read);
    return true;
}

}  // namespace formats
