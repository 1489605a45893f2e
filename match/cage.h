#pragma once
// The hit points shown on a cage. Sits on the cage layer object, whose parent is the cell;
// once per frame the text shows the cell's cageHPPreview.
#include "platform/core/handle.h"
#include "platform/core/object.h"

namespace mirlobo {

class Square;
class WorldText;

class Cage : public Component {
  public:
    Ref<WorldText> HP;   // the number
    Ref<Square> square;  // the cell

    void Awake() override;
    void Update() override;
};

}  // namespace mirlobo
