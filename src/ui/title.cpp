// The title menu with its star field, the fireworks and the story pictures.
#include "ui/title.hpp"

#include <cmath>
#include <string>
#include <vector>

#include "formats/text_mark.hpp"
#include "formats/utf8.hpp"
#include "platform/colours.hpp"
#include "platform/input.hpp"
#include "platform/sound.hpp"
#include "platform/sound_effects.hpp"
#include "ui/bitmap_font.hpp"
#include "ui/how_to_play.hpp"
#include "ui/language.hpp"
#include "ui/text_fit.hpp"
#include "ui/read_aloud.hpp"
#include "ui/widgets.hpp"

namespace ui {

using formats::N_;

StoryPictureSet StoryPictures;
std::array<Star, 201> StarField;
std::array<Firework, 11> Fireworks;

namespace {

// A uniform whole number 0..n-1.
int random_below(int n) { return static_cast<int>(std::floor(platform::random_unit() * n)); }
// rand x n rounded to the nearest whole number, halves to even.
int random_rounded(int n) { return static_cast<int>(std::nearbyint(platform::random_unit() * n)); }
int rounded(double value) { return static_cast<int>(std::nearbyint(value)); }

void load_picture(platform::Image& picture, int width, int height, const char* path) {
    picture = platform::create_image(width, height, platform::UnloadedGreen);
    platform::load_bmp(path, picture);
}

// A 2 x 2 block of sparks.
void plot_spark(int x, int y, platform::Colour colour) {
    platform::set_pixel(x, y, colour);
    platform::set_pixel(x, y + 1, colour);
    platform::set_pixel(x + 1, y, colour);
    platform::set_pixel(x + 1, y + 1, colour);
}

void plot_ray_point(Firework& firework, int ray, int distance, platform::Colour colour) {
    const double angle = firework.angles[ray];
    const int x = rounded(firework.centre_x + std::cos(angle) * distance);
    const int y = rounded(firework.centre_y + std::sin(angle) * distance);
    plot_spark(x, y, colour);
    firework.last_x = x;
    firework.last_y = y;
}

platform::Colour opaque(int red, int green, int blue) {
    return 0xFF000000u | std::uint32_t(red & 0xFF) << 16 | std::uint32_t(green & 0xFF) << 8 |
           std::uint32_t(blue & 0xFF);
}

// TRANSLATORS: the title menu's buttons: each fits 360 px.
constexpr std::string_view MenuLabels[4] = {N_("Start Game - Easy"), N_("Start Game - Normal"),
                                            N_("Start Game - Hard"), N_("Quit Game!")};
constexpr int MenuItems = 4;
constexpr int QuitItem = 3;

// TRANSLATORS: the title's summary, in the title font, centred: each paragraph is wrapped to
// 600 px, and all three fit 6 lines.
constexpr std::string_view Summary[5] = {N_("The planet Kelvora has been invaded!"), "",
                                         N_("Use your maths ability to defeat the\ninvading forces and rescue the people!"),
                                         "", N_("Play using the mouse and arrow keys!")};

// The summary's lines: English as written, another language wrapped.
std::vector<std::string> summary_lines() {
    std::vector<std::string> lines;
    for (std::string_view paragraph : Summary) {
        const std::vector<std::string> wrapped = language_in_force() == "en"
                                                     ? wrap_text(paragraph, 1 << 20)  // only its own breaks
                                                     : wrap_text(tr(paragraph), 600, TextFont::Proportional);
        lines.insert(lines.end(), wrapped.begin(), wrapped.end());
    }
    return lines;
}

int item_y(int item) { return 256 + 48 * item; }

int item_under(int mouse_x, int mouse_y) {
    for (int i = 0; i < MenuItems; ++i) {
        if (136 < mouse_x && mouse_x < 504 && item_y(i) < mouse_y && mouse_y < item_y(i) + 32) return i;
    }
    return -1;
}

// Everything of the title frame drawn over the stars.
void draw_title_cover(int selection, bool guided, std::string_view practice_line, platform::Colour practice_colour) {
    platform::put_image(170, 10, StoryPictures.logo, platform::BlitMode::Transparent);
    tint_font(192, 192, 192);
    const std::vector<std::string> summary = summary_lines();
    for (std::size_t j = 0; j < summary.size() && j < 6; ++j)
        draw_font_text_centred(128 + 18 * static_cast<int>(j), summary[j]);
    // TRANSLATORS: the credit at the bottom left: fits 420 px.
    platform::draw_text(2, 448, tr("TOLQ June 2014 Competition Entry"), platform::Amber);
    platform::draw_text(2, 464, VersionText, platform::Amber);
    platform::draw_text(490, 464, WebAddress, platform::Amber);
    if (!practice_line.empty()) {
        practice_line = formats::first_units(practice_line, 80);
        platform::draw_text(320 - platform::text_width(practice_line) / 2, 238, practice_line, practice_colour);
    }
    for (int i = 0; i < MenuItems; ++i) {
        draw_button(136, item_y(i), 368, 32, tr(MenuLabels[i]), ButtonStyle::Enabled, i == selection ? 1 : 0, 0);
    }
    // Only guided play adds to the menu: the standard one stays as it always was.
    if (guided) {
        // TRANSLATORS: guided play's keys on the title, bottom right: each fits 204 px.
        platform::draw_text(434, 432, tr("F1: How to play"), platform::Amber);
        platform::draw_text(434, 448, tr("G: guided play on"), platform::Amber);
    }
}

// The title frame between two changes of the menu: the stars move under a cover that stays. The
// cover is what its drawing writes whatever lies under it; the frame is the stars on black with
// the cover over them, so a frame is the last one with the moved stars' pixels put right.
struct TitleCover {
    int selection = -1;
    bool guided = false;
    std::string practice_line;
    platform::Colour practice_colour = 0;
    std::vector<std::uint32_t> pixels;  // the cover's pixel where covered
    std::vector<bool> covered;
    bool made = false;
    std::uint64_t left_at = 0;       // the drawing count after the last title frame, 0 when none
    std::array<int, 201> plotted{};  // the uncovered pixels the last frame's stars lit, y * 640 + x
    int plotted_count = 0;
};
TitleCover cover;

bool cover_is(int selection, bool guided, std::string_view practice_line, platform::Colour practice_colour) {
    return cover.made && cover.selection == selection && cover.guided == guided &&
           cover.practice_line == practice_line && cover.practice_colour == practice_colour;
}

// Draws the cover over two different fills: the pixels that agree are the cover's own.
void make_cover(int selection, bool guided, std::string_view practice_line, platform::Colour practice_colour) {
    constexpr platform::Colour Fills[2] = {0x00000000, 0x00FFFFFF};
    std::vector<std::uint32_t> over[2];
    for (int i = 0; i < 2; ++i) {
        platform::draw_line(0, 0, platform::ScreenWidth - 1, platform::ScreenHeight - 1, Fills[i],
                            platform::LineShape::FilledBox);
        draw_title_cover(selection, guided, practice_line, practice_colour);
        const std::uint32_t* frame = platform::screen_pixels();
        over[i].assign(frame, frame + platform::ScreenWidth * platform::ScreenHeight);
    }
    cover.covered.assign(over[0].size(), false);
    for (std::size_t p = 0; p < over[0].size(); ++p) cover.covered[p] = over[0][p] == over[1][p];
    cover.pixels = std::move(over[0]);
    cover.selection = selection;
    cover.guided = guided;
    cover.practice_line = std::string(practice_line);
    cover.practice_colour = practice_colour;
    cover.made = true;
}

// The stars of this frame plotted where the cover leaves them seen, then moved as
// draw_star_field moves them.
void plot_uncovered_stars() {
    cover.plotted_count = 0;
    for (Star& star : StarField) {
        if (star.x >= 0 && star.x < platform::ScreenWidth && star.y >= 0 && star.y < platform::ScreenHeight) {
            const int p = star.y * platform::ScreenWidth + star.x;
            if (!cover.covered[std::size_t(p)]) {
                platform::set_pixel(star.x, star.y, star.speed == 1 ? platform::Yellow : platform::White);
                cover.plotted[std::size_t(cover.plotted_count++)] = p;
            }
        }
        star.x -= star.speed;
        if (star.x < 0) {
            star.x = 640;
            star.y = random_below(480);
        }
    }
}

void draw_title_frame(int selection, bool guided, std::string_view practice_line, platform::Colour practice_colour) {
    const bool same_cover = cover_is(selection, guided, practice_line, practice_colour);
    if (same_cover && cover.left_at != 0 && cover.left_at == platform::drawing_count()) {
        // The frame is still the last title frame: only the stars' pixels change.
        for (int i = 0; i < cover.plotted_count; ++i) {
            const int p = cover.plotted[std::size_t(i)];
            platform::set_pixel(p % platform::ScreenWidth, p / platform::ScreenWidth, platform::Black);
        }
        plot_uncovered_stars();
    } else {
        if (!same_cover) make_cover(selection, guided, practice_line, practice_colour);
        platform::clear_screen();
        plot_uncovered_stars();
        draw_title_cover(selection, guided, practice_line, practice_colour);
    }
    cover.left_at = platform::drawing_count();
}

}  // namespace

void load_title_graphics() {
    load_picture(StoryPictures.ship, 128, 64, "gfx\\intro\\ship.bmp");
    load_picture(StoryPictures.grass, 32, 32, "gfx\\intro\\grass.bmp");
    load_picture(StoryPictures.tree, 32, 32, "gfx\\intro\\tree.bmp");
    load_picture(StoryPictures.jelly, 32, 32, "gfx\\enemy\\jelly.bmp");
    load_picture(StoryPictures.spider, 32, 32, "gfx\\enemy\\spider.bmp");
    load_picture(StoryPictures.elite, 32, 32, "gfx\\enemy\\elite.bmp");
    load_picture(StoryPictures.logo, 300, 100, "gfx\\logo.bmp");
    for (int i = 0; i < 6; ++i) {
        // Drawn in this order so a seeded run places them the same way every time.
        const int x = random_rounded(640);
        const int y = random_rounded(352);
        const int r = random_rounded(100);
        spawn_firework(x, y, r);
    }
}

void init_star_field() {
    for (Star& star : StarField) {
        star.x = random_below(640);
        star.y = random_below(480);
        star.speed = random_below(2) + 1;
    }
}

void draw_star_field() {
    platform::clear_screen();
    for (Star& star : StarField) {
        platform::set_pixel(star.x, star.y, star.speed == 1 ? platform::Yellow : platform::White);
        star.x -= star.speed;
        if (star.x < 0) {
            star.x = 640;
            star.y = random_below(480);
        }
    }
}

void spawn_firework(int centre_x, int centre_y, int radius) {
    for (Firework& firework : Fireworks) {
        if (firework.active == 1) continue;
        firework.active = 1;
        firework.centre_x = centre_x;
        firework.centre_y = centre_y;
        firework.radius = radius;
        for (int ray = 0; ray < FireworkRays; ++ray) firework.angles[ray] = 180 + random_below(180);
        firework.red = 1 + random_below(255);
        firework.green = 1 + random_below(255);
        firework.blue = 1 + random_below(255);
        return;
    }
}

void draw_fireworks() {
    for (Firework& firework : Fireworks) {
        if (firework.active != 1) continue;
        firework.radius += 1;
        const int start = std::max(firework.radius - 20, 0);
        const platform::Colour dim =
            opaque(rounded(firework.red / 4.0), rounded(firework.green / 4.0), rounded(firework.blue / 4.0));
        const platform::Colour full = opaque(firework.red, firework.green, firework.blue);
        for (int ray = 0; ray < FireworkRays; ++ray) {
            for (int d = start; d <= firework.radius - 1; d += 4) plot_ray_point(firework, ray, d, dim);
        }
        for (int ray = 0; ray < FireworkRays; ++ray) plot_ray_point(firework, ray, firework.radius, full);
        if (firework.radius >= 80) {
            firework.active = 0;
            const int x = random_below(640);
            const int y = random_below(352);
            spawn_firework(x, y, 0);
        }
    }
}

int title_menu(bool& guided, std::string_view practice_line, platform::Colour practice_colour) {
    enum class Outcome { None, Start, Quit, Practice };
    cover.made = false;  // its pictures and font may have been loaded anew since
    platform::clear_screen();
    int selection = 0;
    int hovered = 0;
    Outcome outcome = Outcome::None;
    int difficulty = 0;
    platform::EdgeLatch up, down, space, enter, mouse_latch, help, g_key;
    say_lines({"Crisis on Kelvora", tr(MenuLabels[selection]),
               // TRANSLATORS: spoken, not drawn: said when the title menu comes.
               tr("Up and Down to choose, Enter to pick, P for Practice, F1 for How to play")});
    for (int said = selection; outcome == Outcome::None; said = selection) {
        platform::FSOUND_Update();
        const platform::MouseState mouse = platform::get_mouse();
        platform::lock_screen();
        const int previous = hovered;
        hovered = item_under(mouse.x, mouse.y);
        if (hovered != -1 && hovered != previous) {
            selection = hovered;
            platform::play_sound(platform::SoundEffect::Click);
        }
        draw_title_frame(selection, guided, practice_line, practice_colour);
        platform::unlock_screen();

        using namespace platform::scan;
        if (platform::key_down(Escape)) outcome = Outcome::Quit;
        if (platform::poll_edge(up, platform::key_down(Up)) == platform::Edge::Press) {
            selection = (selection + MenuItems - 1) % MenuItems;
            platform::play_sound(platform::SoundEffect::Click);
        }
        if (platform::poll_edge(down, platform::key_down(Down)) == platform::Edge::Press) {
            selection = (selection + 1) % MenuItems;
            platform::play_sound(platform::SoundEffect::Click);
        }
        if (platform::poll_edge(help, platform::key_down(F1)) == platform::Edge::Press) show_how_to_play();
        if (platform::poll_edge(g_key, platform::key_down(G)) == platform::Edge::Press) {
            guided = !guided;
            platform::play_sound(platform::SoundEffect::Click);
            // TRANSLATORS: spoken, not drawn: said when G switches guided play on the title.
            say(guided ? tr("Guided play on") : tr("Guided play off"));
        }
        int chosen = -1;
        const bool space_released = platform::poll_edge(space, platform::key_down(Space)) == platform::Edge::Release;
        const bool enter_released = platform::poll_edge(enter, platform::key_down(Enter)) == platform::Edge::Release;
        if (space_released || enter_released) chosen = selection;
        const platform::MouseState again = platform::get_mouse();
        if (platform::pointer_in_window(again) &&
            platform::poll_edge(mouse_latch, (again.buttons & 1) != 0) == platform::Edge::Release && hovered != -1) {
            selection = hovered;
            chosen = selection;
        }
        // After the Escape test, so a choice made in the same pass wins.
        if (chosen == QuitItem) {
            outcome = Outcome::Quit;
        } else if (chosen >= 0) {
            difficulty = chosen;
            outcome = Outcome::Start;
        }
        const std::string key = platform::read_key();
        if (key == platform::CloseKey) outcome = Outcome::Quit;
        else if (outcome == Outcome::None && (key == "p" || key == "P")) outcome = Outcome::Practice;
        if (outcome == Outcome::None && selection != said) say(tr(MenuLabels[selection]));
        platform::sleep_ms(10, platform::SleepKind::Hard);
    }
    platform::empty_key_buffer();
    platform::play_sound(platform::SoundEffect::Click);
    if (outcome == Outcome::Practice) return TitlePractice;
    return outcome == Outcome::Quit ? TitleQuit : difficulty;
}

}  // namespace ui
