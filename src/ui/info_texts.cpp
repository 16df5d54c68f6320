// Every explanatory text of the game: dice help, scan pages, item messages and hover names.
#include "ui/info_texts.hpp"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstring>

#include "actors/enemies.hpp"
#include "platform/colours.hpp"
#include "platform/graphics.hpp"
#include "ui/read_aloud.hpp"
#include "ui/widgets.hpp"

namespace ui {

namespace {

using Lines = std::array<std::string_view, 11>;

struct Page {
    InfoKey key;
    Lines lines;  // heading, then the lines under it
};

// Scan pages, looked up by the folded key.
constexpr Page InfoPages[] = {
    {1, {"Ship Wall", "=========", "Not very interesting..."}},
    {2, {"Ship Floor", "==========", "Not very interesting, best get", "on with the task of saving people.."}},
    {3, {"Barrier", "=======", "Find a computer terminal to ", "shut down these barriers."}},
    {5,
     {"Teleport Beacon (Off)", "=====================", "Stand next to this beacon and then", "SCAN it to activate.",
      "", "When activated and with access to", "a teleport device, you can jump ", "directly to this point."}},
    {6,
     {"Teleport Beacon (On)", "====================", "Using your teleporter, you can now",
      "jump directly to this point!"}},
    {7,
     {"Computer Terminal", "=================", "Stand in front of this console", "and SCAN it to use.", "",
      "Terminals like this are used", "to deactivate barriers and", "open doors", "", "They are usually encrypted."}},
    {8, {"Tree", "====", "One of many fine trees!"}},
    {11, {"Tree.."}},
    {12, {"Grass.."}},
    {21, {"Solid Rock", "==========", "Solid volcanic rock..."}},
    {28,
     {"Lava!", "=====", "Extremely hot molten rock!", "", "You cannot walk on it, maybe you",
      "can find something that will help?"}},
    {38, {"Solid Ice Block", "===============", "Very hard block of ice..."}},
    {100,
     {"Space Jelly Fish", "================", "Cloned from native lifeforms and modified",
      "for land by the Enemy. Slow and weak but", "can be trouble in swarms.", "", " Movement   : Up,Down,Left,Right",
      " Speed      : 1", " Health     : /1"}},
    {101,
     {"Space Aliens", "============", "Standard Enemy troopers, quick and", "dangerous.", "",
      " Movement   : All directions", " Speed      : 1", " Health     : /2"}},
    {102,
     {"Elite Aliens", "============", "Enhanced troopers, faster and", "stronger than standard troopers!", "",
      " Movement   : All directions", " Speed      : 2", " Health     : /3"}},
    {200,
     {"Teleporting", "============", "Rolling an 8 or higher means you", "can access your ships teleporter.", "",
      "It allows you to jump directly to", "either your ship or an active", "teleport beacon.", "",
      "It does use all of your points though."}},
    {1002,
     {"Civilian", "========", "One of this planets natives in need", "of rescue!", "",
      "To save them, you just need to walk", "up to them and they will be tagged", "and teleported to safety!"}},
    {1003,
     {"Ice Weapon Upgrade", "==================", "Doubles your attack points", "and can freeze lava allowing",
      "you to access more areas!"}},
    {1004, {"Movement Upgrade", "==================", "Allows you to move diagonally!"}},
    {1005, {"Health", "======", "Restores 1 unit of health!"}},
};

// Item messages by object code; code 5 (health) shows nothing.
constexpr Page ItemPages[] = {
    {1, {"Magic Orb!", "==========", "You have collected one of the orbs!"}},
    {2, {"Rescued a civilian!", "===================", "This person was teleported to safety!"}},
    {3,
     {"Ice Weapon Upgrade", "==================", "Switch to ATTACK and click on lava,",
      "this will freeze the lava enabling", "You to walk across it.", "", "Attacks now deal 2 amounts of damage."}},
    {4,
     {"Movement Upgrade", "==================", "You can now move diagonally!", "", "This means you can travel quickly",
      "and get to previously inaccessable", "area", "", "Numpad keys (7,9,1,3) can be used", "to move diagonally"}},
};

// Hover names of terrain keys 0..50; unlisted entries are empty.
constexpr std::array<std::string_view, 51> TerrainNameTable = [] {
    std::array<std::string_view, 51> names{};
    constexpr std::string_view first_two[9] = {
        "Grass", "Wall", "Floor", "Force Barrier", "???", "Beacon (Off)", "Beacon (On)", "Computer Console", "Tree"};
    constexpr std::string_view volcanic[8] = {"Solid Rock",   "Rock path",   "Boulder",          "???",
                                              "Beacon (Off)", "Beacon (On)", "Computer Console", "Lava!"};
    constexpr std::string_view arctic[8] = {"Solid Ice Block", "Icy path",    "Force Barrier",    "???",
                                            "Beacon (Off)",    "Beacon (On)", "Computer Console", "Solid Ice Block"};
    for (int i = 0; i < 9; ++i) names[i] = names[10 + i] = first_two[i];
    for (int i = 0; i < 8; ++i) names[21 + i] = volcanic[i];
    for (int i = 0; i < 8; ++i) names[31 + i] = arctic[i];
    return names;
}();
constexpr std::array<std::string_view, 6> EnemyNameTable = {"Space Jelly", "Space Alien", "Elite Alien", "", "", ""};
constexpr std::array<std::string_view, 6> ObjectNameTable = {
    "Unknown", "Crystal", "Civilian", "Ice Weapon Upgrade", "Movement Upgrade", "Health"};

template <std::size_t N>
const Lines* find_page(const Page (&pages)[N], int key) {
    for (const Page& page : pages) {
        if (page.key == key) return &page.lines;
    }
    return nullptr;
}

template <std::size_t N>
std::string_view table_entry(const std::array<std::string_view, N>& table, long long index) {
    if (index < 0 || index >= static_cast<long long>(N)) return {};
    return table[static_cast<std::size_t>(index)];
}

// Room for the longest hover name, "Unknown object (99)...".
std::array<char, 32> HoverNameText{};

// Keeps a hover box of the given height inside the 640 x 352 map view.
void hover_corner(int cell_x, int cell_y, int height, int& x, int& y) {
    x = 32 * cell_x + 16;
    y = 32 * cell_y + 16;
    if (x + 192 > 640) x = 448;
    if (y + height > 352) y = 352 - height;
}

}  // namespace

InfoKey fold_info_key(InfoKey key) {
    switch (key) {
        case 13:
        case 33: return 3;
        case 15:
        case 25:
        case 35: return 5;
        case 16:
        case 26:
        case 36: return 6;
        case 17:
        case 27:
        case 37: return 7;
        case 18: return 8;
        default: return key;
    }
}

std::string_view hover_name(InfoKey key) {
    if (key < 0) return {};
    if (key >= 100) {
        return key <= 1000 ? table_entry(EnemyNameTable, key - 100LL) : table_entry(ObjectNameTable, key - 1000LL);
    }
    char* const begin = HoverNameText.data();
    char* const end = begin + HoverNameText.size();
    char* at = begin;
    const auto append = [&](std::string_view text) { at = std::copy(text.begin(), text.end(), at); };
    if (key < 50) {
        append(TerrainNameTable[static_cast<std::size_t>(key)]);
        append(" ");
    } else {
        append("Unknown object (");
        at = std::to_chars(at, end, key).ptr;
        append(")...");
    }
    return std::string_view(begin, static_cast<std::size_t>(at - begin));
}

void show_dice_roll_help(int points) {
    draw_panel(144, 80, 352, 192, "Dice Roll");
    const std::string rolled = "You rolled a " + std::to_string(points);
    const std::string with = "With these " + std::to_string(points) + " action point(s), you can";
    const std::string_view lines[8] = {rolled,
                                       "",
                                       with,
                                       "either MOVE around or ATTACK the enemy.",
                                       "",
                                       "You can SCAN objects / creatures without ",
                                       "any action points. When you have used all",
                                       "of your action points, click on DONE."};
    for (int i = 0; i < 8; ++i) {
        if (!lines[i].empty())
            platform::draw_text(160, 106 + 14 * i, lines[i], i < 2 ? platform::Amber : platform::White);
    }
    platform::draw_text(160, 256, "Click to continue!", platform::Amber);
}

void show_scan_info(InfoKey key) {
    draw_panel(144, 56, 352, 240, "Information Scan #" + std::to_string(key));
    const Lines* lines = find_page(InfoPages, fold_info_key(key));
    if (lines) draw_text_page(160, 82, *lines);
    platform::draw_text(160, 280, "Click to continue!", platform::Amber);
    if (lines) say_text_page("Information scan", lines->data(), int(lines->size()));
}

void show_item_message(int object_code) {
    if (object_code == 5) return;
    draw_panel(144, 56, 352, 240, "Item Collected!");
    const Lines* lines = find_page(ItemPages, object_code);
    if (lines) draw_text_page(160, 82, *lines);
    platform::draw_text(160, 280, "Click to continue!", platform::Amber);
    if (lines) say_text_page("Item Collected!", lines->data(), int(lines->size()));
}

void draw_hover_info(int cell_x, int cell_y, InfoKey key) {
    int x = 0, y = 0;
    hover_corner(cell_x, cell_y, 32, x, y);
    draw_shaded_box(x, y, 192, 32, hover_name(key));
    platform::draw_text(x + 2, y + 16, "Click for more info..", platform::White);
}

void draw_enemy_hover(int cell_x, int cell_y, const actors::Enemy& enemy) {
    int x = 0, y = 0;
    hover_corner(cell_x, cell_y, 48, x, y);
    const std::string_view name(enemy.name, strnlen(enemy.name, sizeof enemy.name));
    draw_shaded_box(x, y, 192, 48, name);
    platform::draw_text(x + 2, y + 16, "Health:" + std::to_string(enemy.health), platform::White);
    platform::draw_text(x + 2, y + 32, "Click to attack!", platform::White);
}

}  // namespace ui
