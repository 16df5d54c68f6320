// The teleport destinations, the "Select Destination" picker, the block effects and the jump.
#include "challenges/destinations.hpp"

#include "actors/enemies.hpp"
#include "actors/player.hpp"
#include "challenges/questions.hpp"
#include "challenges/teleport_puzzle.hpp"
#include "platform/graphics.hpp"
#include "platform/input.hpp"
#include "platform/sound.hpp"
#include "platform/sound_effects.hpp"
#include "ui/widgets.hpp"
#include "world/map_view.hpp"
#include "world/tiles.hpp"

namespace challenges {

std::array<TeleportDestination, DestinationSlots> TeleportDestinations{};

namespace {

constexpr std::string_view AreaLabels[4] = {"Ship", "Forest", "Volcanic", "Arctic"};
constexpr int ButtonX = 160;
constexpr int ButtonWidth = 320;
constexpr int ButtonHeight = 32;
constexpr int CancelY = 264;
constexpr int HoverCancel = 99;
constexpr int ViewHeight = 352;  // the map view; the HUD below it is left alone

int slot_y(int i) { return 72 + 48 * i; }

// Only an area code 0..3 names a place; anything else in the table reads as empty.
bool slot_filled(int slot) {
    if (slot < 0 || slot >= DestinationSlots) return false;
    const std::int32_t area = TeleportDestinations[static_cast<std::size_t>(slot)].area;
    return area >= 0 && area <= 3;
}

bool inside(const platform::MouseState& m, int x, int y, int width, int height) {
    return x < m.x && m.x < x + width && y < m.y && m.y < y + height;
}

// One frame of an effect: the map at the hero's view, coarsened into b x b blocks.
void draw_blocks(int b) {
    platform::lock_screen();
    world::draw_map(actors::Hero.view_x, actors::Hero.view_y);
    for (int j = 0; j < ViewHeight / b; ++j) {
        for (int k = 0; k < platform::ScreenWidth / b; ++k) {
            const platform::Colour c = platform::get_pixel(k * b, j * b);
            platform::draw_line(k * b, j * b, k * b + b - 1, j * b + b - 1, c, platform::LineShape::FilledBox);
        }
    }
    platform::unlock_screen();
    platform::sleep_ms(100, platform::SleepKind::Ordinary);
}

}  // namespace

void clear_destinations() {
    for (auto& d : TeleportDestinations) d = TeleportDestination{};
}

void add_destination(std::int32_t area, std::int32_t view_col, std::int32_t view_row, std::int32_t view_x,
                     std::int32_t view_y) {
    for (auto& d : TeleportDestinations) {
        if (d.area == -1) {
            d = TeleportDestination{area, view_x, view_y, view_col, view_row};
            return;
        }
    }
}

std::string_view destination_label(int slot) {
    if (!slot_filled(slot)) return "empty";
    return AreaLabels[TeleportDestinations[static_cast<std::size_t>(slot)].area];
}

int pick_destination() {
    int last = -1;
    while (last + 1 < DestinationSlots && slot_filled(last + 1)) ++last;
    if (last < 0) last = 0;  // an empty table: the selection stays on slot 0, which cannot be chosen

    int selected = 0;
    int choice = -2;  // -2 while choosing, -1 cancelled, else the slot
    platform::EdgeLatch up, down, space, enter, escape, mouse_latch;
    while (choice == -2) {
        platform::lock_screen();
        const platform::MouseState mouse = platform::get_mouse();
        ui::draw_panel(144, 40, 352, 272, "Select Destination");
        int hover = -1;
        for (int i = 0; i < DestinationSlots; ++i) {
            if (slot_filled(i) && inside(mouse, ButtonX, slot_y(i), ButtonWidth, ButtonHeight)) {
                hover = i;
                selected = i;
            }
        }
        for (int i = 0; i < DestinationSlots; ++i) {
            const bool filled = slot_filled(i);
            ui::draw_button(ButtonX, slot_y(i), ButtonWidth, ButtonHeight, destination_label(i),
                            filled ? ui::ButtonStyle::Enabled : ui::ButtonStyle::Disabled, i == selected ? 1 : 0, 0);
        }
        const bool on_cancel = inside(mouse, ButtonX, CancelY, ButtonWidth, ButtonHeight);
        if (on_cancel) hover = HoverCancel;
        ui::draw_button(ButtonX, CancelY, ButtonWidth, ButtonHeight, "Cancel Teleport..", ui::ButtonStyle::Enabled,
                        on_cancel ? 1 : 0, 0);
        platform::unlock_screen();

        if (platform::pressed(up, platform::key_down(platform::scan::Up)))
            selected = selected == 0 ? last : selected - 1;
        if (platform::pressed(down, platform::key_down(platform::scan::Down)))
            selected = selected >= last ? 0 : selected + 1;
        const bool space_up = platform::released(space, platform::key_down(platform::scan::Space));
        const bool enter_up = platform::released(enter, platform::key_down(platform::scan::Enter));
        if ((space_up || enter_up) && slot_filled(selected)) choice = selected;
        if (platform::released(escape, platform::key_down(platform::scan::Escape))) choice = -1;

        const bool mouse_seen = platform::pointer_in_window(mouse);
        if (mouse_seen && platform::released(mouse_latch, (mouse.buttons & 1) != 0)) {
            if (hover == HoverCancel) choice = -1;
            else if (hover >= 0) choice = selected;
        }
        platform::sleep_ms(10, platform::SleepKind::Hard);
    }
    platform::empty_key_buffer();
    return choice;
}

void teleport_out_effect() {
    platform::play_sound(platform::SoundEffect::Depart);
    int b = 2;
    for (int frame = 0; frame < 4; ++frame) {
        platform::FSOUND_Update();
        b *= 2;
        draw_blocks(b);
    }
}

void teleport_in_effect() {
    platform::play_sound(platform::SoundEffect::Arrive);
    int b = 64;
    for (int frame = 0; frame < 4; ++frame) {
        platform::FSOUND_Update();
        b /= 2;
        draw_blocks(b);
    }
}

std::int32_t teleport_jump(int slot) {
    if (!slot_filled(slot)) return -1;
    const TeleportDestination d = TeleportDestinations[static_cast<std::size_t>(slot)];
    teleport_out_effect();
    actors::Hero.view_x = d.view_x;
    actors::Hero.view_y = d.view_y;
    actors::Hero.view_col = d.view_col;
    actors::Hero.view_row = d.view_row;
    world::set_map_area(d.area);
    actors::set_enemy_area(d.area);
    teleport_in_effect();
    return d.area;
}

TeleportResult run_teleport(const ui::Choices& choices) {
    const int slot = pick_destination();
    if (slot < 0) return {TeleportOutcome::Cancelled, -1};
    if (teleport_activation_puzzle(choices) != 1) return {TeleportOutcome::Denied, -1};
    return {TeleportOutcome::Jumped, teleport_jump(slot)};
}

}  // namespace challenges
