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
    // Next level after a win (when there is one, else the same level again), the same
    // level again after a loss.
    void Continue();

    // Builds the panel (hidden) under the interface root.
    static LevelEndPanel* Build(GameObject* canvasRoot, bool win);
};

}  // namespace mirlobo
