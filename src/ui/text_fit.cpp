// Measuring and wrapping texts for the language in force.
#include "ui/text_fit.hpp"

#include "platform/graphics.hpp"
#include "ui/bitmap_font.hpp"
#include "ui/language.hpp"

namespace ui {

int text_width(TextFont font, std::string_view text) {
    return font == TextFont::Fixed ? platform::text_width(text) : font_text_width(text);
}

std::vector<std::string> wrap_text(std::string_view text, int width, TextFont font) {
    std::vector<std::string> lines;
    for_each_line(text, [&](std::string_view paragraph) {
        // Spaces inside a line are kept as written (a table's columns); a break eats one space.
        std::string line;
        bool started = false;
        std::size_t at = 0;
        while (at <= paragraph.size()) {
            std::size_t word_end = paragraph.find(' ', at);
            if (word_end == std::string_view::npos) word_end = paragraph.size();
            const std::string_view word = paragraph.substr(at, word_end - at);
            const std::string joined = started ? line + " " + std::string(word) : std::string(word);
            if (started && !word.empty() && text_width(font, joined) > width) {
                lines.push_back(line);
                line = std::string(word);
            } else {
                line = joined;
            }
            started = true;
            at = word_end + 1;
        }
        lines.push_back(line);
    });
    return lines;
}

bool text_fits(std::string_view text, const TextBox& box) {
    const std::vector<std::string> lines = wrap_text(text, box.width, box.font);
    if (static_cast<int>(lines.size()) > box.lines) return false;
    for (const std::string& line : lines)
        if (text_width(box.font, line) > box.width) return false;
    return true;
}

std::vector<std::string> page_lines(const std::string_view* entries, int count, int width) {
    std::vector<std::string> lines;
    const bool english = language_in_force() == "en";
    for (int i = 0; i < count; ++i) {
        const std::string_view entry = entries[i];
        const bool rule = !entry.empty() && entry.front() == '=';
        if (english || entry.empty() || rule) {
            // English as written, its hand-made breaks as they stand.
            for_each_line(entry, [&lines](std::string_view line) { lines.emplace_back(line); });
            continue;
        }
        if (i == 0) {
            lines.emplace_back(tr(entry));
            continue;
        }
        for (std::string& line : wrap_text(tr(entry), width)) lines.push_back(std::move(line));
    }
    return lines;
}

}  // namespace ui
