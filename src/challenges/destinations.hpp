// The teleport destinations: the table, the "Select Destination" picker, the departure and
// arrival effects, and the jump itself.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "ui/choices.hpp"

namespace challenges {

// One teleport target; area -1 marks an empty slot.
struct TeleportDestination {
    std::int32_t area = -1;     // Area 0..3
    std::int32_t view_x = 0;    // the hero's view_x there (0..12)
    std::int32_t view_y = 0;    // the hero's view_y there (0..5)
    std::int32_t view_col = 0;  // the hero's view_col there (0..19)
    std::int32_t view_row = 0;  // the hero's view_row there (0..10)
};

inline constexpr int DestinationSlots = 4;

// Slot 0 the ship's landing spot, slots 1..3 beacons in switch-on order; filled slots form an
// unbroken run from slot 0.
extern std::array<TeleportDestination, DestinationSlots> TeleportDestinations;

// Marks all four slots empty. Start-up and every new game set-up.
void clear_destinations();
// Stores the spot in the first empty slot; a fifth destination is dropped.
// Arguments in the rules' order: area, cell column, cell row, view column, view row.
void add_destination(std::int32_t area, std::int32_t view_col, std::int32_t view_row, std::int32_t view_x,
                     std::int32_t view_y);
// "Ship", "Forest", "Volcanic", "Arctic", or "empty" for an empty slot (or any other value).
std::string_view destination_label(int slot);

// Runs the picker; the chosen slot (0..3, always a filled one) or -1 when cancelled.
int pick_destination();

// The coarsening map view before the jump (sound effect 2) and the sharpening one after it
// (sound effect 3); four frames each, drawing only pixels 0..639 x 0..351.
void teleport_out_effect();
void teleport_in_effect();

// The jump to a filled slot, on the records this layer reaches: teleport_out_effect; the
// hero's view_x, view_y, view_col, view_row := the slot's; set_map_area and set_enemy_area
// with its area; teleport_in_effect. Returns the slot's area, which the caller stores in
// CurrentArea; the caller then sets ActionPoints := 0 and GamePhase := Move. Returns -1 and
// does nothing for a slot that is not filled.
std::int32_t teleport_jump(int slot);

// One pass of the Teleport phase's work, for the phase handler of the game flow.
enum class TeleportOutcome : std::int32_t {
    Cancelled,  // the picker was cancelled: ScanView := PlayerView, GamePhase := Scan
    Denied,     // the activation puzzle failed: GamePhase stays Teleport, nothing is spent
    Jumped,     // the hero was moved: CurrentArea := area, ActionPoints := 0, GamePhase := Move
};
struct TeleportResult {
    TeleportOutcome outcome = TeleportOutcome::Cancelled;
    std::int32_t area = -1;  // the new area when Jumped
};
// pick_destination, then teleport_activation_puzzle, then teleport_jump on success.
TeleportResult run_teleport(const ui::Choices& choices);

}  // namespace challenges
