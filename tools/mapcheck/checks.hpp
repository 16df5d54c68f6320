// The checks mapcheck makes on a level the game would load: layout rules and what the hero can reach.
#pragma once

#include <array>
#include <vector>

#include "map_file.hpp"

namespace mapcheck {

// What a search may use: the upgrades it finds and the terminals it reaches.
struct Allowed {
    bool ice_weapon = true;
    bool move_upgrade = true;
    bool terminals = true;
};

// The changes the hero can make to the world, and what it then reaches.
struct Reach {
    bool has_ice = false;
    bool has_move = false;
    std::array<bool, kAreas> lowered{};  // barriers of the area lowered by its terminal
    std::vector<char> frozen;            // per cell: lava the ice weapon can freeze
    world::MapGridTable grid{};          // the world with those changes made by the game's rules
    std::vector<char> reached;           // per cell: the hero can stand there
    std::vector<char> touched;           // per cell: stood on or stepped onto (an opening it passes)
    std::vector<char> viewed;            // per cell: some hero position shows it in the view
    int states = 0;                      // distinct hero positions (with their view) reached
};

// Searches the hero's positions from the start to a fixed point of upgrades, terminals and lava.
Reach explore(const Level& level, const Allowed& allowed);

// Outer edge, column 0, start cell, spawn room and the landing cells of the inner-edge openings.
void check_layout(const Level& level, Report& report);
// Civilians, upgrades, terminals, beacons and invader spawn cells against what the hero reaches;
// adds the summary.
void check_reachability(const Level& level, Report& report);

}  // namespace mapcheck
