#pragma once
// The privacy notice of the main menu: asked for on every visit, it lets the visit go on at
// once when the player accepted it before, else shows itself and holds the visit until the
// player accepts.
#include <functional>

#include "shell/kit/popup_window.h"

namespace mirlobo {

class Text;

class MenuPrivacyPolicy : public PopupWindow {
  public:
    Text* textPrivacyHeadline = nullptr;
    Text* textPrivacyFree = nullptr;
    Text* textPrivacyData = nullptr;
    Text* textPrivacyTerms = nullptr;  // rich text; a touch opens the policy page
    Text* textPrivacyConfirm = nullptr;
    Text* textButtonAccept = nullptr;

    // Runs callback at once when the notice was accepted before; otherwise keeps it for
    // Accept and shows the notice.
    void Show(std::function<void()> callback);
    void OnShown() override;
    // The privacy policy in the system's browser.
    void OpenPolicyPage();
    // Stores the acceptance (flushed by the next flushing write), closes the notice and runs
    // the kept callback at once.
    void Accept();
    static bool Accepted();
    // A visit is held until the notice is accepted.
    bool waiting() const { return static_cast<bool>(callback_); }

    // Builds the notice (hidden) under the main menu's canvas.
    static MenuPrivacyPolicy* Build(GameObject* canvasRoot);

  private:
    std::function<void()> callback_;
};

}  // namespace mirlobo
