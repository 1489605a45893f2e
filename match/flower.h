#pragma once
// The bonus flower: launched from a chain's bonus position, it hovers until the board is
// free, then flies to a random plain piece and turns it into a striped piece.
#include "platform/core/handle.h"
#include "platform/core/math.h"
#include "platform/core/object.h"

namespace mirlobo {

class Item;
class ParticleSystem;
class SpriteRenderer;

class Flower : public Component {
  public:
    static constexpr float kSpeed = 5.f;         // units per second
    static constexpr float kDirectSpeed = 50.f;  // the end-of-level bonus
    static constexpr float kSpin = 1000.f;       // degrees per second
    static constexpr float kDepth = -15.f;       // in front of the board

    Ref<Item> item;  // the target of the current flight

    // Shows the flower and starts its flight from pos1.
    void StartFly(Vec3 pos1, bool directFly);
    // End of a flight: the target changes kind and the board is free again.
    void AnimCallBack();
    bool flying() const;

    void Start() override;
    void Update() override;

  private:
    Routine Fly(Vec3 pos1, bool directFly);
    SpriteRenderer* Sprite() const;
    ParticleSystem* Particles() const;
};

}  // namespace mirlobo
