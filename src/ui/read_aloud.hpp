// The game's texts handed to the voice: numbers and sums as words of the voice's language, lines
// of a page joined into one text. Nothing happens while reading aloud is off.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace ui {

// Says the text in place of whatever was being said.
void say(std::string_view text);
// Says the lines as one text, each ended as a sentence; empty lines and rules of '=' are skipped,
// and a leading '!' (a red line) is not read.
void say_lines(const std::vector<std::string>& lines);
void say_lines(std::initializer_list<std::string_view> lines);
// A panel of running text: the title and the page's heading (its first line) each as a
// sentence, then the lines under it as the sentences they make, wrapped as they are.
void say_text_page(std::string_view title, const std::string_view* lines, int count);
// The one text say_lines makes of the lines.
std::string joined_for_speech(const std::vector<std::string_view>& lines);

}  // namespace ui
