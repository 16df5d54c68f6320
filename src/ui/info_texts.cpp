// Every explanatory text of the game: dice help, scan pages, item messages and hover names.
#include "ui/info_texts.hpp"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstring>

#include "actors/enemies.hpp"
#include "platform/colours.hpp"
#include "platform/graphics.hpp"
#include "formats/text_mark.hpp"
#include "ui/language.hpp"
#include "ui/text_fit.hpp"
#include "ui/read_aloud.hpp"
#include "ui/widgets.hpp"

namespace ui {

namespace {

using Lines = std::array<std::string_view, 11>;

struct Page {
    InfoKey key;
    Lines lines;  // heading, then the lines under it
};

using formats::N_;

// Scan pages, looked up by the folded key.
// TRANSLATORS: a page of a scan or item panel: each paragraph is wrapped to 328 px (41 letters),
// the heading fits 328 px, and the whole page fits 12 lines.
constexpr Page InfoPages[] = {
    {1, {N_("Ship Wall"), "=========", N_("Not very interesting...")}},
    {2, {N_("Ship Floor"), "==========", N_("Not very interesting, best get\non with the task of saving people..")}},
    {3, {N_("Barrier"), "=======", N_("Find a computer terminal to \nshut down these barriers.")}},
    {5, {N_("Teleport Beacon (Off)"), "=====================", N_("Stand next to this beacon and then\nSCAN it to activate."), "", N_("When activated and with access to\na teleport device, you can jump \ndirectly to this point.")}},
    {6, {N_("Teleport Beacon (On)"), "====================", N_("Using your teleporter, you can now\njump directly to this point!")}},
    {7, {N_("Computer Terminal"), "=================", N_("Stand in front of this console\nand SCAN it to use."), "", N_("Terminals like this are used\nto deactivate barriers and\nopen doors"), "", N_("They are usually encrypted.")}},
    {8, {N_("Tree"), "====", N_("One of many fine trees!")}},
    {11, {N_("Tree..")}},
    {12, {N_("Grass..")}},
    {21, {N_("Solid Rock"), "==========", N_("Solid volcanic rock...")}},
    {28, {N_("Lava!"), "=====", N_("Extremely hot molten rock!"), "", N_("You cannot walk on it, maybe you\ncan find something that will help?")}},
    {38, {N_("Solid Ice Block"), "===============", N_("Very hard block of ice...")}},
    {100, {N_("Space Jelly Fish"), "================", N_("Cloned from native lifeforms and modified\nfor land by the Enemy. Slow and weak but\ncan be trouble in swarms."), "", N_(" Movement   : Up,Down,Left,Right\n Speed      : 1\n Health     : /1")}},
    {101, {N_("Space Aliens"), "============", N_("Standard Enemy troopers, quick and\ndangerous."), "", N_(" Movement   : All directions\n Speed      : 1\n Health     : /2")}},
    {102, {N_("Elite Aliens"), "============", N_("Enhanced troopers, faster and\nstronger than standard troopers!"), "", N_(" Movement   : All directions\n Speed      : 2\n Health     : /3")}},
    {200, {N_("Teleporting"), "============", N_("Rolling an 8 or higher means you\ncan access your ships teleporter."), "", N_("It allows you to jump directly to\neither your ship or an active\nteleport beacon."), "", N_("It does use all of your points though.")}},
    {1002, {N_("Civilian"), "========", N_("One of this planets natives in need\nof rescue!"), "", N_("To save them, you just need to walk\nup to them and they will be tagged\nand teleported to safety!")}},
    {1003, {N_("Ice Weapon Upgrade"), "==================", N_("Doubles your attack points\nand can freeze lava allowing\nyou to access more areas!")}},
    {1004, {N_("Movement Upgrade"), "==================", N_("Allows you to move diagonally!")}},
    {1005, {N_("Health"), "======", N_("Restores 1 unit of health!")}},
};

// Item messages by object code; code 5 (health) shows nothing.
constexpr Page ItemPages[] = {
    {1, {N_("Magic Orb!"), "==========", N_("You have collected one of the orbs!")}},
    {2, {N_("Rescued a civilian!"), "===================", N_("This person was teleported to safety!")}},
    {3, {N_("Ice Weapon Upgrade"), "==================", N_("Switch to ATTACK and click on lava,\nthis will freeze the lava enabling\nYou to walk across it."), "", N_("Attacks now deal 2 amounts of damage.")}},
    {4, {N_("Movement Upgrade"), "==================", N_("You can now move diagonally!"), "", N_("This means you can travel quickly\nand get to previously inaccessable\narea"), "", N_("Numpad keys (7,9,1,3) can be used\nto move diagonally")}},
};

// Hover names of terrain keys 0..50; unlisted entries are empty.
constexpr std::array<std::string_view, 51> TerrainNameTable = [] {
    std::array<std::string_view, 51> names{};
    // TRANSLATORS: the name of what the pointer rests on, at the top of its box: fits 184 px.
    constexpr std::string_view first_two[9] = {N_("Grass"),        N_("Wall"),        N_("Floor"),
                                               N_("Force Barrier"), "???",           N_("Beacon (Off)"),
                                               N_("Beacon (On)"),  N_("Computer Console"), N_("Tree")};
    constexpr std::string_view volcanic[8] = {N_("Solid Rock"),   N_("Rock path"),   N_("Boulder"),
                                              "???",              N_("Beacon (Off)"), N_("Beacon (On)"),
                                              N_("Computer Console"), N_("Lava!")};
    constexpr std::string_view arctic[8] = {N_("Solid Ice Block"), N_("Icy path"),    N_("Force Barrier"),
                                            "???",                 N_("Beacon (Off)"), N_("Beacon (On)"),
                                            N_("Computer Console"), N_("Solid Ice Block")};
    for (int i = 0; i < 9; ++i) names[i] = names[10 + i] = first_two[i];
    for (int i = 0; i < 8; ++i) names[21 + i] = volcanic[i];
    for (int i = 0; i < 8; ++i) names[31 + i] = arctic[i];
    return names;
}();
// The same names as the roster's (actors/enemies.hpp), translated where they are shown.
constexpr std::array<std::string_view, 6> EnemyNameTable = {N_("Space Jelly"), N_("Space Alien"), N_("Elite Alien"),
                                                            "",              "",              ""};
constexpr std::array<std::string_view, 6> ObjectNameTable = {
    N_("Unknown"), N_("Crystal"), N_("Civilian"), N_("Ice Weapon Upgrade"), N_("Movement Upgrade"), N_("Health")};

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

// Room for the longest hover name, "Unknown object (99)...", in any language.
std::array<char, 96> HoverNameText{};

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
        const std::string_view name =
            key <= 1000 ? table_entry(EnemyNameTable, key - 100LL) : table_entry(ObjectNameTable, key - 1000LL);
        return name.empty() ? name : tr(name);
    }
    char* const begin = HoverNameText.data();
    char* const end = begin + HoverNameText.size();
    char* at = begin;
    // A translation longer than the room is cut at a whole letter.
    const auto append = [&](std::string_view text) {
        std::size_t n = std::min(text.size(), static_cast<std::size_t>(end - at));
        while (n < text.size() && n > 0 && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80) --n;
        at = std::copy(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(n), at);
    };
    if (key < 50) {
        const std::string_view name = TerrainNameTable[static_cast<std::size_t>(key)];
        append(name.empty() || name == "???" ? name : tr(name));
        append(" ");
    } else {
        const std::string_view text = tr("Unknown object ({number})...");
        const std::size_t open = text.find("{number}");
        append(text.substr(0, open));
        if (open != std::string_view::npos && end - at > 20) at = std::to_chars(at, end, key).ptr;
        if (open != std::string_view::npos) append(text.substr(open + 8));
    }
    return std::string_view(begin, static_cast<std::size_t>(at - begin));
}

