#pragma once
// The camera of the level map: the player drags the map with one finger, it slides on after
// the finger lifts, and the view never leaves a bounding box.
#include <string>

#include "platform/core/handle.h"
#include "platform/core/math.h"
#include "platform/core/object.h"

namespace mirlobo {

class Camera;
class Text;

// An axis-aligned box by its centre and half sizes.
struct Bounds {
    Vec2 center;
    Vec2 extents;
    Vec2 min() const { return center - extents; }
    Vec2 max() const { return center + extents; }
    Vec2 size() const { return extents * 2; }
};

class MapCamera : public Component {
  public:
    static constexpr char kMoreLevelsText[] = "More levels are on their way!";

    Ref<mirlobo::Camera> Camera;  // the map camera (its own object's camera when not set)
    mirlobo::Bounds Bounds;       // the area the camera's view stays inside
    Ref<Text> textMoreLevels;     // the note at the end of the map

    // Moves the camera to ApplyBounds(position), keeping its depth.
    void SetPosition(Vec2 position);
    // The nearest camera position to position whose view lies inside Bounds (for a box smaller
    // than the view, its top or right edge wins).
    Vec2 ApplyBounds(Vec2 position) const;

    bool dragging() const { return touched; }
    Vec2 velocity() const { return deltaV; }

    void Awake() override;
    void Start() override;
    void Update() override;
    void LateUpdate() override;

  private:
    // Moves the camera so that the world point under prev comes under cur (the map follows the
    // finger exactly); nothing while the finger is over the interface.
    void MoveCamera(Vec2 prev, Vec2 cur, int fingerId);

    Vec2 _prevPosition;  // last touch position, screen pixels
    Transform* _transform = nullptr;
    Vec2 firstV;  // where the drag began
    Vec2 deltaV;  // last drag step in screen pixels, the slide's velocity after release
    float currentTime = 0;
    bool touched = false;  // a one-finger drag is in progress
    int dragFinger_ = -1;  // the finger of that drag
};

}  // namespace mirlobo
