// The two "How to play" pages and their loop.
#include "ui/how_to_play.hpp"

#include <span>
#include <string>
#include <string_view>

#include "actors/enemies.hpp"
#include "actors/player.hpp"
#include "platform/colours.hpp"
#include "platform/graphics.hpp"
#include "platform/input.hpp"
#include "platform/sound_effects.hpp"
#include "platform/speech.hpp"
#include "ui/read_aloud.hpp"
#include "ui/widgets.hpp"
#include "world/tiles.hpp"

namespace ui {

namespace {

using platform::BlitMode;

constexpr int TextX = 40;
constexpr int LineStep = 16;

// A picture of the game's own: a tile or item slot, or a fighter.
enum class Art {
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

struct Section {
    std::string_view heading;
    Art pictures[5];
    std::string_view lines[8];
};

constexpr Section PageOne[] = {
    {"The goal",
     {Art::Hero, Art::Civilian, Art::Jelly, Art::Alien, Art::Elite},
     {"You are the hero. Walk onto every civilian to rescue them, and",
      "destroy every invader. Then Kelvora is safe and you have won!"}},
    {"Your turn",
     {},
     {"1 Roll      The die gives your ACTION points for this turn.",
      "2 Scan      Free: point at anything to read about it.",
      "3 Move      One point a step: the arrow keys, or click an arrow.",
      "4 Attack    One point a try: click an invader you can see.",
      "5 Teleport  With 8 points or more: jump to your ship or a beacon.",
      "6 Done      The invaders move. Then it is your turn to roll again.",
      "The rows at the bottom count your points, health, the people", "rescued and the invaders left."}},
    {"Points and health",
     {Art::Health, Art::Boots, Art::Ice},
     {"HEALTH: an invader that reaches you attacks. Answer its sum to",
      "block it; a wrong answer costs one health. A health pack gives one",
      "back. The boots let you step corner-ways (7, 9, 1, 3 on the pad).",
      "The ice weapon hits twice as hard and freezes lava into a path."}},
};

constexpr Section PageTwo[] = {
    {"Duels: every blow is a sum",
     {Art::Hero, Art::Jelly},
     {"When you attack, or an invader attacks you, a sum appears:",
      "type the answer with the number keys, then press Enter.",
      "Right: your attack hits, or you block theirs. Wrong: you miss,",
      "or you lose a health point. Each invader needs one to three hits."}},
    {"Terminals and barriers",
     {Art::Console, Art::Barrier},
     {"Barriers block the way. Stand just below a terminal and scan it.",
      "Choose the missing symbol (+ - x or the division sign) of four",
      "sums. Four right, and every barrier of that area is lowered."}},
    {"Beacons and the teleporter",
     {Art::BeaconOff, Art::BeaconOn},
     {"Stand next to a beacon and scan it to switch it on. With 8 points",
      "or more, Teleport: choose your ship or a beacon, then light up the",
      "squares the teleporter asks for. There are 16 squares, so 1/2 of",
      "them is 8 and 3/4 of them is 12. Teleporting uses all your points."}},
    {"Keys",
     {},
     {"F1 shows these pages during a game, M turns the music on or off,",
      "and Escape leaves the game (it asks first)."}},
};

void draw_art(int x, int y, Art art) {
    const auto tile = [x, y](int slot) { platform::put_image(x, y, world::TilePictures[slot], BlitMode::Transparent); };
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

// A green heading with its pictures after it, then the white lines; the y after them.
int draw_section(int y, const Section& section) {
    platform::draw_text(TextX - 8, y, section.heading, platform::Green);
    const int rule = int(section.heading.size()) * 8;
    platform::draw_line(TextX - 8, y + 15, TextX - 8 + rule, y + 15, platform::Green, platform::LineShape::Line);
    int x = TextX - 8 + rule + 16;
    for (Art art : section.pictures) {
        if (art == Art::None) continue;
        draw_art(x, y - 8, art);
        x += 36;
    }
    y += 30;
    for (std::string_view line : section.lines) {
        if (line.empty()) continue;
        platform::draw_text(TextX, y, line, platform::White);
        y += LineStep;
    }
    return y + 14;
}

// A page read aloud: each heading, then its lines as the sentences they make.
void say_page(int page) {
    if (!platform::speech_on()) return;
    std::string text = page == 0 ? "How to play, page 1 of 2." : "How to play, page 2 of 2.";
    for (const Section& s : page == 0 ? std::span<const Section>(PageOne) : std::span<const Section>(PageTwo)) {
        text += " " + std::string(s.heading) + ".";
        for (std::string_view line : s.lines)
            if (!line.empty()) text += " " + std::string(line);
    }
    say(text);
}

}  // namespace

void draw_how_to_play(int page) {
    platform::clear_screen();
    draw_panel(16, 8, 608, 464, page == 0 ? "How to play (page 1 of 2)" : "How to play (page 2 of 2)");
    int y = 42;
    if (page == 0)
        for (const Section& s : PageOne) y = draw_section(y, s);
    else
        for (const Section& s : PageTwo) y = draw_section(y, s);
    draw_button(32, 424, 280, 32, page == 0 ? "Next page (Right)" : "Back a page (Left)", ButtonStyle::Enabled, 0, 0);
    draw_button(328, 424, 280, 32, page == 0 ? "Back (Esc)" : "Back to play (Esc)", ButtonStyle::Enabled, 1, 0);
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
            if (on_turn) turn = page == 0 ? 1 : -1;
            if (on_back) done = true;
        }
        if (turn != 0) {
            if (page + turn >= HowToPlayPages) done = true;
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
