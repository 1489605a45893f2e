#pragma once
// Building interface trees in code. Each Make* creates a child object of parent with a
// RectTransform placed by an anchor preset: `pos` is the anchored position and `size`
// the size for a point anchor, or the size delta (added to the parent's size) along a
// stretched axis, so {0, 0} fills the parent there.
//
//   Canvas* canvas = MakeCanvas("Canvas");
//   Image* panel = MakeImage(canvas->gameObject(), "Panel", AnchorPreset::Center, {0, 0}, {900, 1200},
//   "panel"); MakeText(panel->gameObject(), "Title", AnchorPreset::TopCenter, {0, -40}, {800, 120},
//   "Settings", 72); MakeButton(panel->gameObject(), "Close", AnchorPreset::TopRight, {-20, -20}, {120, 120},
//   "btn_close",
//              [] { ... });
#include <functional>
#include <string>

#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/event_system.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/scroll_rect.h"
#include "platform/ui/slider.h"

namespace mirlobo {

// A root object with a Canvas (and its RectTransform).
Canvas* MakeCanvas(std::string name = "Canvas", int sortingOrder = 0);
// A root object with an EventSystem.
EventSystem* MakeEventSystem(std::string name = "EventSystem");

RectTransform* MakeRect(GameObject* parent, std::string name, AnchorPreset anchor, Vec2 pos, Vec2 size);
// Places an existing rectangle by a preset (same rules as the Make* functions).
void Place(RectTransform& rt, AnchorPreset anchor, Vec2 pos, Vec2 size);

Image* MakeImage(GameObject* parent, std::string name, AnchorPreset anchor, Vec2 pos, Vec2 size,
                 std::string sprite = "", Color color = Color::white());
Text* MakeText(GameObject* parent, std::string name, AnchorPreset anchor, Vec2 pos, Vec2 size,
               std::string text, float fontSize = 40, Color color = Color::white(),
               TextAnchor alignment = TextAnchor::MiddleCenter);
// An image that is a Button; onClick is added when given.
Button* MakeButton(GameObject* parent, std::string name, AnchorPreset anchor, Vec2 pos, Vec2 size,
                   std::string sprite, std::function<void()> onClick = {});
AnimatedButton* MakeAnimatedButton(GameObject* parent, std::string name, AnchorPreset anchor, Vec2 pos,
                                   Vec2 size, std::string sprite, std::function<void()> onClick = {});
// Track image with a "Fill Area/Fill" image and a "Handle Slide Area/Handle" image (no
// handle when handleSprite is empty), value range 0..1.
Slider* MakeSlider(GameObject* parent, std::string name, AnchorPreset anchor, Vec2 pos, Vec2 size,
                   std::string trackSprite, std::string fillSprite, std::string handleSprite = "",
                   Vec2 handleSize = {60, 60});
// A viewport (transparent raycast image, RectMask) with a "Content" child anchored at
// the top (vertical) or left (horizontal) edge; add rows under scrollRect->content.
ScrollRect* MakeScrollList(GameObject* parent, std::string name, AnchorPreset anchor, Vec2 pos, Vec2 size,
                           bool vertical, float contentLength);

}  // namespace mirlobo
