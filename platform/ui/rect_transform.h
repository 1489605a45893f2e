#pragma once
// The rectangle of an interface object, laid out inside its parent's rectangle.
//
// Units are canvas units (the reference resolution is 1080 x 1920), origin at the
// bottom-left, y up, like screen points. The rectangle is
//   size        = (anchorMax - anchorMin) * parentSize + sizeDelta
//   pivot point = lerp(anchor corner min, anchor corner max, pivot) + anchoredPosition
// The anchored position IS the object's Transform localPosition (x, y): tweens of the local
// position move the rectangle, and setting one sets the other. The Transform's localScale
// (x, y) and localRotation apply around the pivot and to every child.
//
// Transform::position() of an interface object is not a world point: use ScreenPosition()
// (screen pixels, which the camera turns into world points) or CanvasPosition().
//
// An object under a canvas without a RectTransform behaves as one that stretches over
// its parent (anchors 0..1, no size delta, centred pivot).
#include "platform/core/math.h"
#include "platform/core/object.h"

namespace mirlobo {

class Canvas;

// 2D affine map: (x, y) -> (a x + c y + tx, b x + d y + ty).
struct Affine2 {
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

    Vec2 Apply(Vec2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    Vec2 ApplyVector(Vec2 v) const { return {a * v.x + c * v.y, b * v.x + d * v.y}; }
    Affine2 operator*(const Affine2& o) const;                 // this after o
    Affine2 Inverse() const;                                   // identity when singular
    float ScaleX() const { return std::sqrt(a * a + b * b); }  // length of the mapped x axis
    float ScaleY() const { return std::sqrt(c * c + d * d); }
    static Affine2 Translate(Vec2 t) { return {1, 0, 0, 1, t.x, t.y}; }
    static Affine2 Scale(Vec2 s) { return {s.x, 0, 0, s.y, 0, 0}; }
    static Affine2 Rotate(float degrees);
};

// Where an object's rectangle is: `local` is relative to its own pivot (before its scale
// and rotation), `toCanvas` maps that space to canvas units.
struct RectLayout {
    Rect local;
    Affine2 toCanvas;
};

enum class AnchorPreset {
    TopLeft,
    TopCenter,
    TopRight,
    MiddleLeft,
    Center,
    MiddleRight,
    BottomLeft,
    BottomCenter,
    BottomRight,
    StretchTop,
    StretchMiddle,
    StretchBottom,  // full width, one row
    StretchLeft,
    StretchCenter,
    StretchRight,  // full height, one column
    Stretch        // both
};

class RectTransform : public Component {
  public:
    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 sizeDelta{100, 100};

    Vec2 anchoredPosition() const;
    void SetAnchoredPosition(Vec2 p);
    // Sets anchors and pivot to the preset (the pivot goes to the anchored side).
    void SetAnchors(AnchorPreset preset, bool setPivot = true);
    // Edges relative to the anchor corners: offsetMin is the bottom-left corner's offset
    // from anchorMin's point, offsetMax the top-right corner's from anchorMax's.
    Vec2 offsetMin() const;
    Vec2 offsetMax() const;
    void SetOffsets(Vec2 offsetMin, Vec2 offsetMax);
    // Size as laid out now (also for stretched anchors).
    Vec2 size() const;
    void SetSize(Vec2 size);  // changes sizeDelta so that size() becomes this

    // The canvas this object draws on (nearest Canvas up the tree), or null.
    Canvas* canvas() const;
    RectLayout layout() const;
    Rect rect() const { return layout().local; }  // relative to the pivot
    // Corners bottom-left, top-left, top-right, bottom-right, scale and rotation included.
    void GetCanvasCorners(Vec2 out[4]) const;
    void GetScreenCorners(Vec2 out[4]) const;
    // Bounding rectangles of the corners: canvas units / screen pixels (origin bottom-left).
    Rect canvasRect() const;
    Rect screenRect() const;
    // The pivot point in canvas units and in screen pixels.
    Vec2 CanvasPosition() const;
    Vec2 ScreenPosition() const;
    // Moves the object so that its pivot lands on the screen point.
    void SetScreenPosition(Vec2 screenPx);
    // Screen pixels to the pivot-relative space of this rectangle and back.
    Vec2 ScreenToLocal(Vec2 screenPx) const;
    Vec2 LocalToScreen(Vec2 local) const;
    // Whether the screen point lies inside the rectangle, scale and rotation respected.
    bool ContainsScreenPoint(Vec2 screenPx) const;

    // Layout of any object below a canvas (with or without a RectTransform).
    static RectLayout LayoutOf(const GameObject* go);
    // Layout of a child given its parent's layout.
    static RectLayout ChildLayout(const GameObject* child, const RectLayout& parent);
};

// Anchors (min, max) of a preset.
void PresetAnchors(AnchorPreset preset, Vec2& anchorMin, Vec2& anchorMax);

}  // namespace mirlobo
