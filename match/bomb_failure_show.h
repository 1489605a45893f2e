#pragma once
// The show of a timed bomb that ran out, as the bombs' rules start it. The component that
// plays it (AnimatorHelper of boosts/) registers itself here while it lives; without one
// the level is lost at once.
#include <functional>
#include "platform/core/context.h"

#include "platform/core/math.h"

namespace mirlobo {

class GameObject;

class BombFailureShow {
  public:
    // The one that is registered in this game, or null.
    static BombFailureShow*& current() { return InstanceRef<BombFailureShow>(); }

    // Plays the show on obj, flying from startPos to endPos at speed world units per
    // second; callback runs at its end.
    virtual void BombFailed(GameObject* obj, Vec3 startPos, Vec3 endPos, float speed,
                            std::function<void()> callback) = 0;

  protected:
    ~BombFailureShow() = default;
};

}  // namespace mirlobo