void show_dice_roll_help(int points) {
    // TRANSLATORS: a panel's title: fits 344 px.
    draw_panel(144, 80, 352, 192, tr("Dice Roll"));
    const std::string number = std::to_string(points);
    // TRANSLATORS: fits 328 px.
    const std::string rolled = fill(tr("You rolled a {points}"), {{"points", number}});
    if (language_in_force() == "en") {
        const std::string with = "With these " + number + " action point(s), you can";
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
    } else {
        platform::draw_text(160, 106, rolled, platform::Amber);
        // TRANSLATORS: wrapped to fit 328 px, 8 lines; MOVE, ATTACK, SCAN and DONE are the buttons' names.
        const std::string help = fill(trn("With this {points} action point, you can either MOVE around or ATTACK the "
                                          "enemy.\nYou can SCAN objects / creatures without any action points. "
                                          "When you have used all of your action points, click on DONE.",
                                          "With these {points} action points, you can either MOVE around or ATTACK "
                                          "the enemy.\nYou can SCAN objects / creatures without any action points. "
                                          "When you have used all of your action points, click on DONE.",
                                          points),
                                      {{"points", number}});
        const std::vector<std::string> lines = wrap_text(help, 328);
        for (std::size_t i = 0; i < lines.size() && i < 8; ++i)
            platform::draw_text(160, 134 + 14 * static_cast<int>(i), lines[i], platform::White);
    }
    draw_click_to_continue(160, 256);
}

