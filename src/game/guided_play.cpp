// Guided play's words and pictures for the game flow's events.
#include "game/guided_play.hpp"

#include <array>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <string>

#include "actors/enemies.hpp"
#include "actors/player.hpp"
#include "game/choices.hpp"
#include "game/game_state.hpp"
#include "ui/guided.hpp"
#include "ui/hud.hpp"
#include "ui/language.hpp"
#include "world/map_grid.hpp"
#include "world/map_view.hpp"

namespace game {

namespace {

constexpr int CounterX = 88;

// A message put together in place: the texts are short, and the play loop allocates nothing.
struct Words {
    std::array<char, 64> text{};
    std::size_t length = 0;
    Words& add(std::string_view part) {
        const std::size_t n = std::min(part.size(), text.size() - length);
        std::memcpy(text.data() + length, part.data(), n);
        length += n;
        return *this;
    }
    Words& add(long value) {
        char digits[24];
        const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
        return add(std::string_view(digits, std::size_t(end - digits)));
    }
    std::string_view view() const { return std::string_view(text.data(), length); }
};
Words Message;
// A message in another language than English, made whole from its catalogue's sentence.
std::string Translated;

std::string_view translated(std::string text) {
    Translated = std::move(text);
    return Translated;
}

bool english() { return ui::language_in_force() == "en"; }

bool in_scan_view() { return GamePhase == phase::Scan || GamePhase == phase::ScanInfo; }

}  // namespace

void draw_guided_counters() {
    if (!choices().guided) return;
    const auto& hero = actors::Hero;
    ui::draw_counter_number(CounterX, 400, ActionPoints, 12, ui::CounterWords::Number);
    ui::draw_counter_number(CounterX, 416, hero.health, 12, ui::CounterWords::Number);
    ui::draw_counter_number(CounterX, 432, hero.rescued, world::CiviliansTotal, ui::CounterWords::OfMaximum);
    ui::draw_counter_number(CounterX, 448, InvadersLeft, InvadersTotal, ui::CounterWords::Left);
}

void draw_guided_frame() {
    if (!choices().guided) return;
    const auto& hero = actors::Hero;
    const int view_x = in_scan_view() ? world::ScanView.x : hero.view_x;
    const int view_y = in_scan_view() ? world::ScanView.y : hero.view_y;
    ui::draw_guided_overlays(CurrentArea, view_x, view_y);
    // TRANSLATORS: guided play's notice at the top of the map: fits 600 px.
    if (GamePhase == phase::EnemyTurn || GamePhase == phase::EnemyAttack) ui::draw_notice(ui::tr("Invaders moving..."));
}

void guided_roll_made() {
    if (choices().guided) ui::show_roll(ActionPoints);
}

std::string_view barrier_message(int count, long column_sum, long row_sum, int hero_col, int hero_row) {
    Message = Words{};
    // TRANSLATORS: guided play's messages in the box over the map: each fits 600 px.
    if (count <= 0) return ui::tr("Access granted: no barriers are left here");
    // Which way the middle of the lowered barriers lies, in the words a map reader uses.
    const long dx = column_sum - long(hero_col) * count, dy = row_sum - long(hero_row) * count;
    const bool across = std::labs(dx) * 2 > std::labs(dy), up_down = std::labs(dy) * 2 > std::labs(dx);
    if (!english()) {
        const std::string number = std::to_string(count);
        if (!across && !up_down)
            return translated(ui::fill(ui::trn("{count} barrier lowered right here!",
                                               "{count} barriers lowered right here!", count),
                                       {{"count", number}}));
        // TRANSLATORS: where the lowered barriers are, after "3 barriers lowered, ".
        const std::string_view ways[3][3] = {
            {ui::tr("up and to the left"), ui::tr("up"), ui::tr("up and to the right")},
            {ui::tr("to the left"), "", ui::tr("to the right")},
            {ui::tr("down and to the left"), ui::tr("down"), ui::tr("down and to the right")}};
        const int row = up_down ? (dy < 0 ? 0 : 2) : 1, column = across ? (dx < 0 ? 0 : 2) : 1;
        return translated(ui::fill(ui::trn("{count} barrier lowered, {way}", "{count} barriers lowered, {way}", count),
                                   {{"count", number}, {"way", ways[row][column]}}));
    }
    Message.add(long(count)).add(count == 1 ? " barrier lowered" : " barriers lowered");
    if (!across && !up_down) return Message.add(" right here!").view();
    Message.add(",");
    if (up_down) Message.add(dy < 0 ? " up" : " down");
    if (up_down && across) Message.add(" and");
    if (across) Message.add(dx < 0 ? " to the left" : " to the right");
    return Message.view();
}

void guided_barriers_lowering() {
    if (!choices().guided) return;
    const auto origin = world::area_origin(CurrentArea);
    int count = 0;
    long columns = 0, rows = 0;
    std::array<std::uint32_t, world::AreaRows> cells{};
    for (int col = 0; col < world::AreaColumns; ++col)
        for (int row = 0; row < world::AreaRows; ++row)
            if (world::MapGrid[origin.x + col][origin.y + row].terrain == world::Barrier) {
                ++count;
                columns += col;
                rows += row;
                cells[std::size_t(row)] |= 1u << col;
            }
    const auto& hero = actors::Hero;
    ui::show_message(barrier_message(count, columns, rows, hero.view_x + hero.view_col, hero.view_y + hero.view_row));
    ui::show_lowered(CurrentArea, cells);
}

void guided_health_restored() {
    if (!choices().guided) return;
    Message = Words{};
    if (!english()) {
        ui::show_message(translated(ui::fill(ui::trn("Health restored! You have {count} health",
                                                     "Health restored! You have {count} health", actors::Hero.health),
                                             {{"count", std::to_string(actors::Hero.health)}})));
        return;
    }
    ui::show_message(Message.add("Health restored! You have ").add(long(actors::Hero.health)).add(" health").view());
}

void guided_invader_destroyed(const actors::Enemy& invader) {
    if (!choices().guided) return;
    const auto origin = world::area_origin(invader.area);
    ui::show_burst(invader.area, invader.x - origin.x, invader.y - origin.y);
    Message = Words{};
    if (!english()) {
        ui::show_message(translated(
            InvadersLeft == 0 ? std::string(ui::tr("Invader destroyed! No invaders left"))
                              : ui::fill(ui::trn("Invader destroyed! {count} invader left",
                                                 "Invader destroyed! {count} invaders left", InvadersLeft),
                                         {{"count", std::to_string(InvadersLeft)}})));
        return;
    }
    Message.add("Invader destroyed! ");
    if (InvadersLeft == 0) Message.add("No invaders left");
    else Message.add(long(InvadersLeft)).add(InvadersLeft == 1 ? " invader left" : " invaders left");
    ui::show_message(Message.view());
}

void guided_invaders_move() {
    if (choices().guided) ui::show_message(ui::tr("Invaders moving..."));
}

void guided_turn_begins() {
    if (choices().guided) ui::show_message_after(ui::tr("Your turn: roll the die"));
}

}  // namespace game
