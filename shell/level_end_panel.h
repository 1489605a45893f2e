#pragma once
// What the player sees when a level ends: "Level complete!" with the stars and the score,
// or "Out of moves" / "Out of time", each with a button to go on. The full win and failed
// menus (continues, shops, the map) replace these later; these keep an ended level from
// looking frozen.
#include "platform/core/object.h"

namespace mirlobo {

class Text;
class Image;

class LevelEndPanel : public Component {
  public:
    bool win = false;
    Text* title = nullptr;
    Text* score = nullptr;
    Image* starImages[3] = {nullptr, nullptr, nullptr};
    Text* buttonText = nullptr;

    void OnEnable() override;
    // After a win: back to the map, where the avatar walks to the level it opened. After a
    // loss: the same level again while a life is left, else the map.
    void Continue();
    // Back to the map without playing again (the failed panel's second button).
    void BackToMap();

    // Builds the panel (hidden) under the interface root.
    static LevelEndPanel* Build(GameObject* canvasRoot, bool win);
};

}  // namespace mirlobo
