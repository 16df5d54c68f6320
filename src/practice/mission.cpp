// Reading a mission file with toml++ and checking every setting, with the line to blame.
#include "practice/mission.hpp"

#include <dirent.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <optional>

#include <toml++/toml.h>

#include "formats/file_write.hpp"
#include "platform/host.hpp"
#include "practice/player.hpp"
#include "ui/language.hpp"

namespace practice {
namespace {

// A mistake found while checking; carried out by exception to the one place that reports it.
struct Refusal {
    int line;
    std::string what;
};

int line_of(const toml::node& node) { return static_cast<int>(node.source().begin.line); }

[[noreturn]] void refuse(const toml::node& node, std::string_view what) { throw Refusal{line_of(node), std::string(what)}; }

constexpr const char* OperatorNames[challenges::OperatorCount] = {"add", "subtract", "multiply", "divide"};

// The operator a teacher may mean by a word or a sign.
std::optional<int> operator_named(std::string_view word) {
    std::string w;
    for (char c : word) w += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (w == "add" || w == "plus" || w == "+" || w == "addition") return 0;
    if (w == "subtract" || w == "minus" || w == "take-away" || w == "-" || w == "subtraction") return 1;
    if (w == "multiply" || w == "times" || w == "x" || w == "*" || w == "\xc3\x97" || w == "multiplication") return 2;
    if (w == "divide" || w == "/" || w == "\xc3\xb7" || w == "division") return 3;
    return std::nullopt;
}

// The operators' words stay English in every language: they are what a mission file says.
constexpr std::string_view OperatorWords = "add, subtract, multiply or divide";

// The language a translation's key names ("name_de", "description_pt-BR"), or "" when it is none.
std::string_view translation_code(std::string_view key) {
    for (std::string_view start : {"name_", "description_"}) {
        if (!key.starts_with(start)) continue;
        const std::string_view code = key.substr(start.size());
        for (const ui::Language& l : ui::Languages)
            if (l.code == code) return l.code;
    }
    return {};
}

constexpr std::string_view MissionSettings[] = {"name",   "description", "operators",  "ranges",
                                                "tables", "fractions",   "difficulty", "missed_sums_come_back",
                                                "guided", "review"};

// A setting of the mission's own written below a [table] line: TOML puts it in that table.
void refuse_setting_in_table(const toml::node& node, std::string_view key, std::string_view table) {
    if (std::find(std::begin(MissionSettings), std::end(MissionSettings), key) == std::end(MissionSettings) &&
        translation_code(key).empty())
        return;
    refuse(node, ui::fill(ui::tr("{key} belongs above the [{table}] line: every line after [{table}] sets part of {table}"),
                          {{"key", key}, {"table", table}}));
}

// Printable text of at most limit characters, no control characters or tabs: plain ASCII, or for
// a translation (any_letters) the letters of any language, counted as letters, not bytes.
std::string checked_text(const toml::node& node, std::string_view key, std::size_t limit, bool any_letters = false) {
    auto say = [&](std::string_view what) { refuse(node, ui::fill(what, {{"key", key}, {"limit", std::to_string(limit)}})); };
    const auto* value = node.as_string();
    if (!value) say(ui::tr("{key} must be text in quotes"));
    const std::string& text = value->get();
    if (text.empty()) say(ui::tr("{key} is empty"));
    if (text.find_first_not_of(' ') == std::string::npos) say(ui::tr("{key} is blank: only spaces"));
    std::size_t letters = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        // U+0080 to U+009F, the second set of controls, are C2 80 to C2 9F in UTF-8.
        const bool c1 = c == 0xC2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) < 0xA0;
        if (c < 32 || c == 127 || c1) say(ui::tr("{key} has a control character in it"));
        if (c >= 128 && !any_letters) say(ui::tr("{key} may use only plain letters, digits and punctuation"));
        if ((c & 0xC0) != 0x80) ++letters;
    }
    if (letters > limit) say(ui::tr("{key} is longer than {limit} characters"));
    return text;
}

// The key of a line when it gives a translation's text: "name_de = " before the quote.
bool translation_line(std::string_view before_quote) {
    std::size_t end = before_quote.find_last_not_of(" \t");
    if (end == std::string_view::npos || before_quote[end] != '=') return false;
    before_quote = before_quote.substr(0, end);
    end = before_quote.find_last_not_of(" \t");
    const std::size_t start = before_quote.find_first_not_of(" \t");
    if (end == std::string_view::npos) return false;
    return !translation_code(before_quote.substr(start, end - start + 1)).empty();
}

