#pragma once
// The root of an interface tree. A canvas covers the whole screen; its size in canvas
// units follows from the screen size and the scale mode, so the 1080 x 1920 reference
// area always stays visible:
//   Expand (default): scale = min(screenW / 1080, screenH / 1920); the canvas is the
//     screen divided by that scale, so it is 1080 wide or 1920 tall (the other side
//     longer) and centre-anchored content sits in the middle of the screen.
//   MatchWidthOrHeight: scale blends the width and height ratios (0 = width, 1 = height)
//     in log space; parts of the reference area may fall outside the screen.
// Canvas units map to screen pixels (origin bottom-left, y up) by the scale alone.
//
// An enabled canvas draws its tree through a render overlay of its sorting order: in
// child order (later siblings on top), skipping inactive objects and disabled graphics.
// A canvas under another canvas is part of that canvas's tree and draws nothing itself.
#include <vector>

#include "platform/core/object.h"
#include "platform/render/render_device.h"
#include "platform/render/render_system.h"
#include "platform/ui/rect_transform.h"

namespace mirlobo {

enum class CanvasScaleMode { Expand, MatchWidthOrHeight };
enum class RenderMode { ScreenSpaceOverlay };

class Canvas : public Component {
  public:
    static constexpr Vec2 kReferenceResolution{1080, 1920};

    RenderMode renderMode = RenderMode::ScreenSpaceOverlay;
    CanvasScaleMode scaleMode = CanvasScaleMode::Expand;
    Vec2 referenceResolution = kReferenceResolution;
    float matchWidthOrHeight = 0.5f;

    ~Canvas() override;

    int sortingOrder() const { return sortingOrder_; }
    void SetSortingOrder(int order);  // higher draws later (on top) and is hit first

    // Screen pixels per canvas unit, and the canvas size in canvas units.
    float scaleFactor() const;
    Vec2 size() const;
    Vec2 CanvasToScreen(Vec2 canvasPoint) const { return canvasPoint * scaleFactor(); }
    Vec2 ScreenToCanvas(Vec2 screenPx) const;
    bool isRootCanvas() const;

    // Topmost raycast target of this canvas under the screen point, or null.
    GameObject* Raycast(Vec2 screenPx) const;
    void Draw(RenderDevice& device) const;

    // Enabled root canvases, bottom first (the order they are drawn).
    static std::vector<Canvas*> DrawOrder();

    void OnEnable() override;
    void OnDisable() override;

  private:
    int sortingOrder_ = 0;
    RenderSystem::OverlayId overlay_ = 0;
    long serial_ = 0;  // order of enabling among equal sorting orders
};

// Alpha, interaction and hit testing of a whole subtree.
class CanvasGroup : public Component {
  public:
    float alpha = 1;
    bool interactable = true;
    bool blocksRaycasts = true;
    bool ignoreParentGroups = false;  // the groups above this one no longer apply
};

// Clips the drawing and the hit testing of its children to its rectangle (the screen
// bounding box of the rectangle when it is rotated).
class RectMask : public Component {};

// Effective alpha of the canvas groups above and on the object.
float GroupAlpha(const GameObject* go);
// False when a canvas group above or on the object is not interactable.
bool GroupsInteractable(const GameObject* go);
// Topmost raycast target under the screen point among every enabled canvas, or null.
GameObject* RaycastUI(Vec2 screenPx);

}  // namespace mirlobo
