#pragma once
// The show of a timed bomb that ran out: it flies to a point while growing, trembles for a
// second, bursts, and the expired bombs vanish before the callback ends the level.
#include <functional>

#include "match/bomb_failure_show.h"
#include "platform/core/context.h"
#include "platform/core/handle.h"
#include "platform/core/math.h"
#include "platform/core/object.h"
#include "platform/core/routine.h"

namespace mirlobo {

class AnimatorHelper : public Component, public BombFailureShow {
  public:
    using Callback = std::function<void()>;

    static AnimatorHelper*& Instance() { return InstanceRef<AnimatorHelper>(); }  // one per context
    Callback callbackFct;  // the callback of the show being played

    void Start() override;
    void OnDestroy() override;

    // Starts the show on obj; speed is in world units per second (10 during the end-of-level
    // bonus). myCallback runs at its end.
    void BombFailed(GameObject* obj, Vec3 startPos, Vec3 endPos, float speed, Callback myCallback) override;

  private:
    Routine BombFailedCor(Ref<GameObject> obj, Vec3 startPos, Vec3 endPos, float speed, Callback myCallback);
};

}  // namespace mirlobo