// One UTF-8 letter at the start of text as a TOML escape (\u00e4), so that the reader is given
// ASCII alone; 0 when it is not a whole, shortest-form letter outside the controls.
std::size_t escaped_letter(std::string_view text, std::string& plain) {
    const auto b = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = b(0);
    const std::size_t size = lead >= 0xF0 && lead <= 0xF4 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC2 && lead < 0xE0 ? 2 : 0;
    if (size == 0 || text.size() < size || lead > 0xF4) return 0;
    std::uint32_t code = lead & (0x7F >> size);
    for (std::size_t i = 1; i < size; ++i) {
        if ((b(i) & 0xC0) != 0x80) return 0;
        code = code << 6 | (b(i) & 0x3F);
    }
    const std::uint32_t least[5] = {0, 0, 0xA0, 0x800, 0x10000};
    if (code < least[size] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return 0;
    constexpr char Hex[] = "0123456789abcdef";
    const int digits = code > 0xFFFF ? 8 : 4;
    plain += digits == 8 ? "\\U" : "\\u";
    for (int d = digits - 1; d >= 0; --d) plain += Hex[code >> (4 * d) & 0xF];
    return size;
}

std::int64_t whole_number(const toml::node& node, std::string_view what, std::int64_t low, std::int64_t high) {
    const auto* value = node.as_integer();
    if (!value) refuse(node, ui::fill(ui::tr("{what} must be a whole number"), {{"what", what}}));
    const std::int64_t n = value->get();
    if (n < low || n > high)
        refuse(node, ui::fill(ui::tr("{what} must be from {low} to {high}, not {n}"),
                              {{"what", what},
                               {"low", std::to_string(low)},
                               {"high", std::to_string(high)},
                               {"n", std::to_string(n)}}));
    return n;
}

void read_operators(const toml::node& node, challenges::QuestionRules& rules) {
    rules.weights = {0, 0, 0, 0};
    if (const auto* list = node.as_array()) {
        if (list->empty())
            refuse(node, ui::fill(ui::tr("operators lists none: give at least one of {words}"), {{"words", OperatorWords}}));
        for (const toml::node& item : *list) {
            const auto* word = item.as_string();
            if (!word)
                refuse(item, ui::fill(ui::tr("each operator must be a word in quotes: {words}"), {{"words", OperatorWords}}));
            const auto op = operator_named(word->get());
            if (!op)
                refuse(item, ui::fill(ui::tr("unknown operator \"{word}\": use {words}"),
                                      {{"word", word->get()}, {"words", OperatorWords}}));
            rules.weights[*op] = 1;
        }
        return;
    }
    const auto* table = node.as_table();
    if (!table) refuse(node, ui::tr("operators must be a list such as [\"add\", \"subtract\"] or a table of weights"));
    std::array<bool, challenges::OperatorCount> given{};
    for (const auto& [key, value] : *table) {
        refuse_setting_in_table(value, key.str(), "operators");
        const auto op = operator_named(key.str());
        if (!op)
            refuse(value, ui::fill(ui::tr("unknown operator \"{word}\": use {words}"),
                                   {{"word", key.str()}, {"words", OperatorWords}}));
        if (given[*op])
            refuse(value, ui::fill(ui::tr("the weight of {operator} is given twice"), {{"operator", OperatorNames[*op]}}));
        given[*op] = true;
        rules.weights[*op] =
            static_cast<std::int32_t>(whole_number(value, ui::fill(ui::tr("the weight of {operator}"), {{"operator", key.str()}}), 0, 100));
    }
    if (std::all_of(rules.weights.begin(), rules.weights.end(), [](std::int32_t w) { return w == 0; }))
        refuse(node, ui::tr("every operator has weight 0: at least one must be above 0"));
}

void read_ranges(const toml::node& node, challenges::QuestionRules& rules) {
    const auto* table = node.as_table();
    if (!table) refuse(node, ui::tr("ranges must be a table such as [ranges] with add = [1, 10]"));
    for (const auto& [key, value] : *table) {
        refuse_setting_in_table(value, key.str(), "ranges");
        const auto op = operator_named(key.str());
        if (!op)
            refuse(value, ui::fill(ui::tr("unknown operator \"{word}\" in ranges: use {words}"),
                                   {{"word", key.str()}, {"words", OperatorWords}}));
        if (rules.has_range[*op])
            refuse(value, ui::fill(ui::tr("the range of {operator} is given twice"), {{"operator", OperatorNames[*op]}}));
        const auto* pair = value.as_array();
        if (!pair || pair->size() != 2)
            refuse(value, ui::fill(ui::tr("the range of {operator} must be two numbers, lowest and highest, such as [1, 10]"),
                                   {{"operator", OperatorNames[*op]}}));
        const std::int64_t low_end = *op == 3 ? 1 : 0;
        const std::int64_t low = whole_number((*pair)[0], ui::tr("the lowest number"), low_end, 999);
        const std::int64_t high = whole_number((*pair)[1], ui::tr("the highest number"), low_end, 999);
        if (low > high)
            refuse(value, ui::fill(ui::tr("the range of {operator} starts above its end"), {{"operator", OperatorNames[*op]}}));
        rules.has_range[*op] = true;
        rules.ranges[*op] = {static_cast<std::int32_t>(low), static_cast<std::int32_t>(high)};
    }
}

void read_tables(const toml::node& node, challenges::QuestionRules& rules) {
    const auto* list = node.as_array();
    if (!list) refuse(node, ui::tr("tables must be a list of numbers such as [2, 5, 10]"));
    if (list->empty()) refuse(node, ui::tr("tables lists none: give at least one table from 1 to 12"));
    for (const toml::node& item : *list) {
        const auto n = whole_number(item, ui::tr("a times table"), 1, challenges::TableCount);
        rules.tables |= static_cast<std::uint16_t>(1u << (n - 1));
    }
}

// "1/2", "3/4", "5/16", "1": a number of sixteenths from 1 to 16.
void read_fractions(const toml::node& node, challenges::QuestionRules& rules) {
    const auto* list = node.as_array();
    if (!list) refuse(node, ui::tr("fractions must be a list such as [\"1/2\", \"1/4\", \"3/4\"]"));
    if (list->empty()) refuse(node, ui::tr("fractions lists none: give at least one, such as \"1/2\""));
    rules.fraction_squares = 0;
    for (const toml::node& item : *list) {
        const auto* text = item.as_string();
        if (!text) refuse(item, ui::tr("each fraction must be in quotes, such as \"3/4\""));
        const std::string& f = text->get();
        const auto slash = f.find('/');
        auto number = [&](std::string_view digits) -> int {
            if (digits.empty() || digits.size() > 2) return -1;
            int n = 0;
            for (char c : digits) {
                if (c < '0' || c > '9') return -1;
                n = n * 10 + (c - '0');
            }
            return n;
        };
        const int top = number(std::string_view(f).substr(0, slash));
        const int bottom = slash == std::string::npos ? 1 : number(std::string_view(f).substr(slash + 1));
        if (top < 0 || bottom < 0) refuse(item, ui::fill(ui::tr("\"{fraction}\" is not a fraction such as \"3/4\""), {{"fraction", f}}));
        if (bottom == 0) refuse(item, ui::fill(ui::tr("\"{fraction}\" divides by nothing"), {{"fraction", f}}));
        if (top == 0 || top > bottom)
            refuse(item, ui::fill(ui::tr("\"{fraction}\" must be more than nothing and at most one whole"), {{"fraction", f}}));
        if ((top * challenges::FractionSquares) % bottom != 0)
            refuse(
                item,
                ui::fill(ui::tr("\"{fraction}\" cannot be made from the teleporter's 16 squares (use halves, quarters, "
                                "eighths or sixteenths)"),
                         {{"fraction", f}}));
        rules.fraction_squares |= 1u << (top * challenges::FractionSquares / bottom - 1);
    }
}

// The text as the TOML reader is given it: plain ASCII only (toml++ 3.3 reached undefined
// behaviour on some other characters outside quotes, even while reporting a fault; the build
// patches that, and this keeps the reader on ground every version handles). A comment may hold any
// letters (they become spaces); quotes may hold the signs \u00f7 and \u00d7 (they become "/" and "x",
// the same operators); anything else outside plain ASCII, and any control character but tabs
// and line ends, is refused. A translation's text in quotes (name_de = "...") may hold the letters of
// any language: each is given to the reader as its escape. Returns the line to blame, or 0 with
// plain filled.
int plain_ascii(std::string_view text, std::string& plain, std::string& what) {
    enum class In { Plain, Comment, Basic, Literal, LongBasic, LongLiteral } in = In::Plain;
    int line = 1;
    std::size_t line_start = 0;
    bool translation = false;  // the quote open is a translation's text
    plain.clear();
    plain.reserve(text.size());
    auto quotes_at = [&](std::size_t i, char q) { return i + 2 < text.size() && text[i + 1] == q && text[i + 2] == q; };
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        const auto byte = static_cast<unsigned char>(c);
        if ((byte < 32 && c != '\t' && c != '\n' && c != '\r') || byte == 127) {
            what = ui::tr("a control character (only tabs and line ends may be used)");
            return line;
        }
        if (byte >= 0x80) {
            if (in == In::Comment) {
                plain += ' ';
                continue;
            }
            if (in == In::Basic && translation) {
                if (const std::size_t size = escaped_letter(text.substr(i), plain)) {
                    i += size - 1;
                    continue;
                }
                what = ui::tr("a translation's text must be letters in UTF-8, with no control characters");
                return line;
            }
            const std::string_view rest = text.substr(i);
            const bool sign = in != In::Plain && (rest.starts_with("\xc3\xb7") || rest.starts_with("\xc3\x97"));
            if (!sign) {
                what = in == In::Plain
                           ? ui::tr("a character outside plain letters, digits and punctuation, not in quotes or a comment")
                           : ui::tr("only plain letters, digits and punctuation may be used in quotes (and the signs for "
                                    "divide and times)");
                return line;
            }
            plain += rest[1] == '\xb7' ? '/' : 'x';
            ++i;
            continue;
        }
        plain += c;
        if (c == '\n') {
            ++line;
            line_start = i + 1;
            if (in != In::LongBasic && in != In::LongLiteral) in = In::Plain;
            continue;
        }
        switch (in) {
            case In::Plain:
                if (c == '#') in = In::Comment;
                else if (c == '"' || c == '\'') {
                    const bool long_string = quotes_at(i, c);
                    in = c == '"' ? (long_string ? In::LongBasic : In::Basic)
                                  : (long_string ? In::LongLiteral : In::Literal);
                    translation = in == In::Basic && translation_line(text.substr(line_start, i - line_start));
                    if (long_string) {
                        plain.append(2, c);
                        i += 2;
                    }
                }
                break;
            case In::Comment: break;
            case In::Basic:
                if (c == '\\' && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) < 0x80 &&
                    text[i + 1] != '\n')
                    plain += text[++i];
                else if (c == '"') in = In::Plain;
                break;
            case In::Literal:
                if (c == '\'') in = In::Plain;
                break;
            case In::LongBasic:
            case In::LongLiteral: {
                const char q = in == In::LongBasic ? '"' : '\'';
                if (in == In::LongBasic && c == '\\' && i + 1 < text.size() &&
                    static_cast<unsigned char>(text[i + 1]) < 0x80) {
                    if (text[i + 1] == '\n') ++line;
                    plain += text[++i];
                } else if (c == q && quotes_at(i, q)) {
                    // Up to two more quotes belong to the string's text.
                    plain.append(2, q);
                    i += 2;
                    while (i + 1 < text.size() && text[i + 1] == q) plain += text[++i];
                    in = In::Plain;
                }
                break;
            }
        }
    }
    return 0;
}

