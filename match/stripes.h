#pragma once
// The overlay of a striped piece: two arrows that travel back and forth along the stripes
// and a glow marker at the centre (template "Prefabs/StripeEffect").
#include <string>

#include "platform/core/handle.h"
#include "platform/core/object.h"

namespace mirlobo {

class SpriteRenderer;

class StripesWrappEffect : public Component {
  public:
    Ref<GameObject> topArrow;
    Ref<GameObject> bottomArrow;
    std::string bombSelection1;  // template path of the centre marker
    Ref<SpriteRenderer> itemSprite;
    float offset = 0.12f;  // how far each arrow travels

    void Start() override;
};

}  // namespace mirlobo
