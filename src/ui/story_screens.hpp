// The intro, the result panels and the closing sequence with its thank-you page.
#pragma once

#include "ui/choices.hpp"

namespace ui {

// The two intro scenes; a click, Space or Enter ends the current scene. Guided play holds each
// caption until it has been read, and a skip only says it has been.
void play_intro_story(const Choices& choices);
// "Well Done!" panel over the last frame, then wait_for_click.
void show_win_screen();
// "Game Over!" panel over the last frame, then wait_for_click.
void show_lose_screen();
// Fireworks and the climbing ship, then the thank-you page and wait_for_click.
void play_ending_story();

}  // namespace ui
