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

namespace mirlobo {

class AnimatorController;

namespace prefabs {
inline constexpr std::string_view kSquare = "Prefabs/Square";
inline constexpr std::string_view kBlock = "Prefabs/Block";
inline constexpr std::string_view kWireBlock = "Prefabs/WireBlock";
inline constexpr std::string_view kSolidBlock = "Prefabs/SolidBlock";
inline constexpr std::string_view kUndestroyableBlock = "Prefabs/UndestroyableBlock";
inline constexpr std::string_view kThrivingBlock = "Prefabs/ThrivingBlock";
inline constexpr std::string_view kItem = "Prefabs/Item";
inline constexpr std::string_view kItemExpl = "Prefabs/Effects/ItemExpl";
inline constexpr std::string_view kChainMarker = "Prefabs/BombSelection";
inline constexpr std::string_view kBoom = "Prefabs/Effects/Boom";
inline constexpr std::string_view kIce = "Prefabs/Effects/Ice";
}  // namespace prefabs

// Drawing orders on the board ("Default" sorting layer; larger is drawn on top).
namespace board_order {
inline constexpr int kFloor = 0;
inline constexpr int kBlock = 0;
inline constexpr int kUpperBlock = 1;
inline constexpr int kOutline = 1;
inline constexpr int kPiece = 2;
inline constexpr int kObstacle = 3;
inline constexpr int kUpperObstacle = 4;
inline constexpr int kEffect = 5;
}  // namespace board_order

// Registers every template above (again replaces them).
void RegisterBoardPrefabs();

// The piece's animation states, shared by every piece: "appear" (the default; its end calls
// SetAppeared), "idle", "stop" (landing squash), "Idle" (lit in a chain, left by "IdleStop"),
// "destroy" (its end calls SetAnimationDestroyingFinished) and "disAppear", each entered by
// the trigger of its name.
std::shared_ptr<const AnimatorController> PieceAnimatorController();

}  // namespace mirlobo
