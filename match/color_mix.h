#pragma once
// The colour mix of the pre-level colour boost (template "Prefabs/Effects/colorful_mix"):
// its animation raises StartAction, Explosion and OnFinish in that order. BombExplosion is
// the growing behaviour of explosion effects.
#include "platform/core/object.h"

namespace mirlobo {

class ColorMix : public Component {
  public:
    void Awake() override;  // hooks the animation events
    void OnEnable() override;
    void StartAction();
    void Explosion();
    void OnFinish();
};

class BombExplosion : public Component {
  public:
    float endScale = 20;
    float duration = 1;
    void Start() override;
};

}  // namespace mirlobo
