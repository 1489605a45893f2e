#pragma once
// The resource paths of the templates that the board's components make, and the drawing
// orders of the board's objects. The app shell registers a factory under each path (its
// board, match, effect and HUD templates); the components' fields default to them.
#include <string_view>

namespace mirlobo {

namespace prefabs {
// Cells, layers and the piece.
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
inline constexpr std::string_view kFlower = "Prefabs/Flower";
// Timed bombs and ingredients.
inline constexpr std::string_view kBombCounter = "Prefabs/BombCounter";
inline constexpr std::string_view kBombWick = "Prefabs/BombWick";
inline constexpr std::string_view kIngredientArrow = "Prefabs/arrow_ingredients";
// Effects.
inline constexpr std::string_view kStripeEffect = "Prefabs/StripeEffect";
inline constexpr std::string_view kStripesBeam = "Prefabs/Effects/StripesEffect";
inline constexpr std::string_view kAppearing = "Prefabs/Effects/Appearing";
inline constexpr std::string_view kColorMixFlash = "Prefabs/Effects/bomb_selection";
inline constexpr std::string_view kColorMixBoom = "Prefabs/Effects/boom";
// The board boosts: their effect objects (a BoostAnimation each) and the firework they show.
inline constexpr std::string_view kBoostBomb = "Prefabs/Effects/bomb";
inline constexpr std::string_view kBoostShovel = "Prefabs/Effects/shovel";
inline constexpr std::string_view kBoostEnergy = "Prefabs/Effects/energy";
inline constexpr std::string_view kFirework = "Prefabs/Effects/Firework";
inline constexpr std::string_view kColorMixEffect = "Prefabs/Effects/colorful_mix";
inline constexpr std::string_view kScorePopup = "Prefabs/Effects/ScorePopup";
// The goal entry of the in-level interface and of the level menus.
inline constexpr std::string_view kCollectGUIObj = "Prefabs/CollectGUIObj";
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

}  // namespace mirlobo
