// The two "How to play" pages and their loop.
#include "ui/how_to_play.hpp"

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "actors/enemies.hpp"
#include "actors/player.hpp"
#include "formats/text_mark.hpp"
#include "platform/colours.hpp"
#include "platform/graphics.hpp"
#include "platform/input.hpp"
#include "platform/sound_effects.hpp"
#include "ui/language.hpp"
#include "ui/text_fit.hpp"
#include "platform/speech.hpp"
#include "ui/read_aloud.hpp"
#include "ui/widgets.hpp"
#include "world/tiles.hpp"

namespace ui {

using formats::N_;

namespace {

using platform::BlitMode;

constexpr int TextX = 40;
constexpr int LineStep = 16;
constexpr int PageTextBottom = 420;  // the last line ends above the buttons at 424

// A picture of the game's own: a tile or item slot, or a fighter.
enum class Art {
    // This must stay first: picture places left out of a section's list are zero, and so read as
    // None and are skipped.
    None,
    Hero,
    Jelly,
    Alien,
    Elite,
    Civilian,
    Health,
    Boots,
    Ice,
    Console,
    Barrier,
    BeaconOff,
    BeaconOn,
    Lava
};

// The arrays have a fixed size, and places not filled in are None or empty text, which
// draw_section passes over. Five pictures and eight lines are the most a section can hold; "Your
// turn" uses all eight lines.
struct Section {
    std::string_view heading;
    Art pictures[5];
    std::string_view lines[8];
};

// TRANSLATORS: How to play: a heading fits 300 px (its pictures follow it); each entry is
// wrapped to 568 px (71 letters), and each page's sections fit between its title and its buttons.
// The rows of "Your turn" keep their key's number and name at the start, in columns.
constexpr Section PageOne[] = {
    {N_("The goal"),
     {Art::Hero, Art::Civilian, Art::Jelly, Art::Alien, Art::Elite},
     {N_("You are the hero. Walk onto every civilian to rescue them, and\ndestroy every invader. Then Kelvora is safe and you have won!")}},
    {N_("Your turn"),
     {},
     {N_("1 Roll      The die gives your ACTION points for this turn."),
      N_("2 Scan      Free: point at anything to read about it."),
      N_("3 Move      One point a step: the arrow keys, or click an arrow."),
      N_("4 Attack    One point a try: click an invader you can see."),
      N_("5 Teleport  With 8 points or more: jump to your ship or a beacon."),
      N_("6 Done      The invaders move. Then it is your turn to roll again."),
      N_("The rows at the bottom count your points, health, the people\nrescued and the invaders left.")}},
    {N_("Points and health"),
     {Art::Health, Art::Boots, Art::Ice},
     {N_("HEALTH: an invader that reaches you attacks. Answer its sum to\nblock it; a wrong answer costs one health. A health pack gives one\nback. The boots let you step corner-ways (7, 9, 1, 3 on the pad).\nThe ice weapon hits twice as hard and freezes lava into a path.")}},
};

constexpr Section PageTwo[] = {
    {N_("Duels: every blow is a sum"),
     {Art::Hero, Art::Jelly},
     {N_("When you attack, or an invader attacks you, a sum appears:\ntype the answer with the number keys, then press Enter.\nRight: your attack hits, or you block theirs. Wrong: you miss,\nor you lose a health point. Each invader needs one to three hits.")}},
    {N_("Terminals and barriers"),
     {Art::Console, Art::Barrier},
     {N_("Barriers block the way. Stand just below a terminal and scan it.\nChoose the missing symbol (+ - x or the division sign) of four\nsums. Four right, and every barrier of that area is lowered.")}},
    {N_("Beacons and the teleporter"),
     {Art::BeaconOff, Art::BeaconOn},
     {N_("Stand next to a beacon and scan it to switch it on. With 8 points\nor more, Teleport: choose your ship or a beacon, then light up the\nsquares the teleporter asks for. There are 16 squares, so 1/2 of\nthem is 8 and 3/4 of them is 12. Teleporting uses all your points.")}},
    {N_("Keys"),
     {},
     {N_("F1 shows these pages during a game, M turns the music on or off,\nand Escape leaves the game (it asks first).")}},
};

void draw_art(int x, int y, Art art) {
    const auto tile = [x, y](int slot) { platform::put_image(x, y, world::TilePictures[slot], BlitMode::Transparent); };
    // A new Art value needs its own case here, or its place in the heading row stays blank. The
    // slots written as numbers must keep step with the order of world::TilePictures.
    switch (art) {
        case Art::None: break;
        case Art::Hero: actors::draw_player_picture(x, y); break;
        case Art::Jelly: actors::draw_enemy_picture(x, y, actors::SpaceJelly); break;
        case Art::Alien: actors::draw_enemy_picture(x, y, actors::SpaceAlien); break;
        case Art::Elite: actors::draw_enemy_picture(x, y, actors::EliteAlien); break;
        case Art::Civilian: tile(world::CivilianSlot); break;
        case Art::Health: tile(world::HealthSlot); break;
        case Art::Boots: tile(world::MoveUpgradeSlot); break;
        case Art::Ice: tile(world::IceSlot); break;
        case Art::Console: tile(7); break;
        case Art::Barrier: tile(3); break;
        case Art::BeaconOff: tile(5); break;
        case Art::BeaconOn: tile(6); break;
        case Art::Lava: tile(world::LavaSlot); break;
    }
}

// The section's lines in another language than English, wrapped to the page.
std::vector<std::string> translated_lines(const Section& section) {
    std::vector<std::string> lines;
    for (std::string_view entry : section.lines) {
        if (entry.empty()) continue;
        for (std::string& line : wrap_text(tr(entry), 568)) lines.push_back(std::move(line));
    }
    return lines;
}

// The section's lines as drawn; English as written, split at its breaks in place, so a page
// drawn every frame allocates nothing.
template <typename Each>
void for_each_line(const Section& section, Each each) {
    if (language_in_force() != "en") {
        for (const std::string& line : translated_lines(section)) each(std::string_view(line));
        return;
    }
    for (std::string_view entry : section.lines)
        if (!entry.empty()) ui::for_each_line(entry, each);
}

// A green heading with its pictures after it, then the white lines; the y after them. Drawn
// only when `draw`, so the fitting check can measure a page.
int draw_section(int y, const Section& section, bool draw = true) {
    const std::string_view heading = tr(section.heading);
    if (!draw) {
        int lines = 0;
        for_each_line(section, [&lines](std::string_view) { ++lines; });
        return y + 30 + LineStep * lines + 14;
    }
    platform::draw_text(TextX - 8, y, heading, platform::Green);
    const int rule = platform::text_width(heading);
    platform::draw_line(TextX - 8, y + 15, TextX - 8 + rule, y + 15, platform::Green, platform::LineShape::Line);
    int x = TextX - 8 + rule + 16;
    for (Art art : section.pictures) {
        if (art == Art::None) continue;
        draw_art(x, y - 8, art);
        x += 36;
    }
    y += 30;
    for_each_line(section, [&y](std::string_view line) {
        platform::draw_text(TextX, y, line, platform::White);
        y += LineStep;
    });
    return y + 14;
}

// A page read aloud: each heading, then its lines as the sentences they make.
using Pages = std::vector<std::vector<const Section*>>;

// The pages in another language than English: every section in order, a new page whenever the
// next section would run into the buttons, so a longer language takes more pages. Laid out
// once a language, not every frame.
const Pages& translated_pages() {
    static Pages pages;
    static unsigned laid_out_for = 0;
    if (!pages.empty() && laid_out_for == language_generation()) return pages;
    laid_out_for = language_generation();
    pages.assign(1, {});
    int y = 42;
    for (std::span<const Section> part : {std::span<const Section>(PageOne), std::span<const Section>(PageTwo)}) {
        for (const Section& s : part) {
            const int next = draw_section(y, s, false);
            if (next - 14 > PageTextBottom && !pages.back().empty()) {
                pages.emplace_back();
                y = draw_section(42, s, false);
            } else {
                y = next;
            }
            pages.back().push_back(&s);
        }
    }
    return pages;
}

bool in_english() { return language_in_force() == "en"; }

// Each section of a page; English's two pages as written, without allocating.
template <typename Each>
void for_each_section(int page, Each each) {
    if (in_english()) {
        for (const Section& s : page == 0 ? std::span<const Section>(PageOne) : std::span<const Section>(PageTwo)) each(s);
        return;
    }
    const Pages& pages = translated_pages();
    if (page >= 0 && page < static_cast<int>(pages.size()))
        for (const Section* s : pages[static_cast<std::size_t>(page)]) each(*s);
}

void say_page(int page) {
    if (!platform::speech_on()) return;
    const int count = how_to_play_page_count();
    // TRANSLATORS: spoken, not drawn: said as a page of How to play comes.
    std::string text(count != 2 ? fill(tr("How to play, page {page} of {pages}."),
                                       {{"page", std::to_string(page + 1)}, {"pages", std::to_string(count)}})
                     : page == 0 ? std::string(tr("How to play, page 1 of 2."))
                                 : std::string(tr("How to play, page 2 of 2.")));
    for_each_section(page, [&text](const Section& s) {
        text += " " + std::string(tr(s.heading)) + ".";
        for (std::string_view line : s.lines)
            if (!line.empty()) text += " " + std::string(tr(line));
    });
    say(text);
}

}  // namespace

int how_to_play_page_count() { return in_english() ? 2 : static_cast<int>(translated_pages().size()); }

void draw_how_to_play(int page) {
    platform::clear_screen();
    const int count = how_to_play_page_count();
    const bool last = page + 1 >= count;
    // TRANSLATORS: the title of How to play fits 600 px; its buttons fit 272 px each.
    if (count == 2)
        draw_panel(16, 8, 608, 464, page == 0 ? tr("How to play (page 1 of 2)") : tr("How to play (page 2 of 2)"));
    else
        draw_panel(16, 8, 608, 464,
                   fill(tr("How to play (page {page} of {pages})"),
                        {{"page", std::to_string(page + 1)}, {"pages", std::to_string(count)}}));
    int y = 42;
    for_each_section(page, [&y](const Section& s) { y = draw_section(y, s); });
    draw_button(32, 424, 280, 32, last ? tr("Back a page (Left)") : tr("Next page (Right)"), ButtonStyle::Enabled, 0,
                0);
    draw_button(328, 424, 280, 32, page > 0 && last ? tr("Back to play (Esc)") : tr("Back (Esc)"),
                ButtonStyle::Enabled, 1, 0);
}

int how_to_play_text_bottom(int page) {
    int y = 42;
    for_each_section(page, [&y](const Section& s) { y = draw_section(y, s, false); });
    return y - 14;
}

void show_how_to_play() {
    using namespace platform::scan;
    // The key that opened the pages is still held: only a fresh press closes them.
    platform::EdgeLatch left, right, escape, help, space, enter, mouse_latch;
    escape.held = platform::key_down(Escape) ? 1 : 0;
    help.held = platform::key_down(F1) ? 1 : 0;
    space.held = platform::key_down(Space) ? 1 : 0;
    enter.held = platform::key_down(Enter) ? 1 : 0;
    int page = 0;
    bool done = false;
    platform::play_sound(platform::SoundEffect::Click);
    say_page(page);
    while (!done) {
        const platform::MouseState mouse = platform::get_mouse();
        platform::lock_screen();
        draw_how_to_play(page);
        platform::unlock_screen();
        int turn = 0;
        if (platform::poll_edge(right, platform::key_down(Right)) == platform::Edge::Press) turn = 1;
        if (platform::poll_edge(left, platform::key_down(Left)) == platform::Edge::Press) turn = -1;
        if (platform::poll_edge(space, platform::key_down(Space)) == platform::Edge::Release) turn = 1;
        if (platform::poll_edge(enter, platform::key_down(Enter)) == platform::Edge::Release) done = true;
        // Escape acts on its release, so the screen below does not see it still held.
        if (platform::poll_edge(escape, platform::key_down(Escape)) == platform::Edge::Release) done = true;
        if (platform::poll_edge(help, platform::key_down(F1)) == platform::Edge::Press) done = true;
        if (platform::pointer_in_window(mouse) &&
            platform::poll_edge(mouse_latch, (mouse.buttons & 1) != 0) == platform::Edge::Release) {
            const bool on_turn = 32 < mouse.x && mouse.x < 312 && 424 < mouse.y && mouse.y < 456;
            const bool on_back = 328 < mouse.x && mouse.x < 608 && 424 < mouse.y && mouse.y < 456;
            if (on_turn) turn = page + 1 < how_to_play_page_count() ? 1 : -1;
            if (on_back) done = true;
        }
        if (turn != 0) {
            if (page + turn >= how_to_play_page_count()) done = true;
            else if (page + turn >= 0) {
                page += turn;
                platform::play_sound(platform::SoundEffect::Click);
                say_page(page);
            }
        }
        platform::sleep_ms(10, platform::SleepKind::Hard);
    }
    platform::empty_key_buffer();
    platform::play_sound(platform::SoundEffect::Click);
}

}  // namespace ui
