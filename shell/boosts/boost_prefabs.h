#pragma once
// The templates of the board boosts' effects, registered under their resource paths:
//
//   "Prefabs/Effects/bomb"      a bomb drops on the square and blasts the 3 x 3 block
//   "Prefabs/Effects/shovel"    a shovel strikes the square and digs it out
//   "Prefabs/Effects/energy"    a bolt on the square sends light along its row and column
//   "Prefabs/Effects/Firework"  the burst at a boost's blast; its particles take the colour
//                               of the struck piece (start colour of the root's particles)
//
// Each boost effect carries a BoostAnimation; its clip (the root's Animation, played when the
// object starts) raises "ShowEffect" at the blast and "OnFinished" at its end, where the
// boost acts on the board and the object is removed.
#include "boosts/boost_animation.h"

namespace mirlobo {

namespace boost_fx {
// Clip times of the effects in seconds: the blast (ShowEffect) and the end (OnFinished).
inline constexpr float kBombBlast = 0.35f, kBombLength = 0.6f;
inline constexpr float kShovelBlast = 0.3f, kShovelLength = 0.65f;
inline constexpr float kEnergyBlast = 0.2f, kEnergyLength = 0.7f;
inline constexpr float kFireworkLength = 1.f;  // its maker removes it after a second
}  // namespace boost_fx

// Registers the templates above (replacing earlier ones).
void RegisterBoostPrefabs();

}  // namespace mirlobo
