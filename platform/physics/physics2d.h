#pragma once
// 2D colliders on named layers and a point hit test, plus a simple rigid body that
// moves under gravity in the fixed steps.
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/math.h"
#include "platform/core/object.h"

namespace mirlobo {

// Object layers by name ("Default" 0, "UI" 5, "Item" 8; others may be added).
class LayerMask {
  public:
    static int NameToLayer(std::string_view name);  // -1 when unknown
    static std::string_view LayerToName(int layer);
    static int GetMask(std::initializer_list<std::string_view> names);
    static void Define(int layer, std::string name);
    static constexpr int Everything = -1;
};

class Collider2D : public Component {
  public:
    Vec2 offset{};
    bool isTrigger = false;
    // True when the world point lies inside this collider.
    virtual bool OverlapPoint(Vec2 world) const = 0;
    void OnEnable() override;
    void OnDisable() override;
};

class CircleCollider2D : public Collider2D {
  public:
    float radius = 0.5f;  // in the object's local units, scaled by its largest world scale axis
    bool OverlapPoint(Vec2 world) const override;
};

class BoxCollider2D : public Collider2D {
  public:
    Vec2 size{1, 1};  // local units; follows the object's rotation and scale
    bool OverlapPoint(Vec2 world) const override;
};

class Physics2D {
  public:
    static Vec2& gravity();  // of the current context
    // The collider under the point on one of the layers of layerMask, or null. When
    // several overlap, the one whose centre is nearest wins (then the newest).
    static Collider2D* OverlapPoint(Vec2 point, int layerMask = LayerMask::Everything);
    static std::vector<Collider2D*> OverlapPointAll(Vec2 point, int layerMask = LayerMask::Everything);
    // The colliders that OverlapPoint finds along the segment from a to b, each once, in the
    // order the segment first reaches them: points at most `step` apart (a and b included)
    // are tested, so a collider whose hit area along the segment is shorter than step may be
    // passed over.
    static std::vector<Collider2D*> OverlapSegment(Vec2 a, Vec2 b, float step,
                                                   int layerMask = LayerMask::Everything);
    static std::vector<Collider2D*> OverlapCircleAll(Vec2 point, float radius,
                                                     int layerMask = LayerMask::Everything);
    static int ActiveColliderCount();
};

class Rigidbody2D : public Component {
  public:
    Vec2 velocity{};
    float gravityScale = 1;
    bool isKinematic = false;
    void FixedUpdate() override;
};

}  // namespace mirlobo
