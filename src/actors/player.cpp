// The hero: record, pictures, the step with its dead-zone scrolling, the arrows and pickups.
#include "actors/player.hpp"

#include <cstdlib>

#include "platform/colours.hpp"
#include "world/map_objects.hpp"
#include "world/map_view.hpp"
#include "world/tiles.hpp"

namespace actors {

// Keeps the hero's state and moves the hero through an area seen through a smaller scrolling view.
// The hero's place is held in two parts, the view's origin and the cell within the view, and their
// sum is the area cell. move_player tests the destination, then applies one or two single moves
// that shift either part. Drawing the arrows and finding the clicked one share arrow_count, so
// both agree when given the same points. cross_area changes only the view fields, so hero_cell is
// right again only once world::MapArea is set to the area it returns.
Player Hero;
std::int32_t WalkFrame = 0;
std::array<platform::Image, PlayerPictureCount> PlayerPictures;

namespace {

constexpr int LastViewRow = world::ViewRows - 1;

// The four single moves; while the view can scroll, the hero stops at row 3 going up, row 6
// going down, column 13 going right and column 4 going left, and the area moves instead.
void single_move(int direction) {
    // Each case changes either the view cell or the view origin by one, so their sum, the area
    // cell, moves by exactly one. With view_row 6 and view_y 4, Down makes view_y 5; the next Down
    // finds the view at its limit and makes view_row 7. The area's edges are not checked here, so
    // the destination must have passed player_blocked first.
    Player& p = Hero;
    switch (direction) {
        case Up:
            if (p.view_row >= 4) --p.view_row;
            else if (p.view_y > 0) --p.view_y;
            else --p.view_row;
            break;
        case Down:
            if (p.view_row < 6) ++p.view_row;
            else if (p.view_y < world::ViewMaxY) ++p.view_y;
            else ++p.view_row;
            break;
        case Right:
            if (p.view_col <= 12) ++p.view_col;
            else if (p.view_x < world::ViewMaxX) ++p.view_x;
            else ++p.view_col;
            break;
        case Left:
            if (p.view_col > 4) --p.view_col;
            else if (p.view_x > 0) --p.view_x;
            else --p.view_col;
            break;
        // The -1 in the second half of a straight direction ends here and moves nothing.
        default: break;
    }
}

// The single moves a Direction is made of, in order; -1 for none.
struct MovePair {
    int first;
    int second;
};
// Indexed by Direction, so the rows must keep the enum's order.
constexpr std::array<MovePair, 8> DirectionMoves{{
    {Up, -1},
    {Right, -1},
    {Down, -1},
    {Left, -1},
    {Up, Right},
    {Down, Right},
    {Down, Left},
    {Up, Left},
}};

struct ArrowLine {
    int direction;
    int slot;
};
// Drawing order of the arrow lines: four straight, then four diagonal.
constexpr std::array<ArrowLine, 8> DrawnLines{{
    {Right, RightArrowSlot},
    {Left, LeftArrowSlot},
    {Down, DownArrowSlot},
    {Up, UpArrowSlot},
    {DownRight, DiagArrowSlot},
    {UpLeft, DiagArrowSlot},
    {DownLeft, Diag2ArrowSlot},
    {UpRight, Diag2ArrowSlot},
}};
// Order in which the mouse test tries the lines.
constexpr std::array<int, 8> TestedLines{Up, Right, Down, Left, UpRight, DownRight, DownLeft, UpLeft};

// How many arrows the line of a direction holds with that many points: it stops at the first
// blocked cell and, going down, below the view's last row.
int arrow_count(int direction, int points) {
    const Offset step = DirectionOffsets[direction];
    int count = 0;
    for (int i = 1; i <= points; ++i) {
        // From view row 8 a downward line holds at most two arrows, in rows 9 and 10.
        if (step.dy > 0 && Hero.view_row + i > LastViewRow) break;
        // A blocked cell ends the line even when cells beyond it are free, because the hero would
        // have to walk through it.
        if (player_blocked(i * step.dx, i * step.dy) == 1) break;
        count = i;
    }
    return count;
}

// Both line tables list the four straight directions first, so a count of 4 leaves out exactly the
// diagonals.
int line_count() { return Hero.has_move_upgrade == 1 ? 8 : 4; }

const platform::Image& hero_picture() { return PlayerPictures[WalkFrame == 1 ? HeroWalkSlot : HeroSlot]; }

}  // namespace

void load_player_pictures() {
    for (auto& picture : PlayerPictures) {
        // The file table covers slots 0 to 8, so slots 9 and 10 keep this plain fill.
        picture = platform::create_image(32, 32, platform::UnloadedGreen);
    }
    for (const PictureFile& file : PlayerPictureFiles) {
        platform::load_bmp(file.path, PlayerPictures[file.slot]);
    }
}

void reset_player() {
    // Cell (8, 4) lies inside the dead zone of columns 4 to 13 and rows 3 to 6, so the first step
    // moves the hero and not the view.
    Hero.view_col = 8;
    Hero.view_row = 4;
    Hero.health = 3;
    Hero.view_x = 0;
    Hero.view_y = 0;
    Hero.rescued = 0;
    Hero.has_ice_weapon = 0;
    Hero.has_move_upgrade = 0;
}

world::CellPos hero_cell() {
    const world::CellPos origin = world::area_origin(world::MapArea);
    return {origin.x + Hero.view_x + Hero.view_col, origin.y + Hero.view_y + Hero.view_row};
}

void draw_player() {
    platform::put_image(Hero.view_col * 32, Hero.view_row * 32, hero_picture(), platform::BlitMode::Transparent);
}

void draw_player_scan() {
    // Converts the hero's area cell to a cell of the scan view: area column 13 with ScanView.x 10
    // gives c = 3, drawn at pixel 96.
    const int c = Hero.view_x + Hero.view_col - world::ScanView.x;
    const int r = Hero.view_y + Hero.view_row - world::ScanView.y;
    if (r >= world::ViewRows) {
        return;  // it would fall on the HUD
    }
    platform::put_image(c * 32, r * 32, hero_picture(), platform::BlitMode::Transparent);
}

void draw_player_picture(int x, int y) { platform::put_image(x, y, hero_picture(), platform::BlitMode::Transparent); }

int player_blocked(int dx, int dy) {
    const world::CellPos cell = hero_cell();
    return world::cell_blocked(cell.x + dx, cell.y + dy);
}

int move_player(int direction) {
    // Must come before the code is used as an index into the two eight-entry direction tables.
    if (direction < 0 || direction >= int(DirectionOffsets.size())) {
        return -1;
    }
    const Offset step = DirectionOffsets[direction];
    // Tested before anything changes, so a refused step leaves Hero and WalkFrame as they were.
    // For a diagonal only the destination counts, not the two cells beside the path.
    if (player_blocked(step.dx, step.dy) == 1) {
        return -1;
    }
    single_move(DirectionMoves[direction].first);
    single_move(DirectionMoves[direction].second);
    WalkFrame = 1 - WalkFrame;
    return 1;
}

int cross_area(int area) {
    Player& hero = Hero;
    // Adding 1 to an area code goes down and adding 2 goes right, so Ship leads down to Forest and
    // right to Volcanic.
    const auto top = [](int a) { return a == world::Ship || a == world::Volcanic; };
    const auto left = [](int a) { return a == world::Ship || a == world::Forest; };
    if (hero.view_y + hero.view_row == world::AreaRows - 1 && top(area)) {
        // The later tests see the new area and position. Landing on row 1 instead of row 0 keeps
        // the next test from sending the hero straight back.
        area += 1;
        hero.view_y = 0;
        hero.view_row = 1;
    }
    if (hero.view_y + hero.view_row == 0 && !top(area)) {
        area -= 1;
        hero.view_y = world::ViewMaxY;
        hero.view_row = world::ViewRows - 2;
    }
    if (hero.view_x + hero.view_col == world::AreaColumns - 1 && left(area)) {
        // A corner can cross twice in one call: from Ship at row 15, column 31, the hero first
        // passes to Forest, then to Arctic, ending at row 1, column 1.
        area += 2;
        hero.view_x = 0;
        hero.view_col = 1;
    }
    if (hero.view_x + hero.view_col == 0 && !left(area)) {
        area -= 2;
        hero.view_x = world::ViewMaxX;
        hero.view_col = world::ViewColumns - 2;
    }
    return area;
}

void draw_move_arrows(int points) {
    if (points <= 0) {
        return;
    }
    for (int line = 0; line < line_count(); ++line) {
        const ArrowLine& arrow = DrawnLines[line];
        const Offset step = DirectionOffsets[arrow.direction];
        const int count = arrow_count(arrow.direction, points);
        for (int i = 1; i <= count; ++i) {
            platform::put_image((Hero.view_col + i * step.dx) * 32, (Hero.view_row + i * step.dy) * 32,
                                PlayerPictures[arrow.slot], platform::BlitMode::Transparent);
        }
    }
}

int move_arrow_at(int px, int py, int points) {
    if (points <= 0) {
        return -1;
    }
    for (int line = 0; line < line_count(); ++line) {
        const int direction = TestedLines[line];
        const Offset step = DirectionOffsets[direction];
        // Pass the same points as to draw_move_arrows, or clicks will be matched against lines of
        // another length.
        const int count = arrow_count(direction, points);
        for (int i = 1; i <= count; ++i) {
            const int cx = (Hero.view_col + i * step.dx) * 32;
            const int cy = (Hero.view_row + i * step.dy) * 32;
            if (point_in_cell(px, py, cx, cy) == 1) {
                return direction;
            }
        }
    }
    return -1;
}

// A cell at cx 320 takes px 321 to 351, so pixel 320 belongs neither to it nor to the cell on its
// left.
int point_in_cell(int px, int py, int cx, int cy) { return cx < px && px < cx + 32 && cy < py && py < cy + 32 ? 1 : 0; }

int next_to_player(int ax, int ay) {
    const int hx = Hero.view_x + Hero.view_col;
    const int hy = Hero.view_y + Hero.view_row;
    return std::abs(ax - hx) <= 1 && std::abs(ay - hy) <= 1 ? 1 : 0;
}

int pick_up_object() {
    const world::CellPos cell = hero_cell();
    // The take clears the cell, so the returned code is the caller's only record of what lay
    // there.
    const int code = world::take_object(cell.x, cell.y);
    switch (code) {
        case world::Crystal: ++Hero.orbs; break;
        case world::Civilian: ++Hero.rescued; break;
        // The upgrades are flags, so a second one changes nothing, while orbs, rescued and health
        // add up.
        case world::IceWeaponUpgrade: Hero.has_ice_weapon = 1; break;
        case world::MovementUpgrade: Hero.has_move_upgrade = 1; break;
        case world::Health: ++Hero.health; break;
        default: break;
    }
    return code;
}

}  // namespace actors
