/*
 * Plays the pop-up message as one tween sequence started on each showing, and switches a reward's
 * picture. The message resets itself first, so the same object can be shown again and again.
 */
#include "shell/kit/popup_text.h"

#include "platform/anim/tween.h"
#include "platform/core/log.h"
#include "platform/ui/graphic.h"
#include "shell/kit/fireworks.h"
#include "shell/kit/menu_texts.h"

namespace mirlobo {

void PopupText::Awake() {
    if (!text) text = GetComponentInChildren<Text>(true);
}

void PopupText::OnEnable() {
    if (!text) return;
    // Undoes the last showing, which may have left the text faded, risen and at full scale.
    text->color = Color::white();
    text->text = MenuText(languageKey);
    transform().localScale = {0, 0, 1};
    transform().localPosition = {0, 0, 0};
    Sequence s = Tweens::NewSequence();
    s.Append(Tweens::Scale(transform(), 1.f, 1.f).SetEase(Ease::OutBack));
    if (!hide) return;
    s.Append(Tweens::BlendableLocalMoveBy(transform(), {0, rise, 0}, 1.f));
    // Starts at second 1, when the pop-up ends, so the fade runs alongside the rise and both end
    // at second 2.
    s.Insert(1.f, Tweens::Fade(*text, 0.f, 1.f));
    Ref<GameObject> self(gameObject());
    s.OnComplete([self] {
        if (self) self->SetActive(false);
    });
}

void RewardIcon::SetIconSprite(int i) {
    if (i < 0 || i >= static_cast<int>(sprites.size())) {
        Log::Warning("reward icon: no picture {} (it has {})", i, sprites.size());
        return;
    }
    if (icon) icon->sprite = sprites[static_cast<size_t>(i)];
}

void RewardIcon::OnFinished() {
    if (fireworks && fireworks->isActiveAndEnabled()) fireworks->Fire();
}

}  // namespace mirlobo
