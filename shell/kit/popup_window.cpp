/*
 * Keeps one list of shown dialogs per context, and from it decides which dialog the back key
 * belongs to. Showing and hiding the object maintain the list through OnEnable and OnDisable, so a
 * dialog hidden without CloseMenu leaves it too. A key release is claimed by storing the frame
 * number, which expires by itself on the next frame.
 */
#include "shell/kit/popup_window.h"

#include <algorithm>

#include "platform/anim/tween.h"
#include "platform/core/context.h"
#include "platform/core/engine.h"
#include "platform/core/input.h"
#include "platform/core/input_actions.h"
#include "shell/audio/sound_base.h"
#include "shell/kit/app_service.h"
#include "shell/kit/game_manager.h"

namespace mirlobo {

namespace {
struct ShownPopups {
    std::vector<PopupWindow*> list;
    std::vector<const void*> overlays;
    int backKeyFrame = -1;  // the frame whose back-key release a dialog took
};
ShownPopups& State() {
    return Context::Current().Get<ShownPopups>();
}
std::vector<PopupWindow*>& ShownList() {
    return State().list;
}
void Play(std::string_view clip, int variant = 0) {
    if (SoundBase* s = SoundBase::i()) s->PlayClip(clip, variant);
}
}  // namespace

const std::vector<PopupWindow*>& PopupWindow::Shown() {
    return ShownList();
}

PopupWindow* PopupWindow::Topmost() {
    auto& list = ShownList();
    return list.empty() ? nullptr : list.back();
}

void PopupWindow::SetOverlay(const void* owner, bool shown) {
    auto& o = State().overlays;
    // Removing first keeps each owner in the list once, so one call with false is enough however
    // often it was shown.
    o.erase(std::remove(o.begin(), o.end(), owner), o.end());
    if (shown) o.push_back(owner);
}

bool PopupWindow::BackKeyTaken() {
    return State().backKeyFrame == Engine::Get().frame();
}

bool PopupWindow::OverlayShown() {
    return !State().overlays.empty();
}

void PopupWindow::TakeBackKey() {
    State().backKeyFrame = Engine::Get().frame();
}

void PopupWindow::OnEnable() {
    closing_ = false;
    auto& list = ShownList();
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
    list.push_back(this);
    GameManager* gm = GameManager::i();
    // The opening sound also plays where there is no game manager, as its flag can only silence
    // it.
    if (!gm || gm->playOnEnable) Play("swish", 0);
    OnShown();
}

void PopupWindow::OnDisable() {
    auto& list = ShownList();
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
    closing_ = false;
    OnHidden();
}

void PopupWindow::Update() {
    // A closing dialog stays topmost until it is hidden, so a second release during the delay does
    // not reach the dialog beneath.
    if (!InputActions::Released(Action::Back) || Topmost() != this || closing_ || OverlayShown()) return;
    // One release acts once: a dialog that the key opened this frame does not take it too.
    ShownPopups& state = State();
    const int frame = Engine::Get().frame();
    if (state.backKeyFrame == frame) return;
    state.backKeyFrame = frame;
    OnBackKey();
}

void PopupWindow::CloseMenu(std::function<void()> onClosed) {
    closing_ = true;
    SetInterfaceInput(false);
    // The window may be destroyed during the delay; the reference then gives null, and neither the
    // sound nor onClosed follows.
    Ref<PopupWindow> self(this);
    Tweens::DelayedCall(kCloseDelay, [self, onClosed = std::move(onClosed)] {
        // The input comes back even when the window went with its scene meanwhile.
        SetInterfaceInput(true);
        PopupWindow* w = self.get();
        if (!w) return;
        Play("swish", 1);
        w->gameObject()->SetActive(false);
        // Runs after the window has left the list, so a dialog opened from here becomes the
        // topmost.
        if (onClosed) onClosed();
    });
}

void PopupWindow::PlaySoundButton() {
    Play("click");
}

void PopupWindow::ButtonCloseSound() {
    Play("close");
}

}  // namespace mirlobo
