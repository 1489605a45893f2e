#pragma once
// The picture behind the board and the map: one per group of 20 levels, covering the view
// of the camera it hangs under.
#include <string>
#include <vector>

#include "platform/core/object.h"

namespace mirlobo {

class SpriteRenderer;

class Background : public Component {
  public:
    std::vector<std::string> pictures;  // map_bg_0 ... one per group of 20 levels

    void OnEnable() override;
    void LateUpdate() override;
    // Picture index of a level: levels 1-20 use 0, 21-40 use 1 ... (clamped to the last).
    static int PictureIndex(int level, int count);

  private:
    SpriteRenderer* image_ = nullptr;
};

}  // namespace mirlobo
