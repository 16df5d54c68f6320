// The intro's two scenes, the result panels and the closing sequence.
#include "ui/story_screens.hpp"

#include <algorithm>
#include <array>
#include <cstdint>
#include <string_view>

#include "formats/text_mark.hpp"
#include "formats/utf8.hpp"
#include "platform/colours.hpp"
#include "platform/graphics.hpp"
#include "platform/input.hpp"
#include "ui/bitmap_font.hpp"
#include "ui/guided.hpp"
#include "ui/language.hpp"
#include "ui/text_fit.hpp"
#include "ui/read_aloud.hpp"
#include "ui/title.hpp"
#include "ui/widgets.hpp"

namespace ui {

using formats::N_;

namespace {

using platform::BlitMode;

constexpr int SceneFrames = 500;
constexpr int CaptionFrames = 126;

using Captions = std::string_view[4];

// TRANSLATORS: a caption of the story, in the title font: wrapped to fit 636 px, 2 lines.
constexpr Captions SceneOneCaptions = {
    N_("Heading home from a successful mission..."), N_("...you suddenly pick up a distress call from the planet Kelvora!"),
    N_("It seems a small invasion force has descended upon them!"), N_("Time to take a detour...")};
constexpr Captions SceneTwoCaptions = {N_("Welcome to Kelvora!"), N_("A green and peaceful planet..."),
                                       N_("...now, with some unwanted visitors!"),
                                       N_("Rescue the people! Defeat the invaders!")};
constexpr Captions EndingCaptions = {N_("Well done! You have saved everyone and defeated the invaders!"),
                                     N_("Well done! You have saved everyone and defeated the invaders!"),
                                     N_("Time to leave this planet and finally head home..."),
                                     N_("...unless you pick up another distress call!")};

int caption_index(int frame) { return std::min(frame / CaptionFrames, 3); }

// Guided play holds a caption until it has been read: about 60 ms a character, 3 s at least.
int reading_frames(std::string_view caption) { return std::max(300, 6 * int(formats::text_units(caption))); }

// Where a scene is: its own frame n, which runs as in a scene without holds, and how long the
// caption has been up. Guided play stops n at the end of a caption not yet read, or until a
// key says it has been.
struct SceneClock {
    int n = 0;
    int caption = 0;
    int shown = 0;
    bool read = false;
    bool guided = false;
};

bool holding(const SceneClock& clock, const Captions& captions) {
    if (!clock.guided) return false;
    const bool caption_ends = clock.n + 1 >= SceneFrames || caption_index(clock.n + 1) != clock.caption;
    return caption_ends && !clock.read && clock.shown < reading_frames(captions[clock.caption]);
}

void advance(SceneClock& clock, bool hold) {
    if (!hold) ++clock.n;
    ++clock.shown;
    if (clock.n < SceneFrames && caption_index(clock.n) != clock.caption) {
        clock.caption = caption_index(clock.n);
        clock.shown = 0;
        clock.read = false;
    }
}

// A skip ends the scene; in guided play it only says the caption has been read, and ends
// the scene from its last caption.
bool scene_ends_on_skip(SceneClock& clock) {
    if (!clock.guided || clock.caption == 3) return true;
    clock.read = true;
    return false;
}

// The stars guided play shows in the first scene: a copy of the star field moved every frame
// with numbers of its own, so that the field itself moves, and draws its random numbers,
// only on the scene's own frames, exactly as without guided play.
std::array<Star, 201> ShownStars;
std::uint32_t ShownStarsState = 0x9E3779B9u;

int shown_random_below(int n) {
    ShownStarsState ^= ShownStarsState << 13;
    ShownStarsState ^= ShownStarsState >> 17;
    ShownStarsState ^= ShownStarsState << 5;
    return int(ShownStarsState % std::uint32_t(n));
}

void draw_shown_stars() {
    platform::clear_screen();
    for (Star& star : ShownStars) {
        platform::set_pixel(star.x, star.y, star.speed == 1 ? 0xFFFFFF00u : platform::White);
        star.x -= star.speed;
        if (star.x < 0) {
            star.x = 640;
            star.y = shown_random_below(480);
        }
    }
}

// A caption read aloud once, as it comes up.
void say_caption(std::string_view caption, std::string_view& said) {
    if (caption.data() == said.data()) return;
    said = caption;
    say(tr(caption));
}

// The caption at the top, and under it the hint while it is held. A translated caption too
// long for one line takes two.
void draw_caption(std::string_view english, bool hold) {
    int hint_y = 24;
    if (language_in_force() == "en") {
        draw_font_text(2, 2, english);
    } else {
        const std::vector<std::string> lines = wrap_text(tr(english), 636, TextFont::Proportional);
        for (std::size_t i = 0; i < lines.size() && i < 2; ++i) draw_font_text(2, 2 + 18 * static_cast<int>(i), lines[i]);
        if (lines.size() > 1) hint_y += 18;
    }
    // TRANSLATORS: under a held caption of the story (guided play): fits 636 px.
    if (hold) platform::draw_text(2, hint_y, tr("Press Space to go on"), platform::Amber);
}

void frame_pause() { platform::sleep_ms(10, platform::SleepKind::Hard); }

// The skip of an intro scene: a release of Space, Enter or the left button.
struct SkipLatches {
    platform::EdgeLatch space, enter, mouse;
};

bool skip_released(SkipLatches& latches) {
    bool skip =
        platform::poll_edge(latches.space, platform::key_down(platform::scan::Space)) == platform::Edge::Release;
    if (platform::poll_edge(latches.enter, platform::key_down(platform::scan::Enter)) == platform::Edge::Release)
        skip = true;
    const platform::MouseState mouse = platform::get_mouse();
    if (platform::pointer_in_window(mouse) &&
        platform::poll_edge(latches.mouse, (mouse.buttons & 1) != 0) == platform::Edge::Release)
        skip = true;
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
        const platform::Colour colour =
            0xFF000000u + std::uint32_t(12 * c) * 65536u + std::uint32_t(12 * c) * 256u + std::uint32_t(255 - 12 * c);
        platform::draw_line(0, 24 * c, 640, 24 * c + 24, colour, platform::LineShape::FilledBox);
    }
}

void play_scene_one(bool guided) {
    tint_font(0, 200, 0);
    SkipLatches latches;
    int sink = 0;
    ShownStars = StarField;
    std::string_view said;
    for (SceneClock clock{.guided = guided}; clock.n < SceneFrames;) {
        say_caption(SceneOneCaptions[clock.caption], said);
        const bool hold = holding(clock, SceneOneCaptions);
        platform::lock_screen();
        if (!hold) draw_star_field();
        if (guided) draw_shown_stars();
        platform::put_image(clock.n, 160 + sink, StoryPictures.ship, BlitMode::Transparent);
        draw_caption(SceneOneCaptions[clock.caption], hold);
        platform::unlock_screen();
        const bool skip = skip_released(latches);
        // The ship sinks towards the planet during the last caption.
        if (!hold && clock.n >= 377) ++sink;
        frame_pause();
        if (skip && scene_ends_on_skip(clock)) return;
        advance(clock, hold);
    }
}

void play_scene_two(bool guided) {
    tint_font(255, 255, 255);
    SkipLatches latches;
    int ground = 0;
    int walked = 0;
    std::string_view said;
    for (SceneClock clock{.guided = guided}; clock.n < SceneFrames;) {
        say_caption(SceneTwoCaptions[clock.caption], said);
        const bool hold = holding(clock, SceneTwoCaptions);
        platform::lock_screen();
        draw_sky();
        platform::put_image(clock.n, 160, StoryPictures.ship, BlitMode::Transparent);
        draw_ground(ground);
        if (clock.caption >= 2) {
            platform::put_image(640 - walked, 416, StoryPictures.jelly, BlitMode::Transparent);
            platform::put_image(704 - walked, 416, StoryPictures.spider, BlitMode::Transparent);
            platform::put_image(768 - walked, 416, StoryPictures.elite, BlitMode::Transparent);
            ++walked;
        }
        draw_caption(SceneTwoCaptions[clock.caption], hold);
        platform::unlock_screen();
        const bool skip = skip_released(latches);
        ground = next_ground_offset(ground);
        frame_pause();
        if (skip && scene_ends_on_skip(clock)) return;
        advance(clock, hold);
    }
}

void show_thank_you_page() {
    platform::clear_screen();
    tint_font(255, 255, 0);
    // TRANSLATORS: in the title font, centred: fits 636 px.
    draw_font_text_centred(232, tr("Thank you for playing!"));
    tint_font(128, 128, 128);
    // TRANSLATORS: in the title font, centred: fits 636 px.
    draw_font_text_centred(460, tr("Click to return to the main menu..."));
    say(tr("Thank you for playing!"));
    wait_for_click();
}

}  // namespace

