#pragma once
// The templates of the board: cells, block layers and obstacles, the piece, and the
// effects shown on the board, registered under their resource paths.
//
//   "Prefabs/Square"              cell: floor picture and its Square
//   "Prefabs/Block"               BLOCK layer
//   "Prefabs/WireBlock"           cage with its hit-point number (Cage)
//   "Prefabs/SolidBlock"          solid obstacle layer
//   "Prefabs/UndestroyableBlock"  permanent obstacle
//   "Prefabs/ThrivingBlock"       spreading obstacle
//   "Prefabs/Item"                the piece
//   "Prefabs/BombSelection"       glow under a lit chain piece or a chained bomb
//   "Prefabs/Effects/ItemExpl"    explosion of a destroyed piece (hidden until used)
//   "Prefabs/Effects/Boom"        burst of a spreading obstacle that breaks
//   "Prefabs/Effects/Ice"         ice splinters of a cage that takes damage
#include <memory>
#include <string_view>

#include "match/prefab_paths.h"

namespace mirlobo {

class AnimatorController;

// Registers every template above (again replaces them).
void RegisterBoardPrefabs();

// The piece's animation states, shared by every piece: "appear" (the default; its end calls
// SetAppeared), "idle", "stop" (landing squash), "Idle" (lit in a chain, left by "IdleStop"),
// "destroy" (its end calls SetAnimationDestroyingFinished) and "disAppear", each entered by
// the trigger of its name.
std::shared_ptr<const AnimatorController> PieceAnimatorController();

}  // namespace mirlobo
