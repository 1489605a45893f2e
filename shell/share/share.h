#pragma once
// Sharing the game. Share is the service that survives scene loads; ButtonShare the share
// button (the player's progress in the text, the game's picture attached); Screenshot a
// share of what the window shows.
//
// The desktop has no share sheet. A share puts its text on the clipboard, writes the picture
// and the text (share.txt) into the "shares" folder of the data folder, and opens that
// folder with the desktop's opener. Without a data folder only the clipboard gets the text.
#include <filesystem>
#include <string>

#include "platform/core/object.h"
#include "platform/core/routine.h"
#include "platform/services/desktop.h"

namespace mirlobo {

inline constexpr char kSharePicture[] = "mirlobo.jpg";
inline constexpr char kSharesFolder[] = "shares";
inline constexpr char kShareTextFile[] = "share.txt";

// A share text of the language table in the current language.
std::string ShareText(std::string_view key);

class Share : public Component {
  public:
    static Share*& instance();

    // Registers as instance and survives scene loads; a second copy removes only itself.
    void Awake() override;
    void OnDestroy() override;

    // Copies the picture of the streaming assets to the data folder and shares it.
    void ShareStreamingAssetImage(const std::string& subject, const std::string& message,
                                  const std::string& filename);
    void ShareImage(const std::string& subject, const std::string& message, const std::filesystem::path& path,
                    const std::string& type = {});
    // Saves the picture as JPEG under name in the data folder and shares it.
    void ShareTexture(const std::string& subject, const std::string& message, const WindowPicture& picture,
                      const std::string& name);
    // The window's picture into "screenshot.png" of the data folder; and its share.
    void CaptureScreenshot();
    void ShareScreenShot(const std::string& subject, const std::string& message);
    // The text alone: on the desktop, the clipboard.
    static void ShareText(const std::string& subject, const std::string& message);

    // Shares started in this run.
    int shares() const { return shares_; }

  private:
    int shares_ = 0;
};

// The share service of the run, made once before the first scene.
Share* CreateShare();
// The map's share button (named "Share"), under parent.
GameObject* BuildShareButton(GameObject* parent);

class ButtonShare : public Component {
  public:
    static constexpr float kDelay = 0.5f;  // real seconds from the press to the share

    // The button: interface input off, the press sound, the share after kDelay.
    void Share();
    void DelayedShare();
    // Levels in a row from level 1 that have stars.
    static int GetLastLevel();
    // The share's message for the player's progress.
    static std::string Message();

    void OnDisable() override;

  private:
    Routine DelayedShareCR();
    bool waiting_ = false;
};

class Screenshot : public Component {
  public:
    static constexpr char kFolder[] = "GameOverScreenShot";
    static constexpr char kFile[] = "DiedScreenShot.png";

    void TakeScreenShotAndShare();

  private:
    Routine CaptureCR();
    Routine ShareCR(std::filesystem::path path);
};

}  // namespace mirlobo