std::string file_stem(std::string_view file) {
    const auto slash = file.find_last_of('/');
    std::string_view stem = slash == std::string_view::npos ? file : file.substr(slash + 1);
    if (stem.size() > 5 && stem.substr(stem.size() - 5) == ".toml") stem.remove_suffix(5);
    std::string name;
    for (char c : stem) {
        if (static_cast<unsigned char>(c) >= 32 && static_cast<unsigned char>(c) < 127) name += c == '_' ? ' ' : c;
    }
    if (name.size() > MissionNameLimit) name.resize(MissionNameLimit);
    return name.empty() ? "Mission" : name;
}

Mission check_mission(const toml::table& top, std::string_view file) {
    Mission m;
    m.file = std::string(file);
    m.name = file_stem(file);
    challenges::QuestionRules& rules = m.rules;
    const toml::node* multiply_range = nullptr;
    const toml::node* tables = nullptr;
    for (const auto& [key, value] : top) {
        const std::string_view k = key.str();
        if (k == "name") m.name = checked_text(value, "name", MissionNameLimit);
        else if (k == "description") m.description = checked_text(value, "description", MissionDescriptionLimit);
        else if (const std::string_view code = translation_code(k); !code.empty()) {
            auto words = std::find_if(m.translations.begin(), m.translations.end(),
                                      [&](const Mission::Words& w) { return w.code == code; });
            if (words == m.translations.end()) words = m.translations.insert(m.translations.end(), {code, "", ""});
            if (k.starts_with("name_")) words->name = checked_text(value, k, MissionNameLimit, true);
            else words->description = checked_text(value, k, MissionDescriptionLimit, true);
        }
        else if (k == "operators") read_operators(value, rules);
        else if (k == "ranges") {
            read_ranges(value, rules);
            if (rules.has_range[2] || rules.has_range[3]) multiply_range = &value;
        } else if (k == "tables") {
            read_tables(value, rules);
            tables = &value;
        } else if (k == "fractions") read_fractions(value, rules);
        else if (k == "difficulty") {
            const auto* word = value.as_string();
            const std::string w = word ? word->get() : "";
            if (w == "easy") rules.difficulty = 0;
            else if (w == "normal") rules.difficulty = 1;
            else if (w == "hard") rules.difficulty = 2;
            else refuse(value, ui::tr("difficulty must be \"easy\", \"normal\" or \"hard\""));
        } else if (k == "missed_sums_come_back") {
            const auto* flag = value.as_boolean();
            if (!flag) refuse(value, ui::fill(ui::tr("{key} must be true or false (no quotes)"), {{"key", k}}));
            rules.missed_come_back = flag->get();
        } else if (k == "guided") {
            const auto* flag = value.as_boolean();
            if (!flag) refuse(value, ui::fill(ui::tr("{key} must be true or false (no quotes)"), {{"key", k}}));
            m.guided = flag->get();
        } else if (k == "review") {
            const auto* flag = value.as_boolean();
            if (!flag) refuse(value, ui::fill(ui::tr("{key} must be true or false (no quotes)"), {{"key", k}}));
            m.review = flag->get();
        } else {
            refuse(value, ui::fill(ui::tr("unknown setting \"{key}\" (a mission may set name, description, operators, "
                                          "ranges, tables, fractions, difficulty, missed_sums_come_back, guided and "
                                          "review, and name_CODE and description_CODE in another language: {codes})"),
                                   {{"key", k}, {"codes", "de, es, fr, pl, pt-BR, uk"}}));
        }
    }
    if (tables && multiply_range) refuse(*tables, ui::tr("give either tables or a range for multiply and divide, not both"));
    if (tables && rules.weights[2] == 0 && rules.weights[3] == 0)
        refuse(*tables, ui::tr("tables are for multiply and divide, but operators asks neither"));
    return m;
}

}  // namespace

