/*
 * Draws the chain as separate two-point segments, each a LineRenderer on a child object.
 * SetVertexCount sets how many segments exist and show, and AddPoint then places them. A point
 * whose segment does not exist yet is stored but not drawn, so the count comes first.
 */
#include "match/line.h"

#include "platform/render/line_renderer.h"

namespace mirlobo {

namespace {
constexpr int kLineOrder = 1;  // above the floors, under the pieces
}

void Line::Start() {
    CollectSegments();
}

// Runs from Start or from the first SetVertexCount, whichever is earlier. The flag keeps a second
// pass from listing the same children twice.
void Line::CollectSegments() {
    if (collected_) return;
    collected_ = true;
    for (auto& child : gameObject()->children())
        if (auto* lr = child->GetComponent<LineRenderer>()) lines.push_back(lr);
}

void Line::SetVertexCount(int count) {
    CollectSegments();
    // Drops segments that were destroyed meanwhile; the code below dereferences the remaining ones
    // without a check.
    std::erase_if(lines, [](const Ref<LineRenderer>& l) { return !l; });
    // With 3 segments and a count of 6, this call adds a fourth and shows four. Without any
    // segment there is nothing to copy.
    if (static_cast<int>(lines.size()) < count && !lines.empty()) {
        // A copy of the first segment's looks.
        const LineRenderer& first = *lines.front();
        GameObject* go = GameObject::Create(first.gameObject()->name, gameObject());
        auto* lr = go->AddComponent<LineRenderer>();
        lr->useWorldSpace = first.useWorldSpace;
        lr->startWidth = first.startWidth;
        lr->endWidth = first.endWidth;
        lr->startColor = first.startColor;
        lr->endColor = first.endColor;
        lr->sprite = first.sprite;
        lines.push_back(lr);
    }
    for (size_t k = 0; k < lines.size(); ++k) {
        LineRenderer* lr = lines[k].get();
        const bool shown = static_cast<int>(k) < count;
        lr->gameObject()->SetActive(shown);
        if (shown) {
            lr->sortingLayerName = "Default";
            lr->sortingOrder = kLineOrder;
        }
    }
}

void Line::AddPoint(Vec3 position, int index) {
    if (index < 0 || index >= kPointCount) return;
    points[static_cast<size_t>(index)] = position;
    // Redraws segment index but not the one after it, so moving a point in mid-chain needs the
    // next point added again.
    if (index >= 1 && index < static_cast<int>(lines.size()) && lines[static_cast<size_t>(index)])
        lines[static_cast<size_t>(index)]->SetPositions(
            {points[static_cast<size_t>(index) - 1], points[static_cast<size_t>(index)]});
}

}  // namespace mirlobo
