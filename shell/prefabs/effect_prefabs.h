#pragma once
// The templates of the piece effects, registered under their resource paths:
//
//   "Prefabs/Effects/ItemExpl"       explosion of a destroyed piece (pool; hidden until used)
//   "Prefabs/Effects/ItemParticles"  coloured particle burst of that explosion
//   "Prefabs/StripeEffect"           overlay of a striped piece (arrows and glow)
//   "Prefabs/Effects/StripeGlow"     the overlay's centre glow
//   "Prefabs/Effects/StripesEffect"  beam along a fired line (lies along a row)
//   "Prefabs/Effects/Appearing"      ring shown when a piece turns striped
//   "Prefabs/Effects/colorful_mix"   the colour mix of the colour boost
//   "Prefabs/Effects/bomb_selection" growing flash of the colour mix
//   "Prefabs/Effects/boom"           burst at the end of the colour mix
//   "Prefabs/Effects/ScorePopup"     rising score number
#include <memory>
#include <string>
#include <string_view>

#include "match/prefab_paths.h"
#include "platform/anim/clip.h"
#include "platform/core/object.h"

namespace mirlobo {

class Animation;
class AnimatorController;

namespace prefabs {
inline constexpr std::string_view kItemParticles = "Prefabs/Effects/ItemParticles";
inline constexpr std::string_view kStripeGlow = "Prefabs/Effects/StripeGlow";
inline constexpr std::string_view kColorfulMix = "Prefabs/Effects/colorful_mix";
}  // namespace prefabs

// Plays a clip of the object's Animation when the object starts, i.e. after whoever made
// it has placed it (position offsets and scale factors count from there).
class PlayOnStart : public Component {
  public:
    explicit PlayOnStart(std::string c);
    std::string clip;
    void Start() override;
};

// Adds the clip to the object's Animation (added when missing) and plays it on start.
Animation* AddClipPlayedOnStart(GameObject* go, AnimationClip clip);

// Registers the templates above and the explosion effect (replacing earlier ones).
void RegisterEffectPrefabs();

// The explosion effect's states: "rest" (default), "explode" entered when the integer
// "color" is below 10 (its end calls SetAnimationDestroyingFinished), "spent" until "stop".
std::shared_ptr<const AnimatorController> ExplosionAnimatorController();

}  // namespace mirlobo