namespace {

const Mission::Words* words_in_force(const Mission& m) {
    for (const Mission::Words& w : m.translations)
        if (w.code == ui::language_in_force()) return &w;
    return nullptr;
}

// A mission of the game's own, whose name and description the catalogue holds.
bool shipped(const Mission& m) { return m.file.starts_with(platform::program_path("missions/")); }

}  // namespace

std::string_view shown_name(const Mission& m) {
    if (const Mission::Words* w = words_in_force(m); w && !w->name.empty()) return w->name;
    return shipped(m) ? ui::tr(m.name) : std::string_view(m.name);
}

std::string_view shown_description(const Mission& m) {
    if (const Mission::Words* w = words_in_force(m); w && !w->description.empty()) return w->description;
    return shipped(m) && !m.description.empty() ? ui::tr(m.description) : std::string_view(m.description);
}

std::string MissionError::message() const {
    if (line > 0) return file + ":" + std::to_string(line) + ": " + what;
    return file + ": " + what;
}

MissionRead parse_mission(std::string_view text, std::string_view file) {
    MissionRead read;
    read.error.file = std::string(file);
    // Windows Notepad starts a UTF-8 file with a byte-order mark.
    if (text.starts_with("\xef\xbb\xbf")) text.remove_prefix(3);
    std::string plain;
    if (const int line = plain_ascii(text, plain, read.error.what)) {
        read.error.line = line;
        return read;
    }
    try {
        const toml::table top = toml::parse(plain, file);
        read.mission = check_mission(top, file);
        read.ok = true;
    } catch (const toml::parse_error& e) {
        read.error.line = static_cast<int>(e.source().begin.line);
        read.error.what = std::string(e.description());
    } catch (const Refusal& r) {
        read.error.line = r.line;
        read.error.what = r.what;
    }
    return read;
}

