#pragma once
// The chain line: straight segments between the pieces of the chain. Segment k runs from
// point k - 1 to point k; segment 0 is the template the others are copied from.
#include <vector>

#include "platform/core/handle.h"
#include "platform/core/math.h"
#include "platform/core/object.h"

namespace mirlobo {

class LineRenderer;

class Line : public Component {
  public:
    static constexpr int kPointCount = 200;

    std::vector<Ref<LineRenderer>> lines;  // segments, one per child element
    std::vector<Vec3> points = std::vector<Vec3>(kPointCount);

    void Start() override;
    // Shows the first count segments (making at most one new one per call) and hides the rest.
    void SetVertexCount(int count);
    // Stores point index; from index 1 on segment index is drawn from the previous point.
    void AddPoint(Vec3 position, int index);

  private:
    void CollectSegments();
    bool collected_ = false;
};

}  // namespace mirlobo
