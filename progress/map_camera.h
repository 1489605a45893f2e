#pragma once
// The camera of the level map: the player drags the map with one finger, it slides on after
// the finger lifts, and the view never leaves a bounding box.
#include <optional>
#include <string>

#include "platform/core/event.h"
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
    Ref<mirlobo::Camera> Camera;  // the map camera (its own object's camera when not set)
    mirlobo::Bounds Bounds;       // the area the camera's view stays inside
    // The note at the end of the map, an interface label showing the language text
    // "GameCompleteMore" (fetched again when the language changes).
    Ref<Text> textMoreLevels;
    // The map point the note is kept over while the map moves (the note is hidden while it is
    // off the screen); unset, the note stays where it is laid out.
    std::optional<Vec2> moreLevelsAt;

    // The view is fitted to the window, whatever its shape, when FitWidth is set: the
    // orthographic size is the least that shows FitWidth world units across and at least
    // MinHalfHeight above and below the centre. A window wider than FitWidth (a landscape
    // one) then sees beyond the map's sides: the width of Bounds grows to the view's, about
    // its centre, so that the map stays in the middle of the window instead of being pinned
    // to one side, and the map draws its land that far.
    float FitWidth = 0;
    float MinHalfHeight = 0;
    // Applies the fit above to the camera and to Bounds (nothing when FitWidth is 0).
    void FitView();

    // Moves the camera to ApplyBounds(position), keeping its depth.
    void SetPosition(Vec2 position);
    // The nearest camera position to position whose view lies inside Bounds (for a box smaller
    // than the view, its top or right edge wins).
    Vec2 ApplyBounds(Vec2 position) const;

    // Glides the camera to the position (bounded) over a few frames of real time; a drag or
    // the wheel stops the glide.
    void GlideTo(Vec2 position);
    bool gliding() const { return glide_.has_value(); }
    static constexpr float kWheelUnits = 1.2f;  // world units the map moves per wheel notch

    bool dragging() const { return touched; }
    Vec2 velocity() const { return deltaV; }

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void LateUpdate() override;

  private:
    // Moves the camera so that the world point under prev comes under cur (the map follows the
    // finger exactly); nothing while the finger is over the interface.
    void MoveCamera(Vec2 prev, Vec2 cur, int fingerId);
    // The note's text in the current language.
    void ShowMoreLevelsText();
    // Keeps the note over its map point; it is shown only while on the screen.
    void PlaceMoreLevelsNote();

    Vec2 _prevPosition;  // last touch position, screen pixels
    Transform* _transform = nullptr;
    Vec2 firstV;  // where the drag began
    Vec2 deltaV;  // last drag step in screen pixels, the slide's velocity after release
    float currentTime = 0;
    bool touched = false;        // a one-finger drag is in progress
    int dragFinger_ = -1;        // the finger of that drag
    std::optional<Vec2> glide_;  // where a glide goes
    Subscription languageSet_;
};

}  // namespace mirlobo
