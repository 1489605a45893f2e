#include "shell/prefabs/match_prefabs.h"

#include <string>

#include "platform/anim/animation.h"
#include "platform/anim/tween.h"
#include "platform/core/time.h"
#include "platform/io/resources.h"
#include "platform/render/sprite_renderer.h"
#include "platform/render/world_text.h"
#include "platform/ui/ui_builder.h"
#include "shell/kit/menu_texts.h"
#include "shell/prefabs/board_prefabs.h"

namespace mirlobo {

namespace {

// The counter's root sits where the piece puts it, to the lower right; its text is moved
// back onto the dial in the middle of the bomb's picture.
GameObject* MakeBombCounter(GameObject* parent) {
    GameObject* go = GameObject::Create("BombCounter", parent);
    GameObject* label = GameObject::Create("Text", go);
    label->transform().localPosition = {-1.5f, 0.8f, -0.01f};
    auto* text = label->AddComponent<WorldText>("");
    // Large on the dial (which takes half the piece), so the count reads at a glance.
    text->fontSize = 0.52f;
    text->bold = true;
    text->color = Color::RGBA8(60, 30, 20);
    text->sortingOrder = board_order::kPiece + 1;
    return go;
}

// A flickering glow on the spark at the end of the bomb's fuse. It is a clip, not particles,
// so that it draws no random numbers.
GameObject* MakeBombWick(GameObject* parent) {
    GameObject* go = GameObject::Create("BombWick", parent);
    GameObject* glow = GameObject::Create("Spark", go);
    // The root is placed at (0.69, 0.85) of the piece at scale 0.2; the spark of the fuse is
    // at (0.45, 0.51) of the piece.
    glow->transform().localPosition = {-1.2f, -1.7f, -0.01f};
    glow->transform().localScale = {6, 6, 1};
    auto* sr = glow->AddComponent<SpriteRenderer>("fx_spark");
    sr->color = Color::RGBA8(255, 200, 80);
    sr->sortingOrder = board_order::kPiece + 1;
    AnimationClip flicker("burn", 0.45f, WrapMode::Loop);
    flicker.SetCurve(ClipChannel::ScaleFactorX,
                     AnimationCurve{{0, 1}, {0.12f, 1.3f}, {0.25f, 0.85f}, {0.45f, 1}});
    flicker.SetCurve(ClipChannel::ScaleFactorY,
                     AnimationCurve{{0, 1}, {0.12f, 1.3f}, {0.25f, 0.85f}, {0.45f, 1}});
    flicker.SetCurve(ClipChannel::Alpha, AnimationCurve{{0, 0.9f}, {0.12f, 1}, {0.3f, 0.6f}, {0.45f, 0.9f}});
    auto* anim = glow->AddComponent<Animation>();
    anim->AddClip(std::move(flicker));
    anim->Play("burn");
    return go;
}

GameObject* MakeIngredientArrow(GameObject* parent) {
    GameObject* go = GameObject::Create("arrow_ingredients", parent);
    GameObject* arrow = GameObject::Create("Arrow", go);
    // Into the lower right corner of the piece.
    arrow->transform().localPosition = {-0.35f, 0.1f, -0.01f};
    arrow->AddComponent<SpriteRenderer>("arrow_ingredient")->sortingOrder = board_order::kPiece + 1;
    return go;
}

}  // namespace

void RegisterMatchPrefabs() {
    Resources::Register(std::string(prefabs::kBombCounter), MakeBombCounter);
    Resources::Register(std::string(prefabs::kBombWick), MakeBombWick);
    Resources::Register(std::string(prefabs::kIngredientArrow), MakeIngredientArrow);
}

void PopMessage::OnEnable() {
    shownAt_ = Time::unscaledTime();
    transform().localScale = {0.5f, 0.5f, 1};
    Tweens::Scale(transform(), 1.f, popTime).SetEase(Ease::OutBack).SetUpdate(true);
}

void PopMessage::Update() {
    if (Time::unscaledTime() - shownAt_ >= showTime) gameObject()->SetActive(false);
}

GameObject* BuildNoMoreMatches(GameObject* parent) {
    Text* text = MakeText(parent, "NoMoreMatches", AnchorPreset::Center, {0, 150}, {1000, 220}, "", 96,
                          Color::RGBA8(255, 244, 200));
    text->bold = true;
    Localize(text, "NoMoreMatches");
    auto* outline = text->gameObject()->AddComponent<Outline>();
    outline->effectColor = Color::RGBA8(90, 40, 110);
    outline->effectDistance = 4;
    GameObject* go = text->gameObject();
    go->SetActive(false);
    go->AddComponent<PopMessage>();
    return go;
}

}  // namespace mirlobo
