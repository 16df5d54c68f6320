// The intro's two scenes, the result panels and the closing sequence.
#include "ui/story_screens.hpp"

#include <algorithm>
#include <string_view>

#include "platform/graphics.hpp"
#include "platform/input.hpp"
#include "ui/bitmap_font.hpp"
#include "ui/title.hpp"
#include "ui/widgets.hpp"

namespace ui {

namespace {

using platform::BlitMode;

constexpr int SceneFrames = 500;
constexpr int CaptionFrames = 126;

using Captions = std::string_view[4];

constexpr Captions SceneOneCaptions = {"Heading home from a successful mission...",
                                       "...you suddenly pick up a distress call from the planet Kelvora!",
                                       "It seems a small invasion force has descended upon them!",
                                       "Time to take a detour..."};
constexpr Captions SceneTwoCaptions = {"Welcome to Kelvora!", "A green and peaceful planet...",
                                       "...now, with some unwanted visitors!", "Rescue the people! Defeat the invaders!"};
constexpr Captions EndingCaptions = {"Well done! You have saved everyone and defeated the invaders!",
                                     "Well done! You have saved everyone and defeated the invaders!",
                                     "Time to leave this planet and finally head home...",
                                     "...unless you pick up another distress call!"};

int caption_index(int frame) { return std::min(frame / CaptionFrames, 3); }

bool mouse_in_window(const platform::MouseState& mouse) { return mouse.x >= 0 && mouse.y >= 0 && mouse.buttons >= 0; }

void frame_pause() { platform::sleep_ms(10, platform::SleepKind::Hard); }

// The skip of an intro scene: a release of Space, Enter or the left button.
struct SkipLatches {
    Latch space, enter, mouse;
};

bool skip_released(SkipLatches& latches) {
    bool skip = poll_edge(latches.space, platform::key_down(platform::scan::Space)) == Edge::Release;
    if (poll_edge(latches.enter, platform::key_down(platform::scan::Enter)) == Edge::Release) skip = true;
    const platform::MouseState mouse = platform::get_mouse();
    if (mouse_in_window(mouse) && poll_edge(latches.mouse, (mouse.buttons & 1) != 0) == Edge::Release) skip = true;
    return skip;
}

// Trees over grass along the bottom, shifted by the ground offset.
void draw_ground(int offset) {
    for (int i = -1; i <= 20; ++i) {
        platform::put_image(32 * i + offset, 416, StoryPictures.tree, BlitMode::Transparent);
        platform::put_image(32 * i + offset, 448, StoryPictures.grass, BlitMode::Copy);
    }
}

// The ground scrolls left one pixel a frame: 0, 31, 30, ... 0, 31.
int next_ground_offset(int offset) { return offset == 0 ? 31 : offset - 1; }

void draw_sky() {
    for (int c = 0; c <= 20; ++c) {
        const platform::Colour colour = 0xFF000000u + std::uint32_t(12 * c) * 65536u + std::uint32_t(12 * c) * 256u +
                                        std::uint32_t(255 - 12 * c);
        platform::draw_line(0, 24 * c, 640, 24 * c + 24, colour, platform::LineShape::FilledBox);
    }
}

void play_scene_one() {
    tint_font(0, 200, 0);
    SkipLatches latches;
    int sink = 0;
    for (int n = 0; n < SceneFrames; ++n) {
        platform::lock_screen();
        draw_star_field();
        platform::put_image(n, 160 + sink, StoryPictures.ship, BlitMode::Transparent);
        draw_font_text(2, 2, SceneOneCaptions[caption_index(n)]);
        platform::unlock_screen();
        const bool skip = skip_released(latches);
        // The ship sinks towards the planet during the last caption.
        if (n >= 377) ++sink;
        frame_pause();
        if (skip) return;
    }
}

void play_scene_two() {
    tint_font(255, 255, 255);
    SkipLatches latches;
    int ground = 0;
    int walked = 0;
    for (int n = 0; n < SceneFrames; ++n) {
        platform::lock_screen();
        draw_sky();
        platform::put_image(n, 160, StoryPictures.ship, BlitMode::Transparent);
        draw_ground(ground);
        if (caption_index(n) >= 2) {
            platform::put_image(640 - walked, 416, StoryPictures.jelly, BlitMode::Transparent);
            platform::put_image(704 - walked, 416, StoryPictures.spider, BlitMode::Transparent);
            platform::put_image(768 - walked, 416, StoryPictures.elite, BlitMode::Transparent);
            ++walked;
        }
        draw_font_text(2, 2, SceneTwoCaptions[caption_index(n)]);
        platform::unlock_screen();
        const bool skip = skip_released(latches);
        ground = next_ground_offset(ground);
        frame_pause();
        if (skip) return;
    }
}

void show_thank_you_page() {
    platform::clear_screen();
    tint_font(255, 255, 0);
    draw_font_text_centred(232, "Thank you for playing!");
    tint_font(128, 128, 128);
    draw_font_text_centred(460, "Click to return to the main menu...");
    wait_for_click();
}

}  // namespace

void play_intro_story() {
    play_scene_one();
    play_scene_two();
}

void show_win_screen() {
    draw_panel(150, 112, 340, 128, "Well Done!");
    constexpr std::string_view lines[5] = {"Congratulations!", "================", "Everyone has been rescued and the",
                                           "invaders have been defeated.", "All thanks to your hard work!"};
    draw_text_page(166, 138, lines, 5);
    platform::draw_text(166, 224, "Click to continue!", Amber);
    wait_for_click();
}

void show_lose_screen() {
    draw_panel(160, 112, 320, 128, "Game Over!");
    constexpr std::string_view lines[4] = {"Mission Failed!", "===============", "You did not defeat the enemy",
                                           "invaders this time..."};
    draw_text_page(176, 138, lines, 4);
    platform::draw_text(176, 224, "Click to continue!", Amber);
    wait_for_click();
}

void play_ending_story() {
    platform::clear_screen();
    tint_font(255, 255, 255);
    Latch mouse_latch;
    int ground = 0;
    int ship_y = 352;
    for (int n = 0; n < SceneFrames; ++n) {
        const platform::MouseState mouse = platform::get_mouse();
        platform::lock_screen();
        draw_star_field();
        draw_fireworks();
        platform::put_image(n, ship_y, StoryPictures.ship, BlitMode::Transparent);
        draw_ground(ground);
        draw_font_text(2, 2, EndingCaptions[caption_index(n)]);
        platform::unlock_screen();
        // A typed space or a click ends it; Enter does not.
        bool skip = platform::read_key() == " ";
        if (mouse_in_window(mouse) && poll_edge(mouse_latch, (mouse.buttons & 1) != 0) == Edge::Release) skip = true;
        if ((n + 1) % 2 == 0) --ship_y;  // climbs one pixel for every two it flies right
        ground = next_ground_offset(ground);
        frame_pause();
        if (skip) break;
    }
    show_thank_you_page();
}

}  // namespace ui