void show_scan_info(InfoKey key) {
    // TRANSLATORS: a panel's title: fits 344 px.
    draw_panel(144, 56, 352, 240, fill(tr("Information Scan #{number}"), {{"number", std::to_string(key)}}));
    const Lines* lines = find_page(InfoPages, fold_info_key(key));
    if (lines) draw_text_page(160, 82, *lines, 328);
    draw_click_to_continue(160, 280);
    if (lines) say_text_page(tr("Information scan"), lines->data(), int(lines->size()));
}

void show_item_message(int object_code) {
    if (object_code == 5) return;
    // TRANSLATORS: a panel's title: fits 344 px.
    draw_panel(144, 56, 352, 240, tr("Item Collected!"));
    const Lines* lines = find_page(ItemPages, object_code);
    if (lines) draw_text_page(160, 82, *lines, 328);
    draw_click_to_continue(160, 280);
    if (lines) say_text_page(tr("Item Collected!"), lines->data(), int(lines->size()));
}

void draw_hover_info(int cell_x, int cell_y, InfoKey key) {
    int x = 0, y = 0;
    hover_corner(cell_x, cell_y, 32, x, y);
    draw_shaded_box(x, y, 192, 32, hover_name(key));
    // TRANSLATORS: under the name of what the pointer rests on: fits 188 px.
    platform::draw_text(x + 2, y + 16, tr("Click for more info.."), platform::White);
}

void draw_enemy_hover(int cell_x, int cell_y, const actors::Enemy& enemy) {
    int x = 0, y = 0;
    hover_corner(cell_x, cell_y, 48, x, y);
    const std::string_view name(enemy.name, strnlen(enemy.name, sizeof enemy.name));
    draw_shaded_box(x, y, 192, 48, tr(name));
    char number[12];
    const std::string_view health = write_number(number, enemy.health);
    // TRANSLATORS: fits 188 px; English has no space after the colon.
    const std::string_view label = tr("Health:");
    char line[64];
    const std::size_t label_bytes = std::min(label.size(), sizeof line - 12);
    std::copy_n(label.data(), label_bytes, line);
    std::copy(health.begin(), health.end(), line + label_bytes);
    platform::draw_text(x + 2, y + 16, std::string_view(line, label_bytes + health.size()), platform::White);
    // TRANSLATORS: fits 188 px.
    platform::draw_text(x + 2, y + 32, tr("Click to attack!"), platform::White);
}

// Pages for the fitting check.
std::span<const PageText> scan_and_item_pages() {
    static const std::vector<PageText> pages = [] {
        std::vector<PageText> all;
        for (const Page& page : InfoPages) all.push_back({page.lines.data(), static_cast<int>(page.lines.size())});
        for (const Page& page : ItemPages) all.push_back({page.lines.data(), static_cast<int>(page.lines.size())});
        return all;
    }();
    return pages;
}

}  // namespace ui
