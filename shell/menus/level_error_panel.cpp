#include "shell/menus/level_error_panel.h"

#include "match/level_manager.h"
#include "platform/ui/ui_builder.h"
#include "progress/init_script.h"
#include "shell/kit/menu_texts.h"

namespace mirlobo {

namespace {
// The panel picture is 900 x 1100 with its purple band from 15 to 170 px and its cream
// field from 196 px down; the box below is drawn 920 x 920, so the band covers canvas
// units 13 to 142 from the box's top, and the button sits below the message. Texts anchored at the top are
// placed by their top edge.
constexpr float kBoxWidth = 920, kBoxHeight = 920;
constexpr float kBandTop = kBoxHeight * 15.f / 1100.f;
constexpr float kBandHeight = kBoxHeight * 155.f / 1100.f;
}  // namespace

LevelErrorPanel* LevelErrorPanel::Build(GameObject* canvasRoot) {
    RectTransform* root = MakeRect(canvasRoot, "LevelError", AnchorPreset::Stretch, {0, 0}, {0, 0});
    auto* self = root->gameObject()->AddComponent<LevelErrorPanel>();
    GameObject* panel =
        MakeRect(root->gameObject(), "Panel", AnchorPreset::Stretch, {0, 0}, {0, 0})->gameObject();
    MakeImage(panel, "Dim", AnchorPreset::Stretch, {0, 0}, {0, 0}, "", Color(0, 0, 0, 0.45f));
    Image* box = MakeImage(panel, "Box", AnchorPreset::Center, {0, 0}, {kBoxWidth, kBoxHeight}, "ui_panel");
    box->raycastTarget = false;  // a picture only; the shade under it takes the touches
    // The title is one line, light on the purple band, and shrinks rather than wraps.
    self->title = MakeText(box->gameObject(), "Title", AnchorPreset::TopCenter, {0, -kBandTop - 14},
                           {kBoxWidth - 150, kBandHeight - 28}, "", 52, Color::white());
    Localize(self->title, "LevelErrorTitle");
    self->title->bold = true;
    self->title->wrap = false;
    self->title->bestFit = true;
    self->title->minFontSize = 24;
    auto* outline = self->title->gameObject()->AddComponent<Outline>();
    outline->effectColor = Color::RGBA8(0x4a, 0x2c, 0x6a);
    outline->effectDistance = 3;
    // Below the band: the file, then the line and the problem. Paths and messages are shown
    // as they are (no markup), and long ones wrap and shrink to stay inside the box.
    self->file = MakeText(box->gameObject(), "File", AnchorPreset::TopCenter, {0, -190},
                          {kBoxWidth - 160, 180}, "", 40, Color::RGBA8(0x4a, 0x2c, 0x6a));
    self->file->bold = true;
    self->file->richText = false;
    self->file->bestFit = true;
    self->file->minFontSize = 20;
    self->message = MakeText(box->gameObject(), "Message", AnchorPreset::TopCenter, {0, -400},
                             {kBoxWidth - 160, 280}, "", 40, Color::RGBA8(0x3a, 0x2c, 0x5a));
    self->message->richText = false;
    self->message->bestFit = true;
    self->message->minFontSize = 20;
    Button* back = MakeButton(box->gameObject(), "Map", AnchorPreset::BottomCenter, {0, 70}, {460, 150},
                              "ui_button_green", [self] { self->BackToMap(); });
    Localize(MakeText(back->gameObject(), "Text", AnchorPreset::Stretch, {0, 8}, {0, 0}, "", 48),
             "LevelErrorBack")
        ->bold = true;
    panel->SetActive(false);
    self->panel_ = panel;
    self->popup_ = panel->AddComponent<LevelErrorPopup>();
    self->popup_->owner = self;
    return self;
}

void LevelErrorPanel::OnEnable() {
    failed_ = Subscription(LevelManager::OnLevelFailed(), [this](const LevelError& e) { Show(e); });
}

void LevelErrorPanel::OnDisable() {
    failed_.Reset();
}

void LevelErrorPanel::Show(const LevelError& error) {
    if (file) file->text = error.resource;
    if (message)
        message->text = error.line > 0 ? LocalizedFormat("LevelErrorLine", error.line) + ": " + error.message
                                       : UpperFirst(error.message) + ".";
    // The level's counters belong to a level being played; none is. The map the level was
    // chosen on shows behind the dialog.
    if (LevelManager* lm = LevelManager::i()) {
        lm->EnableMap(true);
        if (lm->scene().Level) lm->scene().Level->SetActive(false);
    }
    // The life the attempt took is given back now rather than when the dialog closes: the
    // map's lives and their clock, shown behind the dialog, then read what they will read
    // once it is closed (the level was never played). A frame has not run since the life
    // was spent, so the clock of the next life never started.
    // A test play took none.
    const LevelManager* lm = LevelManager::i();
    if (InitScript* init = InitScript::Instance(); init && !(lm && lm->testPlaying())) init->AddLife(1);
    if (panel_) panel_->SetActive(true);
}

void LevelErrorPopup::OnBackKey() {
    if (owner) owner->BackToMap();
}

void LevelErrorPanel::BackToMap() {
    if (!panel_ || !panel_->activeSelf() || (popup_ && popup_->closing())) return;  // one press, one close
    if (popup_)
        popup_->CloseMenu();
    else
        panel_->SetActive(false);
    if (LevelManager* lm = LevelManager::i()) lm->SetGameStatus(GameState::Map);
}

std::string LevelErrorPanel::UpperFirst(std::string s) {
    if (!s.empty() && s[0] >= 'a' && s[0] <= 'z') s[0] = static_cast<char>(s[0] - 'a' + 'A');
    return s;
}

}  // namespace mirlobo
