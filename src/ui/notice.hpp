// A short notice at the top of the screen, over whatever the game shows, for a couple of
// seconds; it never waits for the player and is never part of the frame the game draws.
#pragma once

#include <string>
#include <string_view>

namespace ui {

// How many frames shown a notice stays.
inline constexpr int NoticeFrames = 200;

// A panel with the title (amber) and one line (white, shortened in the middle to fit), shown
// over the next NoticeFrames frames; a new notice replaces the one showing.
void show_notice(std::string_view title, std::string_view line);
// True while a notice is showing.
bool notice_showing();
// The text shortened in the middle ("...") to at most columns characters.
std::string shorten_middle(std::string_view text, std::size_t columns);

}  // namespace ui
