/*
 * Tells the player why a level cannot be played: a full-screen panel stays hidden until
 * LevelManager reports a failure, then opens with the error's text.
 */
#include "shell/level_error_panel.h"

#include "match/level_manager.h"
#include "platform/ui/ui_builder.h"

namespace mirlobo {

LevelErrorPanel* LevelErrorPanel::Build(GameObject* canvasRoot) {
    RectTransform* root = MakeRect(canvasRoot, "LevelError", AnchorPreset::Stretch, {0, 0}, {0, 0});
    // The component sits on the root and only the child panel is hidden, so it can listen for
    // failures while nothing shows.
    auto* self = root->gameObject()->AddComponent<LevelErrorPanel>();
    GameObject* panel =
        MakeRect(root->gameObject(), "Panel", AnchorPreset::Stretch, {0, 0}, {0, 0})->gameObject();
    MakeImage(panel, "Dim", AnchorPreset::Stretch, {0, 0}, {0, 0}, "", Color(0, 0, 0, 0.6f));
    Image* box = MakeImage(panel, "Box", AnchorPreset::Center, {0, 0}, {920, 760}, "ui_panel");
    box->raycastTarget = false;  // a picture only; the shade under it takes the touches
    MakeText(box->gameObject(), "Title", AnchorPreset::TopCenter, {0, -70}, {820, 120},
             "This level cannot be played", 58, Color::RGBA8(0x4a, 0x2c, 0x6a))
        ->bold = true;
    self->message = MakeText(box->gameObject(), "Message", AnchorPreset::Center, {0, -20}, {800, 420}, "", 40,
                             Color::RGBA8(0x3a, 0x2c, 0x5a));
    panel->SetActive(false);
    self->panel_ = panel;
    return self;
}

void LevelErrorPanel::OnEnable() {
    failed_ = Subscription(LevelManager::OnLevelFailed(), [this](const LevelError& e) { Show(e); });
}

void LevelErrorPanel::OnDisable() {
    // The handler captures this, so it must not outlive the time the component is enabled.
    failed_.Reset();
}

void LevelErrorPanel::Show(const LevelError& error) {
    // Text first, so the panel never opens with an empty or earlier message.
    if (message) message->text = error.ToString();
    if (panel_) panel_->SetActive(true);
}

}  // namespace mirlobo
