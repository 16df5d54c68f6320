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

namespace practice {
namespace {

// A mistake found while checking; carried out by exception to the one place that reports it.
struct Refusal {
    int line;
    std::string what;
};

int line_of(const toml::node& node) { return static_cast<int>(node.source().begin.line); }

[[noreturn]] void refuse(const toml::node& node, std::string what) { throw Refusal{line_of(node), std::move(what)}; }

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

const char* operator_words = "add, subtract, multiply or divide";

constexpr std::string_view MissionSettings[] = {"name",   "description", "operators",  "ranges",
                                                "tables", "fractions",   "difficulty", "missed_sums_come_back",
                                                "guided", "review"};

// A setting of the mission's own written below a [table] line: TOML puts it in that table.
void refuse_setting_in_table(const toml::node& node, std::string_view key, std::string_view table) {
    if (std::find(std::begin(MissionSettings), std::end(MissionSettings), key) == std::end(MissionSettings)) return;
    refuse(node, std::string(key) + " belongs above the [" + std::string(table) + "] line: every line after [" +
                     std::string(table) + "] sets part of " + std::string(table));
}

// Printable text of at most limit characters, no control characters or tabs.
std::string checked_text(const toml::node& node, std::string_view key, std::size_t limit) {
    const auto* value = node.as_string();
    if (!value) refuse(node, std::string(key) + " must be text in quotes");
    const std::string& text = value->get();
    if (text.empty()) refuse(node, std::string(key) + " is empty");
    if (text.find_first_not_of(' ') == std::string::npos) refuse(node, std::string(key) + " is blank: only spaces");
    if (text.size() > limit)
        refuse(node, std::string(key) + " is longer than " + std::to_string(limit) + " characters");
    for (unsigned char c : text) {
        if (c < 32 || c == 127) refuse(node, std::string(key) + " has a control character in it");
        if (c >= 128) refuse(node, std::string(key) + " may use only plain letters, digits and punctuation");
    }
    return text;
}

std::int64_t whole_number(const toml::node& node, std::string_view what, std::int64_t low, std::int64_t high) {
    const auto* value = node.as_integer();
    if (!value) refuse(node, std::string(what) + " must be a whole number");
    const std::int64_t n = value->get();
    if (n < low || n > high)
        refuse(node, std::string(what) + " must be from " + std::to_string(low) + " to " + std::to_string(high) +
                         ", not " + std::to_string(n));
    return n;
}

void read_operators(const toml::node& node, challenges::QuestionRules& rules) {
    rules.weights = {0, 0, 0, 0};
    if (const auto* list = node.as_array()) {
        if (list->empty()) refuse(node, "operators lists none: give at least one of " + std::string(operator_words));
        for (const toml::node& item : *list) {
            const auto* word = item.as_string();
            if (!word) refuse(item, "each operator must be a word in quotes: " + std::string(operator_words));
            const auto op = operator_named(word->get());
            if (!op) refuse(item, "unknown operator \"" + word->get() + "\": use " + operator_words);
            rules.weights[*op] = 1;
        }
        return;
    }
    const auto* table = node.as_table();
    if (!table) refuse(node, "operators must be a list such as [\"add\", \"subtract\"] or a table of weights");
    std::array<bool, challenges::OperatorCount> given{};
    for (const auto& [key, value] : *table) {
        refuse_setting_in_table(value, key.str(), "operators");
        const auto op = operator_named(key.str());
        if (!op) refuse(value, "unknown operator \"" + std::string(key.str()) + "\": use " + operator_words);
        if (given[*op]) refuse(value, "the weight of " + std::string(OperatorNames[*op]) + " is given twice");
        given[*op] = true;
        rules.weights[*op] =
            static_cast<std::int32_t>(whole_number(value, "the weight of " + std::string(key.str()), 0, 100));
    }
    if (std::all_of(rules.weights.begin(), rules.weights.end(), [](std::int32_t w) { return w == 0; }))
        refuse(node, "every operator has weight 0: at least one must be above 0");
}

void read_ranges(const toml::node& node, challenges::QuestionRules& rules) {
    const auto* table = node.as_table();
    if (!table) refuse(node, "ranges must be a table such as [ranges] with add = [1, 10]");
    for (const auto& [key, value] : *table) {
        refuse_setting_in_table(value, key.str(), "ranges");
        const auto op = operator_named(key.str());
        if (!op) refuse(value, "unknown operator \"" + std::string(key.str()) + "\" in ranges: use " + operator_words);
        if (rules.has_range[*op]) refuse(value, "the range of " + std::string(OperatorNames[*op]) + " is given twice");
        const auto* pair = value.as_array();
        if (!pair || pair->size() != 2)
            refuse(value, "the range of " + std::string(OperatorNames[*op]) +
                              " must be two numbers, lowest and highest, such as [1, 10]");
        const std::int64_t low_end = *op == 3 ? 1 : 0;
        const std::int64_t low = whole_number((*pair)[0], "the lowest number", low_end, 999);
        const std::int64_t high = whole_number((*pair)[1], "the highest number", low_end, 999);
        if (low > high) refuse(value, "the range of " + std::string(OperatorNames[*op]) + " starts above its end");
        rules.has_range[*op] = true;
        rules.ranges[*op] = {static_cast<std::int32_t>(low), static_cast<std::int32_t>(high)};
    }
}

void read_tables(const toml::node& node, challenges::QuestionRules& rules) {
    const auto* list = node.as_array();
    if (!list) refuse(node, "tables must be a list of numbers such as [2, 5, 10]");
    if (list->empty()) refuse(node, "tables lists none: give at least one table from 1 to 12");
    for (const toml::node& item : *list) {
        const auto n = whole_number(item, "a times table", 1, challenges::TableCount);
        rules.tables |= static_cast<std::uint16_t>(1u << (n - 1));
    }
}

// "1/2", "3/4", "5/16", "1": a number of sixteenths from 1 to 16.
void read_fractions(const toml::node& node, challenges::QuestionRules& rules) {
    const auto* list = node.as_array();
    if (!list) refuse(node, "fractions must be a list such as [\"1/2\", \"1/4\", \"3/4\"]");
    if (list->empty()) refuse(node, "fractions lists none: give at least one, such as \"1/2\"");
    rules.fraction_squares = 0;
    for (const toml::node& item : *list) {
        const auto* text = item.as_string();
        if (!text) refuse(item, "each fraction must be in quotes, such as \"3/4\"");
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
        if (top < 0 || bottom < 0) refuse(item, "\"" + f + "\" is not a fraction such as \"3/4\"");
        if (bottom == 0) refuse(item, "\"" + f + "\" divides by nothing");
        if (top == 0 || top > bottom) refuse(item, "\"" + f + "\" must be more than nothing and at most one whole");
        if ((top * challenges::FractionSquares) % bottom != 0)
            refuse(
                item,
                "\"" + f +
                    "\" cannot be made from the teleporter's 16 squares (use halves, quarters, eighths or sixteenths)");
        rules.fraction_squares |= 1u << (top * challenges::FractionSquares / bottom - 1);
    }
}

// The text as the TOML reader is given it: plain ASCII only (toml++ 3.3 reached undefined
// behaviour on some other characters outside quotes, even while reporting a fault; the build
// patches that, and this keeps the reader on ground every version handles). A comment may hold any
// letters (they become spaces); quotes may hold the signs \u00f7 and \u00d7 (they become "/" and "x",
// the same operators); anything else outside plain ASCII, and any control character but tabs
// and line ends, is refused. Returns the line to blame, or 0 with plain filled.
int plain_ascii(std::string_view text, std::string& plain, std::string& what) {
    enum class In { Plain, Comment, Basic, Literal, LongBasic, LongLiteral } in = In::Plain;
    int line = 1;
    plain.clear();
    plain.reserve(text.size());
    auto quotes_at = [&](std::size_t i, char q) { return i + 2 < text.size() && text[i + 1] == q && text[i + 2] == q; };
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        const auto byte = static_cast<unsigned char>(c);
        if ((byte < 32 && c != '\t' && c != '\n' && c != '\r') || byte == 127) {
            what = "a control character (only tabs and line ends may be used)";
            return line;
        }
        if (byte >= 0x80) {
            if (in == In::Comment) {
                plain += ' ';
                continue;
            }
            const std::string_view rest = text.substr(i);
            const bool sign = in != In::Plain && (rest.starts_with("\xc3\xb7") || rest.starts_with("\xc3\x97"));
            if (!sign) {
                what = in == In::Plain
                           ? "a character outside plain letters, digits and punctuation, not in quotes or a comment"
                           : "only plain letters, digits and punctuation may be used in quotes (and the signs for "
                             "divide and times)";
                return line;
            }
            plain += rest[1] == '\xb7' ? '/' : 'x';
            ++i;
            continue;
        }
        plain += c;
        if (c == '\n') {
            ++line;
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
            else refuse(value, "difficulty must be \"easy\", \"normal\" or \"hard\"");
        } else if (k == "missed_sums_come_back") {
            const auto* flag = value.as_boolean();
            if (!flag) refuse(value, "missed_sums_come_back must be true or false (no quotes)");
            rules.missed_come_back = flag->get();
        } else if (k == "guided") {
            const auto* flag = value.as_boolean();
            if (!flag) refuse(value, "guided must be true or false (no quotes)");
            m.guided = flag->get();
        } else if (k == "review") {
            const auto* flag = value.as_boolean();
            if (!flag) refuse(value, "review must be true or false (no quotes)");
            m.review = flag->get();
        } else {
            refuse(value, "unknown setting \"" + std::string(k) +
                              "\" (a mission may set name, description, operators, ranges, tables, fractions, "
                              "difficulty, missed_sums_come_back, guided and review)");
        }
    }
    if (tables && multiply_range) refuse(*tables, "give either tables or a range for multiply and divide, not both");
    if (tables && rules.weights[2] == 0 && rules.weights[3] == 0)
        refuse(*tables, "tables are for multiply and divide, but operators asks neither");
    return m;
}

}  // namespace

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
    if (error == "missing") return {false, {}, {path, 0, "no such mission file"}};
    if (error == "it is too big")
        return {false, {}, {path, 0, "longer than " + std::to_string(MissionFileLimit / 1024) + " KB: not a mission"}};
    return {false, {}, {path, 0, "cannot be read: " + error}};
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
            list.not_read.push_back(std::to_string(files.size() - MostMissionFiles) + " mission files in " + folder +
                                    " not read: the first " + std::to_string(MostMissionFiles) + " by name are, from " +
                                    files.front() + " to " + files[MostMissionFiles - 1]);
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
    return {false, {}, {wanted, 0, "no mission of that name (the missions are listed on the Practice page)"}};
}

}  // namespace practice
