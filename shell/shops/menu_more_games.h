#pragma once
// The panel of the studio's other games, shown and hidden with the settings panel: a touch on
// a game opens its page in the app store.
#include <string>
#include <vector>

#include "platform/core/event.h"
#include "platform/core/object.h"

namespace mirlobo {

class Image;
class Text;

// Raised by the settings panel each time it is shown or hidden.
Event<>& SettingsOnToggle();

class MenuMoreGames : public Component {
  public:
    struct Game {
        std::string packageName;
        std::string sprite;
    };

    Text* textHeader = nullptr;
    std::vector<Image*> imagesGames;
    std::vector<Game> games;

    // Follows the settings panel from now to the panel's end, shown or hidden (called when
    // the panel is made: it may be made inside an interface that is not shown yet).
    void Follow();
    void OnDestroy() override;
    void Toggle();
    void OnLanguageChange();
    // The store page of game i.
    void SelectGame(int i);

    // Builds the panel (hidden) under the app's interface root.
    static MenuMoreGames* Build(GameObject* parent);

  private:
    Subscription toggle_;
    Subscription languageSet_;
};

}  // namespace mirlobo
