// The entries of a gettext PO or POT file, as the tests read the translators' files.
#pragma once

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace test_support {

struct PoEntry {
    std::string comments;  // the #. lines, joined by spaces
    std::string file;      // the first #: reference
    std::string context, english, english_plural;
    std::vector<std::string> forms;  // msgstr, or msgstr[0..]
};

inline std::string po_unquote(const std::string& line) {
    const std::size_t open = line.find('"'), close = line.rfind('"');
    std::string out;
    for (std::size_t i = open + 1; i < close; ++i) {
        if (line[i] == '\\' && i + 1 < close) {
            const char c = line[++i];
            out += c == 'n' ? '\n' : c == 't' ? '\t' : c;
        } else {
            out += line[i];
        }
    }
    return out;
}

// Every entry but the header.
inline std::vector<PoEntry> read_po_file(const std::string& path) {
    std::ifstream in(path);
    std::vector<PoEntry> entries;
    PoEntry entry;
    std::string* open = nullptr;
    auto finish = [&] {
        if (!entry.english.empty()) entries.push_back(entry);
        entry = PoEntry{};
        open = nullptr;
    };
    for (std::string line; std::getline(in, line);) {
        if (line.empty()) {
            finish();
        } else if (line.rfind("#.", 0) == 0) {
            entry.comments += line.substr(2) + " ";
        } else if (line.rfind("#:", 0) == 0) {
            if (entry.file.empty()) {
                std::istringstream refs(line.substr(2));
                refs >> entry.file;
            }
        } else if (line.rfind("msgctxt ", 0) == 0) {
            entry.context = po_unquote(line);
            open = &entry.context;
        } else if (line.rfind("msgid_plural ", 0) == 0) {
            entry.english_plural = po_unquote(line);
            open = &entry.english_plural;
        } else if (line.rfind("msgid ", 0) == 0) {
            entry.english = po_unquote(line);
            open = &entry.english;
        } else if (line.rfind("msgstr", 0) == 0) {
            entry.forms.push_back(po_unquote(line));
            open = &entry.forms.back();
        } else if (line.front() == '"' && open) {
            *open += po_unquote(line);
        }
    }
    finish();
    return entries;
}

}  // namespace test_support