MissionRead read_mission_file(const std::string& path) {
    std::string text, error;
    if (formats::read_small_file(path, MissionFileLimit, text, error)) return parse_mission(text, path);
    if (error == "missing") return {false, {}, {path, 0, std::string(ui::tr("no such mission file"))}};
    if (error == "it is too big")
        return {false, {}, {path, 0, ui::fill(ui::tr("longer than {size} KB: not a mission"),
                                              {{"size", std::to_string(MissionFileLimit / 1024)}})}};
    return {false, {}, {path, 0, ui::fill(ui::tr("cannot be read: {why}"), {{"why", error}})}};
}

std::vector<std::string> mission_folders() {
    std::vector<std::string> folders = {platform::program_path("missions/")};
    const std::string own = own_data_folder();
    if (!own.empty()) folders.push_back(own + "missions/");
    return folders;
}

MissionList find_missions(const std::vector<std::string>& folders) {
    MissionList list;
    for (const std::string& folder : folders) {
        DIR* dir = ::opendir(folder.c_str());
        if (!dir) continue;
        std::vector<std::string> files;
        while (const dirent* entry = ::readdir(dir)) {
            const std::string name = entry->d_name;
            if (name.size() > 5 && name[0] != '.' && name.compare(name.size() - 5, 5, ".toml") == 0)
                files.push_back(name);
        }
        ::closedir(dir);
        std::sort(files.begin(), files.end());
        if (files.size() > MostMissionFiles) {
            list.not_read.push_back(ui::fill(ui::trn("{n} mission files in {folder} not read: the first {most} by name are, "
                                                     "from {first} to {last}",
                                                     "{n} mission files in {folder} not read: the first {most} by name are, "
                                                     "from {first} to {last}",
                                                     static_cast<long long>(files.size() - MostMissionFiles)),
                                             {{"n", std::to_string(files.size() - MostMissionFiles)},
                                              {"folder", folder},
                                              {"most", std::to_string(MostMissionFiles)},
                                              {"first", files.front()},
                                              {"last", files[MostMissionFiles - 1]}}));
            files.resize(MostMissionFiles);
        }
        for (const std::string& name : files) {
            const std::string path = folder + (folder.back() == '/' ? "" : "/") + name;
            MissionRead read = read_mission_file(path);
            if (!read.ok) {
                list.errors.push_back(read.error);
                continue;
            }
            auto same = std::find_if(list.missions.begin(), list.missions.end(),
                                     [&](const Mission& m) { return m.name == read.mission.name; });
            if (same != list.missions.end()) *same = std::move(read.mission);
            else list.missions.push_back(std::move(read.mission));
        }
    }
    std::stable_sort(list.missions.begin(), list.missions.end(),
                     [](const Mission& a, const Mission& b) { return a.name < b.name; });
    return list;
}

MissionRead find_mission(std::string_view name_or_file, const std::vector<std::string>& folders) {
    const std::string wanted(name_or_file);
    if (wanted.find('/') != std::string::npos ||
        (wanted.size() > 5 && wanted.compare(wanted.size() - 5, 5, ".toml") == 0))
        return read_mission_file(wanted);
    auto lower = [](std::string s) {
        for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return s;
    };
    MissionList list = find_missions(folders);
    for (Mission& m : list.missions) {
        if (lower(m.name) == lower(wanted) || lower(file_stem(m.file)) == lower(wanted))
            return {true, std::move(m), {}};
    }
    return {false, {}, {wanted, 0, std::string(ui::tr("no mission of that name (the missions are listed on the Practice page)"))}};
}

}  // namespace practice
