#pragma once
// Templates and scene objects of timed bombs, ingredients and hints:
//
//   "Prefabs/BombCounter"        a bomb's move counter (its first child holds the text)
//   "Prefabs/BombWick"           the burning wick of a bomb
//   "Prefabs/arrow_ingredients"  the arrow on an ingredient that points to the bottom
#include <string_view>

#include "match/prefab_paths.h"
#include "platform/core/object.h"

namespace mirlobo {

// Registers the templates above (again replaces them).
void RegisterMatchPrefabs();

// A message that pops in whenever it is shown and hides itself after `showTime` seconds of
// real time.
class PopMessage : public Component {
  public:
    float showTime = 1.6f;
    float popTime = 0.3f;

    void OnEnable() override;
    void Update() override;

  private:
    float shownAt_ = 0;
};

// The "No more moves!" message of a stuck board, hidden, under the in-level interface.
GameObject* BuildNoMoreMatches(GameObject* parent);

}  // namespace mirlobo
