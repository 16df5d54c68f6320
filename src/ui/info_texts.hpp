// The dice help, the information pages, the item messages and the hover boxes.
#pragma once

#include <span>
#include <string>
#include <string_view>

namespace actors {
struct Enemy;
}

namespace ui {

// Area x 10 + terrain code (below 100), 100 + enemy kind, 1000 + object code, 200 teleporting.
using InfoKey = int;

inline constexpr InfoKey TeleportingHintKey = 200;

// "Dice Roll" panel for the points rolled.
void show_dice_roll_help(int points);
// "Information Scan #" + key panel with the key's page (after folding), or the bare panel.
void show_scan_info(InfoKey key);
// "Item Collected!" panel for the object code; nothing for 5 (health).
void show_item_message(int object_code);
// Shaded 192x32 box near the cursor cell (kept inside the map view) with the thing's name.
void draw_hover_info(int cell_x, int cell_y, InfoKey key);
// Shaded 192x48 box with the enemy's name, health and "Click to attack!".
void draw_enemy_hover(int cell_x, int cell_y, const actors::Enemy& enemy);

// The shared page a terrain key reads as: 13, 33 -> 3; 15, 25, 35 -> 5; ... 18 -> 8.
InfoKey fold_info_key(InfoKey key);
// The hover box's name of a key; empty for keys outside the name tables. The text lives in
// one buffer that the next call rewrites (the box is drawn every frame, without allocating).
std::string_view hover_name(InfoKey key);

// A page's entries as its table holds them (ui::page_lines), for the check that every language
// fits the panel: 328 pixels wide, 12 lines.
struct PageText {
    const std::string_view* entries;
    int count;
};
std::span<const PageText> scan_and_item_pages();

}  // namespace ui
