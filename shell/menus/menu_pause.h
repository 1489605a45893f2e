#pragma once
// The pause menu of the board screen (game time stops while it is open): resume, restart
// or quit the level, each of the last two after a confirmation, and the music and sound
// switches. And the confirmation dialog itself.
#include <functional>
#include <string>

#include "shell/kit/popup_window.h"

namespace mirlobo {

class AnimatedButtonDelay;
class Text;

class MenuConfirm : public PopupWindow {
  public:
    Text* textHeader = nullptr;
    Text* textTitle = nullptr;
    Text* text = nullptr;
    Text* textConfirmYes = nullptr;
    Text* textConfirmNo = nullptr;
    std::function<void()> onConfirm;

    // Shows the dialog asking msg; onConfirm runs when the player says yes.
    void Show(const std::string& msg, std::function<void()> confirm);
    // Closes the dialog and runs the stored action at once.
    void Confirm();

    static MenuConfirm* Build(GameObject* canvasRoot);
};

class MenuPause : public PopupWindow {
  public:
    Text* textGamePaused = nullptr;
    Text* textResume = nullptr;
    Text* textRestart = nullptr;
    Text* textQuit = nullptr;
    AnimatedButtonDelay* buttonMusic = nullptr;
    AnimatedButtonDelay* buttonSound = nullptr;
    MenuConfirm* menuConfirm = nullptr;

    // Greys the switches that are off, fills the texts and pauses a game in play.
    void OnShown() override;
    // Closes the menu and plays on.
    void Resume();
    // Each asks first; yes closes this menu and plays the level again (the life shop without
    // a life) or leaves it for the map, at normal game speed again.
    void Restart();
    void Quit();
    void ToggleSound();
    void ToggleMusic();
    // The back key resumes a paused game and does nothing otherwise.
    void OnBackKey() override;

    static bool MusicOn();
    static bool SoundOn();

    static MenuPause* Build(GameObject* canvasRoot);

  private:
    void Regrey();
    int shownFrame_ = -1;
};

// The handler of the game scene's buttons: the pause button, and the social buttons, which
// hide themselves while the board controller's FacebookEnable is off.
class GUIEvents : public Component {
  public:
    // Shows the pause menu, only while the level is being played.
    static void Pause();
    // On an object named "FaceBook", "Share" or "FaceBookLogout": hidden while the social
    // switch is off.
    void Update() override;
    // The social network's operations: there is no social network; they do nothing.
    void FaceBookLogin() {}
    void FaceBookLogout() {}
    void FaceBookLoginWithPublishPerm() {}
    void Share() {}
    void ApiRequest() {}
    void ApiPost() {}
};

}  // namespace mirlobo
