#include "shell/help/tutorial_scene.h"

#include "boosts/hand_tutorial.h"
#include "boosts/tutorial_manager.h"
#include "platform/core/object.h"
#include "platform/render/sprite_renderer.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"
#include "platform/ui/ui_builder.h"
#include "shell/kit/menu_texts.h"

namespace mirlobo {

namespace {

// The overlay lies over the whole board (pieces, obstacles) and under the chain it shows,
// whose cells and pieces are raised to the manager's orders 4 and 6; the hand is above all.
constexpr int kOverlayOrder = 3;
constexpr int kHandOrder = 8;
constexpr float kOverlayZ = -1;  // nearer than the board: drawn after its pieces of the same order
constexpr float kHandZ = -2;
constexpr float kOverlayAlpha = 0.6f;
// Over the in-level interface, under the praise words and every menu.
constexpr int kCaptionCanvasOrder = 1;

}  // namespace

TutorialManager* BuildTutorial() {
    auto* managerGo = GameObject::Create("TutorialManager");
    managerGo->SetActive(false);
    auto* manager = managerGo->AddComponent<TutorialManager>();
    manager->languageText = [](std::string_view key) { return MenuText(key); };

    GameObject* tutorial = GameObject::Create("Tutorial", managerGo);
    tutorial->SetActive(false);
    manager->tutorial = tutorial;

    GameObject* dim = GameObject::Create("Overlay", tutorial);
    dim->transform().localPosition = {0, 0, kOverlayZ};
    auto* dimSprite = dim->AddComponent<SpriteRenderer>("ui_dim");
    dimSprite->color = Color(0, 0, 0, kOverlayAlpha);
    dimSprite->sortingOrder = kOverlayOrder;
    manager->overlay = dimSprite;

    GameObject* handGo = GameObject::Create("Hand", tutorial);
    handGo->transform().localPosition = {0, 0, kHandZ};
    auto* handSprite = handGo->AddComponent<SpriteRenderer>("tutorial_hand");
    handSprite->sortingOrder = kHandOrder;
    handSprite->color = Color(1, 1, 1, 0);
    auto* hand = handGo->AddComponent<HandTutorial>();
    hand->tutorialManager = manager;
    hand->hand = handSprite;

    Canvas* canvas = MakeCanvas("CanvasTutorial", kCaptionCanvasOrder);
    canvas->gameObject()->transform().SetParent(&tutorial->transform(), false);
    // Placed above the board by the manager while it is shown; shrinks or wraps to fit.
    Text* caption = MakeText(canvas->gameObject(), "TextTutorial", AnchorPreset::BottomCenter, {0, 0},
                             {1000, 140}, "", 58, Color::white());
    caption->bold = true;
    caption->bestFit = true;
    caption->minFontSize = 28;
    auto* outline = caption->gameObject()->AddComponent<Outline>();
    outline->effectColor = Color::RGBA8(70, 30, 90);
    outline->effectDistance = 4;
    manager->textTutorial = caption;

    managerGo->SetActive(true);
    return manager;
}

}  // namespace mirlobo