void play_intro_story(const Choices& choices) {
    play_scene_one(choices.guided);
    play_scene_two(choices.guided);
}

namespace {

// A panel at the game's end, from x, so wide: its title, its page (a heading, its rule, a
// paragraph) and "Click to continue!", said aloud; then the click.
void show_end_panel(int x, int width, std::string_view title, const std::string_view (&lines)[3]) {
    draw_panel(x, 112, width, 128, tr(title));
    draw_text_page(x + 16, 138, lines, 3, width - 32);
    draw_click_to_continue(x + 16, 224);
    say_lines({tr(title), tr(lines[0]), tr(lines[2])});
    wait_for_click();
}

}  // namespace

void show_win_screen() {
    // TRANSLATORS: the page of the panel: its paragraph is wrapped to 308 px, and the page fits 5 lines.
    constexpr std::string_view lines[3] = {N_("Congratulations!"), "================",
                                           N_("Everyone has been rescued and the\ninvaders have been defeated.\nAll thanks to your hard work!")};
    // TRANSLATORS: a panel's title: fits 332 px.
    show_end_panel(150, 340, N_("Well Done!"), lines);
}

void show_lose_screen() {
    // TRANSLATORS: the page of the panel: its paragraph is wrapped to 288 px, and the page fits 5 lines.
    constexpr std::string_view lines[3] = {N_("Mission Failed!"), "===============",
                                           N_("You did not defeat the enemy\ninvaders this time...")};
    // TRANSLATORS: a panel's title: fits 312 px.
    show_end_panel(160, 320, N_("Game Over!"), lines);
}

