// The game flow's own state: the phase, the outcome, the turn's points, the cursor, the latches.
#pragma once

#include <array>
#include <cstdint>

#include "actors/enemies.hpp"
#include "platform/input_edges.hpp"

namespace game {

// What the frame loop draws and which handler runs (0, 8 and 11 are never set).
namespace phase {
inline constexpr int ScanInfo = 1;
inline constexpr int RollResult = 2;
inline constexpr int Scan = 3;
inline constexpr int Move = 4;
inline constexpr int Attack = 5;
inline constexpr int PlayerAttack = 6;
inline constexpr int Pickup = 7;
inline constexpr int EnemyTurn = 9;
inline constexpr int EnemyAttack = 10;
inline constexpr int Terminal = 12;
inline constexpr int Teleport = 13;
}  // namespace phase

namespace outcome {
inline constexpr int Playing = 0;
inline constexpr int Quit = 1;
inline constexpr int Won = 2;
inline constexpr int Lost = 3;
}  // namespace outcome

// The six actions, in the order of the action bar and of the keys "1" to "6".
namespace action {
inline constexpr int Roll = 0;
inline constexpr int Scan = 1;
inline constexpr int Move = 2;
inline constexpr int Attack = 3;
inline constexpr int Teleport = 4;
inline constexpr int Done = 5;
}  // namespace action

inline constexpr int CursorOutline = 0;
inline constexpr int CursorTarget = 1;

// 0 Easy, 1 Normal, 2 Hard: chosen on the title menu, read by the die, spawning and duels.
extern int Difficulty;
extern int GamePhase;
extern int GameOutcome;
extern int ExitRequested;
extern int IntroShows;
extern int CurrentArea;
extern int InvadersLeft;
extern int InvadersTotal;

// The values of the last get_mouse (all -1 after a failed call).
extern int PointerX;
extern int PointerY;
extern int PointerButtons;
extern int MouseResult;

extern int ActionPoints;
extern int RollInfoShows;
extern int TeleportHintShows;
extern world::CellPos CursorCell;
extern world::CellPos PointerCell;
extern int CursorKind;
extern int HoverCode;
extern actors::Enemy TargetRecord;
extern int TargetSlot;
extern int EnemyTurnSlot;
// The object code the last step collected, shown by the Pickup phase.
extern int PickupCode;
extern int ScanSelect;
extern int AttackSelect;
// Frames of the play loop finished since start-up; tests and tools tell the loop from a dialog.
extern std::uint64_t PlayFrames;

// One edge latch per key or button that acts on an edge.
struct KeyLatches {
    platform::EdgeLatch up, right, down, left;
    platform::EdgeLatch up_right, down_right, down_left, up_left;
    platform::EdgeLatch space, enter, escape, music, help;
    platform::EdgeLatch mouse_left, mouse_right;
    // Attack mode's cursor keys move the cursor with latches of their own.
    platform::EdgeLatch cursor_up, cursor_right, cursor_down, cursor_left;
};
extern KeyLatches Latches;

// Puts every value above back to how start-up leaves it.
void reset_game_state();

}  // namespace game
