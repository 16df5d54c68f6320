// The game flow's own state and the edge latches.
#include "game/game_state.hpp"

namespace game {

int Difficulty = 1;
int GamePhase = phase::Scan;
int GameOutcome = outcome::Playing;
int ExitRequested = 0;
int IntroShows = 1;
int CurrentArea = world::Ship;
int InvadersLeft = 0;
int InvadersTotal = 0;

int PointerX = -1;
int PointerY = -1;
int PointerButtons = -1;
int MouseResult = 0;

int ActionPoints = 0;
int RollInfoShows = 0;
int TeleportHintShows = 0;
world::CellPos CursorCell{};
world::CellPos PointerCell{};
int CursorKind = CursorOutline;
int HoverCode = 0;
actors::Enemy TargetRecord{};
int TargetSlot = 0;
int EnemyTurnSlot = 0;
int PickupCode = -1;
int ScanSelect = 0;
int AttackSelect = 0;
std::uint64_t PlayFrames = 0;
KeyLatches Latches{};

void reset_game_state() {
    GamePhase = phase::Scan;
    GameOutcome = outcome::Playing;
    ExitRequested = 0;
    IntroShows = 1;
    CurrentArea = world::Ship;
    InvadersLeft = 0;
    InvadersTotal = 0;
    PointerX = PointerY = PointerButtons = -1;
    MouseResult = 0;
    ActionPoints = 0;
    RollInfoShows = 0;
    TeleportHintShows = 0;
    CursorCell = {};
    PointerCell = {};
    CursorKind = CursorOutline;
    HoverCode = 0;
    TargetRecord = {};
    TargetSlot = 0;
    EnemyTurnSlot = 0;
    PickupCode = -1;
    ScanSelect = 0;
    AttackSelect = 0;
    Latches = {};
}

}  // namespace game
