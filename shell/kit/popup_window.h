#pragma once
// The base of every dialog: it opens by being shown (with the opening swish), closes after a
// short real-time delay with the closing swish while every interface touch is held off, and
// closes on the back key when it is the topmost dialog.
#include <functional>
#include <vector>

#include "platform/core/object.h"

namespace mirlobo {

class PopupWindow : public Component {
  public:
    static constexpr float kCloseDelay = 0.25f;  // real seconds from CloseMenu to the window hidden

    // The dialogs shown now, in the order they were shown (the topmost last).
    static const std::vector<PopupWindow*>& Shown();
    static PopupWindow* Topmost();
    // This frame's back-key release was taken by someone else: no dialog acts on it.
    static void TakeBackKey();
    // Screens above every dialog that are not dialogs (an advert card, the store's question)
    // say here while they show: the back key and the dialogs' buttons below are theirs then.
    static void SetOverlay(const void* owner, bool shown);
    static bool OverlayShown();
    // True when something took this frame's back-key release already.
    static bool BackKeyTaken();

    void OnEnable() final;
    void OnDisable() final;
    // Runs back-key releases while this is the topmost dialog.
    void Update() override;

    // What a dialog does when shown, after the base's opening sound; and when hidden.
    virtual void OnShown() {}
    virtual void OnHidden() {}
    // Animation event; dialogs give it meaning.
    virtual void OnFinished() {}
    // Input off, and after kCloseDelay real seconds: the closing swish, the window hidden,
    // input on again, then onClosed. What the caller does after this call runs at once.
    virtual void CloseMenu(std::function<void()> onClosed = {});
    void CloseButton() { CloseMenu(); }
    void PlaySoundButton();
    void ButtonCloseSound();
    // The back key released while this dialog is the topmost one: closes it.
    virtual void OnBackKey() { CloseMenu(); }
    // True from CloseMenu until the window is hidden.
    bool closing() const { return closing_; }

  private:
    bool closing_ = false;
};

}  // namespace mirlobo
