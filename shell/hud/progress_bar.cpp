// The score bar and its star markers; the limit's label and picture.
#include "shell/hud/progress_bar.h"

#include "match/level_manager.h"
#include "platform/ui/graphic.h"
#include "platform/ui/slider.h"

namespace mirlobo {

// The bar enabled last becomes the registered one under both names. Each enabling also empties the
// bar and puts out its lit stars.
void ProgressBar::OnEnable() {
    instance() = this;
    LevelScoreBar::current() = this;
    if (textLevel && LevelManager::i()) textLevel->text = std::to_string(LevelManager::i()->currentLevel);
    ResetBar();
    PrepareStars();
}

// Clears a registration only while it still points here, since a bar enabled later may already
// have taken it over.
void ProgressBar::OnDestroy() {
    if (instance() == this) instance() = nullptr;
    if (LevelScoreBar::current() == this) LevelScoreBar::current() = nullptr;
}

void ProgressBar::ResetBar() {
    if (slider) slider->SetValue(0);
}

void ProgressBar::UpdateDisplay(float x) {
    if (slider) slider->SetValue(x);
}

void ProgressBar::AddValue(float x) {
    if (slider) slider->SetValue(slider->value() + x);
}

bool ProgressBar::IsFull() const {
    return slider && slider->value() >= 1;
}

void ProgressBar::PrepareStars() {
    LevelManager* lm = LevelManager::i();
    if (!lm) return;
    if (lm->star3 > 0) {
        // Bar units per point; the guard above keeps star3 from dividing by zero. Positions count
        // from the bar's centre, hence the half length taken off below: with star3 1000 and star1
        // 500, step is 0.676 and the marker lands at 338 - 338 = 0, the middle. The third marker
        // is not moved, as its threshold is the bar's full length.
        const float step = (100.f / static_cast<float>(lm->star3)) * kLength / 100.f;
        const int thresholds[2] = {lm->star1, lm->star2};
        for (int k = 0; k < 2; ++k) {
            if (!stars[static_cast<size_t>(k)]) continue;
            Transform& t = stars[static_cast<size_t>(k)]->transform();
            t.localPosition = {step * static_cast<float>(thresholds[k]) - kLength / 2, t.localPosition.y, 0};
        }
    }
    // Runs even without thresholds, so no star stays lit from an earlier level.
    for (GameObject* marker : stars)
        if (marker && !marker->children().empty()) marker->children().front()->SetActive(false);
}

void MovesLabel::OnEnable() {
    LevelManager* lm = LevelManager::i();
    if (!lm) return;
    if (auto* t = GetComponent<Text>()) t->text = lm->limitType == LIMIT::TIME ? "TIME" : "MOVES";
}

void MovesTime::OnEnable() {
    StartCoroutine(ShowSprite());
}

Routine MovesTime::ShowSprite() {
    // The limit type is read a frame after enabling, so a type set later in the enabling frame
    // still counts.
    co_await NextFrame();
    LevelManager* lm = LevelManager::i();
    auto* img = GetComponent<Image>();
    if (!lm || !img) co_return;
    const size_t k = lm->limitType == LIMIT::TIME ? 1 : 0;
    if (k < sprites.size()) img->sprite = sprites[k];
}

}  // namespace mirlobo