void play_ending_story() {
    platform::clear_screen();
    tint_font(255, 255, 255);
    platform::EdgeLatch mouse_latch;
    int ground = 0;
    int ship_y = 352;
    std::string_view said;
    for (int n = 0; n < SceneFrames; ++n) {
        // The first two captions are the same words: said once.
        if (EndingCaptions[caption_index(n)] != said) say_caption(EndingCaptions[caption_index(n)], said);
        const platform::MouseState mouse = platform::get_mouse();
        platform::lock_screen();
        draw_star_field();
        draw_fireworks();
        platform::put_image(n, ship_y, StoryPictures.ship, BlitMode::Transparent);
        draw_ground(ground);
        draw_caption(EndingCaptions[caption_index(n)], false);
        platform::unlock_screen();
        // A typed space or a click ends it; Enter does not.
        bool skip = platform::read_key() == " ";
        if (platform::pointer_in_window(mouse) &&
            platform::poll_edge(mouse_latch, (mouse.buttons & 1) != 0) == platform::Edge::Release)
            skip = true;
        if ((n + 1) % 2 == 0) --ship_y;  // climbs one pixel for every two it flies right
        ground = next_ground_offset(ground);
        frame_pause();
        if (skip) break;
    }
    show_thank_you_page();
}

}  // namespace ui
