// The "How to play" pages: the turn, the six actions, points, duels, terminals, beacons and the
// teleporter, told with the game's own pictures.
#pragma once

namespace ui {

// The pages as written: English's two. A longer language takes as many as its sections need.
inline constexpr int HowToPlayPages = 2;
int how_to_play_page_count();

// Draws one page (0 or 1) over the whole screen.
void draw_how_to_play(int page);
// Runs the pages until Escape, F1, or a turn past the last page; Left and Right turn them.
void show_how_to_play();
// The y under the last line of a page's sections, for the check that every language fits
// above its buttons (at 424).
int how_to_play_text_bottom(int page);

}  // namespace ui
