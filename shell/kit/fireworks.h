#pragma once
// Fireworks on a dialog: two copies of a firework burst, moved to new places around the
// world origin and fired again every half second, ten times each. They are drawn where
// their object stands among the dialog's interface elements (so a dialog puts them over its
// box and under its texts and buttons), seen from a view centred on the origin so that they
// burst around the dialog in the middle of the screen wherever the board has moved the
// camera.
#include <string>

#include "match/prefab_paths.h"
#include "platform/core/handle.h"
#include "platform/core/object.h"
#include "platform/core/routine.h"
#include "platform/ui/graphic.h"

namespace mirlobo {

class ParticleSystem;

namespace prefabs {
inline constexpr std::string_view kMenuFirework = "Prefabs/Effects/MenuFirework";
}

class Fireworks : public Graphic {
  public:
    static constexpr float kRadius = 10;  // world units around the origin
    static constexpr int kRounds = 10;

    Fireworks() { raycastTarget = false; }  // the bursts catch no touch

    std::string fireworkPrefab{prefabs::kMenuFirework};
    Ref<GameObject> firework, firework1;

    // Starts the routine when shown; the copies go when hidden.
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void Update() override;
    // Draws the bursts (the interface's drawing pass calls it in the object's turn).
    void Draw(UiDrawContext& ctx, const RectLayout& layout, float groupAlpha) override;
    bool HitTest(Vec2, const RectLayout&) const override { return false; }
    // Starts the routine again (a second show while shown).
    void Fire();

    // A random point of the disc of kRadius around the world origin.
    static Vec3 RandomPoint();

  private:
    Routine Run();
    void Clear();
    // The copies' particles, simulated here and drawn by the overlay.
    ParticleSystem* Particles(const Ref<GameObject>& go) const;
    Ref<GameObject> holder_;  // a world object: the copies are world objects, not interface ones
    Ref<GameObject> view_;    // an inactive camera over the origin that the bursts are drawn with
    RoutineId routine_ = 0;
};

// Registers the firework burst's template.
void RegisterFireworkPrefab();

}  // namespace mirlobo
