/*
 * Assembles interface objects from a few layered steps. A rectangle is made as a child of its
 * parent and placed by an anchor preset, an image or text is added to that rectangle, and buttons,
 * sliders and scroll lists are put together from those pieces. The functions return a raw pointer
 * to the component the caller is most likely to adjust, and its object is reached through
 * gameObject(). Composite controls wire their inner references, such as fillRect or content,
 * before returning, so the caller gets a connected control.
 */
#include "platform/ui/ui_builder.h"

namespace mirlobo {

namespace {
GameObject* Child(GameObject* parent, std::string name) {
    return GameObject::Create(std::move(name), parent);
}
}  // namespace

Canvas* MakeCanvas(std::string name, int sortingOrder) {
    GameObject* go = GameObject::Create(std::move(name));
    go->AddComponent<RectTransform>();
    Canvas* c = go->AddComponent<Canvas>();
    c->SetSortingOrder(sortingOrder);
    return c;
}

EventSystem* MakeEventSystem(std::string name) {
    return GameObject::Create(std::move(name))->AddComponent<EventSystem>();
}

void Place(RectTransform& rt, AnchorPreset anchor, Vec2 pos, Vec2 size) {
    rt.SetAnchors(anchor);
    rt.sizeDelta = size;
    rt.SetAnchoredPosition(pos);
}

RectTransform* MakeRect(GameObject* parent, std::string name, AnchorPreset anchor, Vec2 pos, Vec2 size) {
    RectTransform* rt = Child(parent, std::move(name))->AddComponent<RectTransform>();
    Place(*rt, anchor, pos, size);
    return rt;
}

Image* MakeImage(GameObject* parent, std::string name, AnchorPreset anchor, Vec2 pos, Vec2 size,
                 std::string sprite, Color color) {
    RectTransform* rt = MakeRect(parent, std::move(name), anchor, pos, size);
    Image* img = rt->gameObject()->AddComponent<Image>();
    img->sprite = std::move(sprite);
    img->color = color;
    return img;
}

Text* MakeText(GameObject* parent, std::string name, AnchorPreset anchor, Vec2 pos, Vec2 size,
               std::string text, float fontSize, Color color, TextAnchor alignment) {
    RectTransform* rt = MakeRect(parent, std::move(name), anchor, pos, size);
    Text* t = rt->gameObject()->AddComponent<Text>();
    t->text = std::move(text);
    t->fontSize = fontSize;
    t->color = color;
    t->alignment = alignment;
    // A text longer than its frame (another language's, a large number) shrinks to fit
    // rather than spilling out of it.
    t->bestFit = true;
    // The lower limit for shrinking follows the requested size: fontSize 72 gives 28.8. When the
    // component's own minimum is larger than that, it is kept.
    t->minFontSize = std::max(t->minFontSize, fontSize * 0.4f);
    return t;
}

Button* MakeButton(GameObject* parent, std::string name, AnchorPreset anchor, Vec2 pos, Vec2 size,
                   std::string sprite, std::function<void()> onClick) {
    Image* img = MakeImage(parent, std::move(name), anchor, pos, size, std::move(sprite));
    Button* b = img->gameObject()->AddComponent<Button>();
    b->targetGraphic = img;
    // An empty function is left out, because calling an empty std::function throws
    // std::bad_function_call.
    if (onClick) b->onClick.Add(std::move(onClick));
    return b;
}

AnimatedButton* MakeAnimatedButton(GameObject* parent, std::string name, AnchorPreset anchor, Vec2 pos,
                                   Vec2 size, std::string sprite, std::function<void()> onClick) {
    Image* img = MakeImage(parent, std::move(name), anchor, pos, size, std::move(sprite));
    AnimatedButton* b = img->gameObject()->AddComponent<AnimatedButton>();
    if (onClick) b->onClick.Add(std::move(onClick));
    return b;
}

Slider* MakeSlider(GameObject* parent, std::string name, AnchorPreset anchor, Vec2 pos, Vec2 size,
                   std::string trackSprite, std::string fillSprite, std::string handleSprite,
                   Vec2 handleSize) {
    Image* track = MakeImage(parent, std::move(name), anchor, pos, size, std::move(trackSprite));
    GameObject* go = track->gameObject();
    RectTransform* fillArea = MakeRect(go, "Fill Area", AnchorPreset::Stretch, {0, 0}, {0, 0});
    Image* fill = MakeImage(fillArea->gameObject(), "Fill", AnchorPreset::Stretch, {0, 0}, {0, 0},
                            std::move(fillSprite));
    // The fill covers part of the track. With its raycast off it does not take presses itself, so
    // they can reach the track, whose object holds the Slider.
    fill->raycastTarget = false;
    Slider* s = go->AddComponent<Slider>();
    s->fillRect = fill->GetComponent<RectTransform>();
    if (!handleSprite.empty()) {
        RectTransform* area = MakeRect(go, "Handle Slide Area", AnchorPreset::Stretch, {0, 0}, {0, 0});
        // The handle stretches vertically, so its height is given as a difference from the track:
        // a 60 high handle on a 20 high track gets a delta of 40, and 20 + 40 is 60 again. This
        // counts on size.y being the track's real height, as it is for a point anchor.
        Image* handle = MakeImage(area->gameObject(), "Handle", AnchorPreset::StretchCenter, {0, 0},
                                  {handleSize.x, handleSize.y - size.y}, std::move(handleSprite));
        // Both horizontal anchors are brought to one point, so handleSize.x is the handle's real
        // width and not an addition to the track's.
        handle->GetComponent<RectTransform>()->anchorMin.x =
            handle->GetComponent<RectTransform>()->anchorMax.x = 0;
        s->handleRect = handle->GetComponent<RectTransform>();
    }
    // Needs fillRect and handleRect set above. Running it here puts fill and handle at the value
    // before the component's Start does so.
    s->UpdateVisuals();
    return s;
}

ScrollRect* MakeScrollList(GameObject* parent, std::string name, AnchorPreset anchor, Vec2 pos, Vec2 size,
                           bool vertical, float contentLength) {
    Image* view = MakeImage(parent, std::move(name), anchor, pos, size, "", Color::clear());
    GameObject* go = view->gameObject();
    go->AddComponent<RectMask>();
    ScrollRect* sr = go->AddComponent<ScrollRect>();
    sr->vertical = vertical;
    sr->horizontal = !vertical;
    // Across the scroll direction the delta is 0, so the content is as wide (or high) as the view;
    // along it the anchors meet and contentLength is the real length. A vertical list of 2000 in a
    // 900 by 1200 view gets a content of 900 by 2000.
    RectTransform* content = vertical ? MakeRect(go, "Content", AnchorPreset::StretchTop, {0, 0},
                                                 {0, contentLength})
                                      : MakeRect(go, "Content", AnchorPreset::StretchLeft, {0, 0},
                                                 {contentLength, 0});
    sr->content = content;
    sr->viewport = view->GetComponent<RectTransform>();
    return sr;
}

}  // namespace mirlobo
