// The star field, the fireworks, the story pictures and the title menu.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "platform/colours.hpp"
#include "platform/graphics.hpp"

namespace ui {

// The maker's web address, shown on the title menu and in the window title.
inline constexpr std::string_view WebAddress = "kelvora.example";
inline constexpr std::string_view VersionText = "v0.5b (15/08/2014)";

// Created by load_title_graphics, light green until their files load.
struct StoryPictureSet {
    platform::Image ship;    // 128 x 64
    platform::Image grass;   // 32 x 32
    platform::Image tree;    // 32 x 32
    platform::Image jelly;   // 32 x 32
    platform::Image spider;  // 32 x 32
    platform::Image elite;   // 32 x 32
    platform::Image logo;    // 300 x 100
};
extern StoryPictureSet StoryPictures;

struct Star {
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::int32_t speed = 1;  // pixels a frame, 1 (yellow) or 2 (white)
};
extern std::array<Star, 201> StarField;

struct Firework {
    std::int32_t active = 0;
    std::int32_t radius = 0;
    std::int32_t last_x = 0;
    std::int32_t last_y = 0;
    std::int32_t centre_x = 0;
    std::int32_t centre_y = 0;
    std::array<std::int32_t, 101> angles{};  // rays 0..40 used, whole radians
    std::int32_t red = 0;
    std::int32_t green = 0;
    std::int32_t blue = 0;
};
inline constexpr int FireworkRays = 41;
extern std::array<Firework, 11> Fireworks;

// Start-up: creates and loads the story pictures, then starts six fireworks.
void load_title_graphics();
// Start-up: scatters the stars.
void init_star_field();
// Clears the screen, plots the stars and moves them one step left.
void draw_star_field();
// Starts a firework in the lowest free slot; does nothing when all are active.
void spawn_firework(int centre_x, int centre_y, int radius);
// Grows and draws every active firework; one reaching radius 80 is replaced at once.
void draw_fireworks();

inline constexpr int TitleQuit = -1;
inline constexpr int TitlePractice = -2;
// Runs the title menu: the difficulty chosen (0 Easy, 1 Normal, 2 Hard), TitleQuit, or
// TitlePractice when P was typed (the caller opens the Practice page and calls again). The
// caller closes the sound library and ends the program on quit. A practice line (the mission
// and player chosen) is drawn centred under the story text, at row 238; with none the frame is
// the standard one. Guided play, as shown and as switched with G, is the caller's to keep.
int title_menu(bool& guided, std::string_view practice_line = {}, platform::Colour practice_colour = platform::Amber);

}  // namespace ui
