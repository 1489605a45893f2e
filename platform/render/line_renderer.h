#pragma once
// A line through points, with width from start to end, colour from start to end and
// mitred joins; optionally textured with a picture stretched along each segment.
#include <string>
#include <vector>

#include "platform/core/tintable.h"
#include "platform/render/render_device.h"
#include "platform/render/renderer.h"

namespace mirlobo {

class LineRenderer : public Renderer, public Tintable {
  public:
    std::vector<Vec3> positions;
    bool useWorldSpace = true;  // else positions are local to the object
    bool loop = false;
    float startWidth = 0.1f, endWidth = 0.1f;  // world units
    Color startColor = Color::white(), endColor = Color::white();
    std::string sprite;  // optional picture

    void SetPositions(std::vector<Vec3> p) { positions = std::move(p); }
    int positionCount() const { return static_cast<int>(positions.size()); }
    void SetWidth(float w) { startWidth = endWidth = w; }
    void SetColors(Color c) { startColor = endColor = c; }

    Color GetColor() const override { return startColor; }
    void SetColor(Color c) override { startColor = endColor = c; }

    std::vector<Vec3> WorldPositions() const;
    void Draw(RenderContext& ctx) override;
};

// Mitred outline of a polyline of varying width: for each point its left and right edge
// points. Used by LineRenderer and RenderDevice::DrawPolyline.
struct LineEdge {
    Vec2 left, right;
};
std::vector<LineEdge> BuildLineEdges(const std::vector<Vec2>& pts, const std::vector<float>& widths,
                                     bool closed);

}  // namespace mirlobo
