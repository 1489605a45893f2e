#pragma once
// The settings panel: a gear button in the corner of the main menu and the map that opens a
// small column of buttons, the music and sound switches, the language, the how-to-play
// pages and the other games. The other-games band is shown and hidden with the column.
//
// In its own namespace: the settings store of the platform is mirlobo::Settings.
#include <string>
#include <vector>

#include "platform/core/object.h"

namespace mirlobo {

class AnimatedButtonDelay;
class Image;
class MenuMoreGames;

namespace shell {

class Settings : public Component {
  public:
    static constexpr float kButtonDelay = 0.3f;  // real seconds from a press to its action

    AnimatedButtonDelay* buttonMusic = nullptr;
    AnimatedButtonDelay* buttonSound = nullptr;
    Image* imageLanguage = nullptr;
    std::vector<std::string> spriteLanguages;  // one picture per language, by language index
    AnimatedButtonDelay* buttonSettings = nullptr;
    GameObject* panel = nullptr;         // the column of buttons
    MenuMoreGames* moreGames = nullptr;  // the band of other games that follows the column

    // The gear shown (true) or hidden; the column is closed either way.
    void Set(bool state);
    // The gear: opens the column when it is closed and closes it when open, then raises the
    // toggle event of the other-games band.
    void Toggle();
    bool panelShown() const;
    void ToggleSound();
    void ToggleMusic();
    // The next language of the table, after the last the first.
    void ToggleLanguage();
    // Closes the column and opens the how-to-play pages.
    void Help();
    // The other-games band shown or hidden while the column stays open.
    void MoreGames();

    // The switches greyed when off, the language button's picture of the current language.
    void Refresh();

    // Builds the gear and its column (hidden) under the app's interface root.
    static Settings* Build(GameObject* parent, MenuMoreGames* moreGames);

  private:
    void ShowPanel(bool shown);
    int language_ = 0;  // the picture's language without a language service
};

// On the column: each time it is shown it unfolds upwards, its height growing from nothing
// over half a second.
class SettingsAnimation : public Component {
  public:
    static constexpr float kSeconds = 0.5f;
    void OnEnable() override;
};

}  // namespace shell
}  // namespace mirlobo
