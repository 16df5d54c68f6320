// Texts to the voice, as words.
#include "ui/read_aloud.hpp"

#include "platform/speech.hpp"
#include "ui/language.hpp"
#include "ui/number_words.hpp"

namespace ui {
namespace {

bool is_rule(std::string_view line) { return line.find_first_not_of("= ") == std::string_view::npos; }

}  // namespace

void say(std::string_view text) {
    if (!platform::speech_on()) return;
    const std::string& language = platform::speech_language();
    // A page's hand-made line breaks are not pauses.
    std::string words = spoken_words(text, language);
    for (char& c : words)
        if (c == '\n') c = ' ';
    platform::speak(words, language);
}

std::string joined_for_speech(const std::vector<std::string_view>& lines) {
    std::string text;
    for (std::string_view line : lines) {
        if (!line.empty() && line.front() == '!') line.remove_prefix(1);
        const std::size_t first = line.find_first_not_of(' ');
        if (first == std::string_view::npos || is_rule(line)) continue;
        line.remove_prefix(first);
        if (!text.empty()) text += ' ';
        text += line;
        // A line that does not end a sentence is ended here, so the voice pauses between them.
        if (std::string_view(".!?:").find(line.back()) == std::string_view::npos) text += '.';
    }
    return text;
}

void say_text_page(std::string_view title, const std::string_view* lines, int count) {
    if (!platform::speech_on()) return;
    // The page's entries are its English; the voice says them in the language in force.
    std::string text = joined_for_speech({title, count > 0 ? tr(lines[0]) : std::string_view()});
    for (int i = 1; i < count; ++i) {
        if (lines[i].empty() || is_rule(lines[i])) continue;
        text += ' ';
        text += tr(lines[i]);
    }
    say(text);
}

void say_lines(const std::vector<std::string>& lines) {
    if (!platform::speech_on()) return;
    say(joined_for_speech(std::vector<std::string_view>(lines.begin(), lines.end())));
}

void say_lines(std::initializer_list<std::string_view> lines) {
    if (!platform::speech_on()) return;
    say(joined_for_speech(std::vector<std::string_view>(lines)));
}

}  // namespace ui
