// The dice help, every information page and item message, key folding and the hover boxes.
#include "ui/info_texts.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <string>
#include <vector>

#include "actors/enemies.hpp"
#include "platform/colours.hpp"
#include "screen_checks.hpp"
#include "support/headless.hpp"
#include "ui/widgets.hpp"

namespace {

// Draws the dice help, scan pages, item messages and hover boxes on a headless frame, then reads
// text and pixels back and compares them with tables written out here. Page tests fill the frame,
// call a ui function and hand title and lines to expect_page, which holds the panel's fixed
// geometry. Scan and item tables share this entry type. Line i of an entry stands 14 pixels below
// line i - 1. The rule string merely holds index 1, since the rule's pixels are checked from the
// heading's length, and a one-line entry has no rule.
struct PageCase {
    int key;
    std::vector<std::string> lines;  // heading, rule, body lines
};

// What the player must see for each key scanned, written out in full.
const std::vector<PageCase> ScanPages = {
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

// Item numbers are a separate series from scan keys: 1 is the orb here but the ship wall in
// ScanPages. Item 5 has no entry because HealthPackShowsNothing expects no panel for it.
const std::vector<PageCase> ItemPages = {
    {1, {"Magic Orb!", "==========", "You have collected one of the orbs!"}},
    {2, {"Rescued a civilian!", "===================", "This person was teleported to safety!"}},
    {3,
     {"Ice Weapon Upgrade", "==================", "Switch to ATTACK and click on lava,",
      "this will freeze the lava enabling", "You to walk across it.", "", "Attacks now deal 2 amounts of damage."}},
    {4,
     {"Movement Upgrade", "==================", "You can now move diagonally!", "", "This means you can travel quickly",
      "and get to previously inaccessable", "area", "", "Numpad keys (7,9,1,3) can be used", "to move diagonally"}},
};

class InfoTexts : public ::testing::Test {
  protected:
    void SetUp() override {
        headless::reset(1);
        // A known fill is needed before drawing: HealthPackShowsNothing counts this very colour
        // over the whole frame.
        checks::fill_screen(0xFF2040A0);
    }
};

// Matches what read_line returns: it drops trailing blanks, because unlit cells read as spaces.
// Without this, "Find a computer terminal to " with its final blank could never compare equal.
// Leading blanks stay, as in " Speed      : 1".
std::string trimmed(const std::string& s) {
    std::string t = s;
    while (!t.empty() && t.back() == ' ') t.pop_back();
    return t;
}

// The page at (160, 82) under a 352 x 240 panel at (144, 56) titled title.
void expect_page(const std::string& title, const std::vector<std::string>& lines, const std::string& what) {
    // The title starts 2 pixels right of the panel's corner and 1 below it.
    EXPECT_EQ(headless::read_text(146, 57, platform::Amber), title) << what;
    EXPECT_EQ(platform::get_pixel(144, 56), platform::FrameRed) << what;
    // The opposite corner is the origin plus the full size: 144 + 352 = 496 and 56 + 240 = 296.
    EXPECT_EQ(platform::get_pixel(496, 296), platform::FrameRed) << what;
    // The line below the title bar lies 16 rows under the top edge: 56 + 16 = 72.
    EXPECT_EQ(platform::get_pixel(300, 72), platform::FrameRed) << what;
    // The number of lines picks the expected form: heading with rule, heading alone, or bare
    // panel. The size is tested before lines[0] is touched, so an empty list is never indexed.
    if (lines.size() > 1) {
        EXPECT_TRUE(checks::heading_with_rule(160, 82, lines[0], platform::Green)) << what << ": heading and its rule";
    } else if (!lines.empty()) {
        EXPECT_EQ(headless::read_text(160, 82, platform::Green), lines[0]) << what;
        // Row 95 is 82 + 13, the upper of the two rows that a rule would light.
        EXPECT_EQ(headless::count_pixels(144, 95, 496, 95, platform::Green), 0) << what << ": no rule";
    } else {
        // Rows 73 to 279 lie between the title bar's line at 72 and the prompt at 280, and columns
        // 145 to 495 leave out the frame, so this covers just the page area.
        EXPECT_EQ(headless::count_pixels(145, 73, 495, 279, platform::Green), 0) << what << ": no heading";
        EXPECT_EQ(headless::count_pixels(145, 73, 495, 279, platform::White), 0) << what << ": no lines";
    }
    for (std::size_t i = 2; i < lines.size(); ++i)
        EXPECT_EQ(checks::read_line(160, 82 + 14 * int(i), platform::White), trimmed(lines[i]))
            << what << " line " << i;
    EXPECT_EQ(headless::read_text(160, 280, platform::Amber), "Click to continue!") << what;
}

TEST_F(InfoTexts, EveryScanPage) {
    for (const PageCase& page : ScanPages) {
        // Refilled for each page, so that text left from a longer page cannot be read as part of a
        // shorter one.
        checks::fill_screen(0xFF2040A0);
        ui::show_scan_info(page.key);
        expect_page("Information Scan #" + std::to_string(page.key), page.lines, "key " + std::to_string(page.key));
    }
}

// A folded key borrows another key's lines, but the panel title keeps the number that was scanned:
// key 13 shows the page of 3 under "Information Scan #13". Folding is not a plain modulo 10, as
// 11, 23 and 31 stay themselves.
TEST_F(InfoTexts, TerrainKeysFoldOntoSharedPages) {
    struct Case {
        int key, reads_as;
    } cases[] = {{13, 3}, {33, 3}, {15, 5}, {25, 5}, {35, 5},  {16, 6}, {26, 6},  {36, 6},
                 {17, 7}, {27, 7}, {37, 7}, {18, 8}, {23, 23}, {3, 3},  {11, 11}, {31, 31}};
    for (const Case& c : cases) {
        EXPECT_EQ(ui::fold_info_key(c.key), c.reads_as) << c.key;
        checks::fill_screen(0xFF2040A0);
        ui::show_scan_info(c.key);
        // Stays empty for 23 and 31, which have no entry in ScanPages; expect_page then demands
        // the bare panel.
        std::vector<std::string> lines;
        for (const PageCase& page : ScanPages)
            if (page.key == c.reads_as) lines = page.lines;
        expect_page("Information Scan #" + std::to_string(c.key), lines, "key " + std::to_string(c.key));
    }
}

TEST_F(InfoTexts, KeysWithoutAPageShowTheBarePanel) {
    // The keys sit in the gaps between pages and at both ends of int. 1001 belongs here although
    // hover_name calls it "Crystal". The title must hold the longest number: with INT_MIN it has
    // 18 + 11 = 29 characters, 232 pixels, which fits the panel's 352.
    for (int key : {0,   4,   9,   14,  22,   23,   24,   31,   32, 34,   39,      50,     99,
                    103, 105, 106, 999, 1000, 1001, 1006, 5000, -1, -200, INT_MAX, INT_MIN}) {
        checks::fill_screen(0xFF2040A0);
        ui::show_scan_info(key);
        expect_page("Information Scan #" + std::to_string(key), {}, "key " + std::to_string(key));
    }
}

TEST_F(InfoTexts, EveryItemMessage) {
    for (const PageCase& page : ItemPages) {
        checks::fill_screen(0xFF2040A0);
        ui::show_item_message(page.key);
        expect_page("Item Collected!", page.lines, "item " + std::to_string(page.key));
    }
}

TEST_F(InfoTexts, HealthPackShowsNothing) {
    ui::show_item_message(5);
    // All 640 * 480 = 307200 pixels must keep the fill, so a single drawn pixel fails. The bounds
    // are inclusive, hence 639 and 479.
    EXPECT_EQ(headless::count_pixels(0, 0, 639, 479, 0xFF2040A0), 640 * 480);
}

// This panel runs from (144, 80) to (496, 272), 48 rows shorter than an information page, with the
// same insets: text starts 16 right and 26 down at (160, 106), and the prompt stands 16 rows above
// the bottom edge at 256.
TEST_F(InfoTexts, DiceRollHelpForTwelve) {
    ui::show_dice_roll_help(12);
    EXPECT_EQ(headless::read_text(146, 81, platform::Amber), "Dice Roll");
    EXPECT_EQ(platform::get_pixel(144, 80), platform::FrameRed);
    EXPECT_EQ(platform::get_pixel(496, 272), platform::FrameRed);
    const struct {
        int line;
        const char* text;
        platform::Colour colour;
    } lines[] = {
        {0, "You rolled a 12", platform::Amber},
        {2, "With these 12 action point(s), you can", platform::White},
        {3, "either MOVE around or ATTACK the enemy.", platform::White},
        {5, "You can SCAN objects / creatures without", platform::White},
        {6, "any action points. When you have used all", platform::White},
        {7, "of your action points, click on DONE.", platform::White},
    };
    for (const auto& l : lines) EXPECT_EQ(checks::read_line(160, 106 + 14 * l.line, l.colour), l.text) << l.line;
    EXPECT_EQ(headless::read_text(160, 256, platform::Amber), "Click to continue!");
    EXPECT_EQ(headless::count_pixels(145, 97, 495, 271, platform::Green), 0);  // no heading, no rule
}

// Keys 49, 50, 99 and 100 pin both ends of the range that answers with the number itself. The
// blanks at the end of many names are part of the string and are compared. Names do not follow the
// scan pages: 11 is "Wall " here, while scan page 11 is "Tree..".
TEST(HoverNames, TablesAndRanges) {
    struct Case {
        int key;
        const char* name;
    } cases[] = {
        {0, "Grass "},
        {1, "Wall "},
        {4, "??? "},
        {7, "Computer Console "},
        {8, "Tree "},
        {9, " "},
        {11, "Wall "},
        {14, "??? "},
        {18, "Tree "},
        {20, " "},
        {21, "Solid Rock "},
        {22, "Rock path "},
        {23, "Boulder "},
        {28, "Lava! "},
        {31, "Solid Ice Block "},
        {32, "Icy path "},
        {33, "Force Barrier "},
        {38, "Solid Ice Block "},
        {49, " "},
        {50, "Unknown object (50)..."},
        {55, "Unknown object (55)..."},
        {99, "Unknown object (99)..."},
        {100, "Space Jelly"},
        {101, "Space Alien"},
        {102, "Elite Alien"},
        {103, ""},
        {105, ""},
        {106, ""},
        {1000, ""},
        {1001, "Crystal"},
        {1002, "Civilian"},
        {1003, "Ice Weapon Upgrade"},
        {1004, "Movement Upgrade"},
        {1005, "Health"},
        {1006, ""},
        {-1, ""},
        {-1000, ""},
        {INT_MAX, ""},
        {INT_MIN, ""},
    };
    for (const Case& c : cases) EXPECT_EQ(ui::hover_name(c.key), c.name) << c.key;
}

// The box is 192 x 32 and starts at (16 + 32 * col, 16 + 32 * row) unless that would leave the 640
// x 352 map view. Column 13 gives 432 and fits; column 14 would give 464 and is held at 640 - 192
// = 448. Row 10 would give 336 and is held at 352 - 32 = 320.
TEST_F(InfoTexts, HoverBoxIsClampedInsideTheMapView) {
    struct Case {
        int col, row, x, y;
    } cases[] = {{0, 0, 16, 16}, {13, 9, 432, 304}, {14, 0, 448, 16}, {19, 10, 448, 320}, {5, 10, 176, 320}};
    for (const Case& c : cases) {
        checks::fill_screen(0xFF808080);
        ui::draw_hover_info(c.col, c.row, 14);
        EXPECT_EQ(platform::get_pixel(c.x, c.y), platform::FrameRed) << c.col << "," << c.row;
        if (c.x + 192 < 640) {
            EXPECT_EQ(platform::get_pixel(c.x + 192, c.y + 32), platform::FrameRed) << c.col << "," << c.row;
        } else {
            // The frame's right side falls on x = 640, just off the screen; the shade reaches 639.
            EXPECT_EQ(platform::get_pixel(639, c.y + 31), 0x7F404040u) << c.col << "," << c.row;
            EXPECT_EQ(platform::get_pixel(639, c.y + 32), platform::FrameRed) << c.col << "," << c.row;
        }
        // The column left of the box must keep the fill, which pins the clamped x exactly.
        EXPECT_EQ(platform::get_pixel(c.x - 1, c.y + 5), 0xFF808080u) << c.col << "," << c.row;
        // Shading halves each byte of the fill, alpha included: 0x80 becomes 0x40 and 0xFF becomes
        // 0x7F. Row 31 is the last one above the bottom edge.
        EXPECT_EQ(platform::get_pixel(c.x + 100, c.y + 31), 0x7F404040u) << c.col << "," << c.row;
        EXPECT_EQ(headless::read_text(c.x + 2, c.y + 1, platform::Amber), "???") << c.col << "," << c.row;
        EXPECT_EQ(headless::read_text(c.x + 2, c.y + 16, platform::White), "Click for more info..")
            << c.col << "," << c.row;
    }
}

TEST_F(InfoTexts, HoverBoxForAnUnknownObject) {
    ui::draw_hover_info(2, 3, 55);
    // Cell (2, 3) puts the box at (16 + 64, 16 + 96) = (80, 112), and the title 2 right and 1 down
    // from there.
    EXPECT_EQ(headless::read_text(82, 113, platform::Amber), "Unknown object (55)...");
}

TEST_F(InfoTexts, HoverBoxOutsideTheTablesHasAnEmptyTitle) {
    for (int key : {-7, 106, 1000, 1006}) {
        checks::fill_screen(0xFF808080);
        ui::draw_hover_info(2, 3, key);
        EXPECT_EQ(headless::count_pixels(65, 81, 255, 95, platform::Amber), 0) << key;
        // The second line is expected even where hover_name has no text for the key, at 112 + 16 =
        // 128.
        EXPECT_EQ(headless::read_text(82, 128, platform::White), "Click for more info..") << key;
    }
}

// With a third line this box is 48 high, so its lowest top edge is 352 - 48 = 304. Row 9 lands
// there exactly with 16 + 288, row 8 stays free at 272, and row 10 is pulled up from 336.
TEST_F(InfoTexts, EnemyHoverShowsNameAndHealth) {
    actors::Enemy enemy;
    enemy.kind = 1;
    // Copies the name with its terminator and never beyond the array's size.
    std::snprintf(enemy.name, sizeof enemy.name, "%s", "Space Alien");
    enemy.health = 2;
    struct Case {
        int col, row, x, y;
    } cases[] = {{0, 0, 16, 16}, {19, 10, 448, 304}, {3, 8, 112, 272}, {3, 9, 112, 304}};
    for (const Case& c : cases) {
        checks::fill_screen(0xFF808080);
        ui::draw_enemy_hover(c.col, c.row, enemy);
        EXPECT_EQ(platform::get_pixel(c.x, c.y), platform::FrameRed);
        // For a box at x 448 the right edge would be column 640, so the bottom edge is probed at
        // 639 instead.
        EXPECT_EQ(platform::get_pixel(std::min(c.x + 192, 639), c.y + 48), platform::FrameRed);
        EXPECT_EQ(headless::read_text(c.x + 2, c.y + 1, platform::Amber), "Space Alien");
        EXPECT_EQ(headless::read_text(c.x + 2, c.y + 16, platform::White), "Health:2");
        EXPECT_EQ(headless::read_text(c.x + 2, c.y + 32, platform::White), "Click to attack!");
    }
}

// The name may fill its array with no terminating zero, so drawing must stop at the array's size.
// Treating it as an ordinary C string would read past the end, which is undefined and could add
// characters to the title.
TEST_F(InfoTexts, EnemyHoverWithAFullNameFieldReadsNoFurther) {
    actors::Enemy enemy;
    for (char& c : enemy.name) c = 'X';  // no terminator
    enemy.health = 3;
    ui::draw_enemy_hover(1, 1, enemy);
    EXPECT_EQ(headless::read_text(50, 49, platform::Amber), std::string(sizeof enemy.name, 'X'));
}

}  // namespace
