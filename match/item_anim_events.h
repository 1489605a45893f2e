#pragma once
// The explosion effect of a destroyed piece (template "Prefabs/Effects/ItemExpl"). Its
// animation ends by reporting to the piece it explodes for.
#include <string>

#include "platform/core/handle.h"
#include "platform/core/object.h"

namespace mirlobo {

class Item;

class ItemAnimEvents : public Component {
  public:
    Ref<Item> item;         // the piece being destroyed
    std::string particals;  // template path of the particle burst

    void Awake() override;  // hooks the animation event
    void SetAnimationDestroyingFinished();
};

// The sprite-sheet frame of the particle burst for a piece colour.
int ParticleFrameForColor(int color);

}  // namespace mirlobo
