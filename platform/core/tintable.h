#pragma once
// Anything that has a colour with alpha (sprites, interface images, texts): what fades,
// tints and the animator's alpha keys act on.
#include "platform/core/math.h"

namespace mirlobo {

class Tintable {
  public:
    virtual ~Tintable() = default;
    virtual Color GetColor() const = 0;
    virtual void SetColor(Color c) = 0;
};

}  // namespace mirlobo
