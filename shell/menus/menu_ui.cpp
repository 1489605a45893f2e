#include "shell/menus/menu_ui.h"

namespace mirlobo {

DialogFrame MakeDialog(GameObject* canvasRoot, std::string name, Vec2 boxPos, Vec2 boxSize, float shade) {
    RectTransform* root = MakeRect(canvasRoot, std::move(name), AnchorPreset::Stretch, {0, 0}, {0, 0});
    DialogFrame f;
    f.root = root->gameObject();
    // Switched off before anything is added, so a menu's Build can add its component and fill its
    // pointers while the dialog is still hidden.
    f.root->SetActive(false);
    MakeImage(f.root, "Dim", AnchorPreset::Stretch, {0, 0}, {0, 0}, "", Color(0, 0, 0, shade));
    Image* box = MakeImage(f.root, "Box", AnchorPreset::Center, boxPos, boxSize, "ui_panel");
    box->raycastTarget = false;
    f.box = box->gameObject();
    return f;
}

// The font size is the largest one used: best fit may shrink a long text to half of it, for
// example from 52 down to 26.
Text* MakeCaption(GameObject* parent, std::string name, AnchorPreset anchor, Vec2 pos, Vec2 size,
                  std::string text, float fontSize, Color color, bool bold) {
    Text* t = MakeText(parent, std::move(name), anchor, pos, size, std::move(text), fontSize, color);
    t->bold = bold;
    t->bestFit = true;
    t->minFontSize = fontSize / 2;
    return t;
}

// A header stays on one line, so a long one shrinks instead of wrapping. The outline grows with
// the font: size 80 gives a distance of 5.
Text* MakeHeader(GameObject* parent, std::string name, AnchorPreset anchor, Vec2 pos, Vec2 size,
                 std::string text, float fontSize) {
    Text* t = MakeCaption(parent, std::move(name), anchor, pos, size, std::move(text), fontSize);
    t->wrap = false;
    auto* o = t->gameObject()->AddComponent<Outline>();
    o->effectColor = menu_ui::kOutlineDark;
    o->effectDistance = fontSize / 16;
    return t;
}

namespace {
AnimatedButtonDelay* MakeBare(GameObject* parent, std::string name, AnchorPreset anchor, Vec2 pos, Vec2 size,
                              std::string sprite, std::function<void()> onClick, float delay) {
    Image* img = MakeImage(parent, std::move(name), anchor, pos, size, std::move(sprite));
    auto* b = img->gameObject()->AddComponent<AnimatedButtonDelay>();
    b->delay = delay;
    // An empty handler is not added, as calling an empty std::function would throw.
    if (onClick) b->onClick.Add(std::move(onClick));
    return b;
}
}  // namespace

// ButtonCaption finds the caption by the child name "Text", so the name must stay the same in both
// places. The font follows the button's height: 160 gives 64, which best fit may shrink to 32.
AnimatedButtonDelay* MakeDelayButton(GameObject* parent, std::string name, AnchorPreset anchor, Vec2 pos,
                                     Vec2 size, std::string sprite, std::string caption,
                                     std::function<void()> onClick, float delay) {
    AnimatedButtonDelay* b = MakeBare(parent, std::move(name), anchor, pos, size, std::move(sprite),
                                      std::move(onClick), delay);
    // The caption keeps clear of the button's rim and shadow.
    Text* t = MakeCaption(b->gameObject(), "Text", AnchorPreset::Stretch, {0, 8}, {-60, -40},
                          std::move(caption), size.y * 0.4f);
    t->wrap = false;
    return b;
}

// The picture takes 0.6 of the button's side, so a button of 150 gets one of 90. Its child is
// named "Icon", so ButtonCaption returns null for such a button.
AnimatedButtonDelay* MakeIconButton(GameObject* parent, std::string name, AnchorPreset anchor, Vec2 pos,
                                    float size, std::string icon, std::function<void()> onClick,
                                    float delay) {
    AnimatedButtonDelay* b = MakeBare(parent, std::move(name), anchor, pos, {size, size}, "ui_button_round",
                                      std::move(onClick), delay);
    Image* pic = MakeImage(b->gameObject(), "Icon", AnchorPreset::Center, {0, 4}, {size * 0.6f, size * 0.6f},
                           std::move(icon));
    pic->raycastTarget = false;
    pic->preserveAspect = true;
    // Greying the button greys its picture too.
    b->graphics = {b->GetComponent<Graphic>(), pic};
    return b;
}

Text* ButtonCaption(AnimatedButtonDelay* button) {
    if (!button) return nullptr;
    GameObject* t = button->gameObject()->FindChild("Text");
    return t ? t->GetComponent<Text>() : nullptr;
}

}  // namespace mirlobo
