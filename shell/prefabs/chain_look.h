#pragma once
// The looks of the chain line while a chain is drawn: the segments take the chain's colour and
// a third of a cell's width over a light rim (so the line shows on both floor shades), every
// joint is rounded by a disc, a short tail runs from the last piece towards the finger, and
// from three pieces on a count of the chain follows the finger, gold once the next piece
// would be a bonus piece.
#include <vector>

#include "platform/core/handle.h"
#include "platform/core/math.h"
#include "platform/core/object.h"

namespace mirlobo {

class LineRenderer;
class Line;
class SpriteRenderer;
class WorldText;

class ChainLook : public Component {
  public:
    static constexpr int kCountFrom = 3;  // the count shows from this chain length on

    // Colour of the line of a chain of pieces of colour index c (grey for an unknown one).
    static Color ChainColor(int colour);
    // The count's colour: gold when the chain's length reaches a bonus position.
    static Color CountColor(bool bonusDue);

    void Awake() override;
    void LateUpdate() override;

    WorldText* countLabel() const { return count_.get(); }
    LineRenderer* tail() const { return tail_.get(); }

  private:
    SpriteRenderer* Disc(std::vector<Ref<SpriteRenderer>>& pool, size_t k, float z, int order);
    LineRenderer* RimSegment(size_t k);
    void HideFrom(size_t used);

    std::vector<Ref<SpriteRenderer>> joints_, rimJoints_;
    std::vector<Ref<LineRenderer>> rims_;
    Ref<LineRenderer> tail_, tailRim_;
    Ref<WorldText> count_;
    Ref<SpriteRenderer> badge_;   // the dark disc under the count
    GameObject* root_ = nullptr;  // the pools' parent
};

}  // namespace mirlobo
