/*
 * Draws lines as strips of quads, one per segment. BuildLineEdges gives each point a left and a
 * right edge point, and neighbouring quads share them, so joints close without gaps. DrawPolyline
 * takes output points and one width, while LineRenderer::Draw first projects world points and
 * blends width and colour by distance along the line.
 */
#include "platform/render/line_renderer.h"

#include <cmath>

#include "platform/render/render_context.h"

namespace mirlobo {

namespace {
Vec2 Perp(Vec2 d) {
    return {-d.y, d.x};
}
}  // namespace

// Returns one edge per point in the same order, or nothing for fewer than two points. widths needs
// an entry for each point.
std::vector<LineEdge> BuildLineEdges(const std::vector<Vec2>& pts, const std::vector<float>& widths,
                                     bool closed) {
    const size_t n = pts.size();
    std::vector<LineEdge> out;
    if (n < 2) return out;
    out.reserve(n);
    for (size_t i = 0; i < n; ++i) {
        const bool hasPrev = i > 0 || closed, hasNext = i + 1 < n || closed;
        // Adding n before subtracting 1 keeps the unsigned index from wrapping at i = 0. On an
        // open line the wrapped neighbour is read but not used.
        const Vec2 prev = pts[(i + n - 1) % n], next = pts[(i + 1) % n];
        Vec2 dIn = hasPrev ? (pts[i] - prev).normalized() : Vec2{};
        Vec2 dOut = hasNext ? (next - pts[i]).normalized() : Vec2{};
        // The end of an open line has a direction on one side only; borrowing it for the other
        // side cuts the end square.
        if (dIn == Vec2{}) dIn = dOut;
        if (dOut == Vec2{}) dOut = dIn;
        const Vec2 nIn = Perp(dIn), nOut = Perp(dOut);
        Vec2 miter = (nIn + nOut).normalized();
        if (miter == Vec2{}) miter = nOut;  // a full turn back: square end
        // Mitre length 1/cos(half angle), limited so sharp turns do not spike.
        const float cosHalf = miter.x * nOut.x + miter.y * nOut.y;
        // A right-angle turn has cosHalf of about 0.707, so the factor is 1.414 and a width of 10
        // puts each edge 7.07 from the point. Turns sharper than 120 degrees reach the limit of 2.
        const float len = std::min(2.f, cosHalf > 1e-3f ? 1.f / cosHalf : 2.f);
        const Vec2 off = miter * (widths[i] * 0.5f * len);
        out.push_back({pts[i] + off, pts[i] - off});
    }
    return out;
}

void RenderDevice::DrawPolyline(std::span<const Vec2> points, float widthPx, Color color, bool closed) {
    std::vector<Vec2> pts(points.begin(), points.end());
    const auto edges = BuildLineEdges(pts, std::vector<float>(pts.size(), widthPx), closed);
    // A closed line has one more segment, back to the start. The check for empty edges stops the
    // unsigned size - 1 from wrapping.
    const size_t segs = closed ? edges.size() : edges.size() ? edges.size() - 1 : 0;
    for (size_t i = 0; i < segs; ++i) {
        const LineEdge& a = edges[i];
        const LineEdge& b = edges[(i + 1) % edges.size()];
        DrawSolidQuad({a.left, b.left, b.right, a.right}, color);
    }
}

std::vector<Vec3> LineRenderer::WorldPositions() const {
    if (useWorldSpace) return positions;
    std::vector<Vec3> out;
    out.reserve(positions.size());
    for (const Vec3& p : positions) out.push_back(transform().TransformPoint(p));
    return out;
}

void LineRenderer::Draw(RenderContext& ctx) {
    if (positions.size() < 2) return;
    const auto world = WorldPositions();
    const size_t n = world.size();
    // Arc length along the line gives each point its share of width and colour.
    std::vector<float> along(n, 0);
    for (size_t i = 1; i < n; ++i) along[i] = along[i - 1] + Vec3::Distance(world[i], world[i - 1]);
    // When all points coincide the total would be 0; using 1 avoids the division by zero and gives
    // every point startWidth.
    const float total = along.back() > 0 ? along.back() : 1;
    const float scale = useWorldSpace ? 1.f : std::fabs(transform().lossyScale().x);
    std::vector<Vec2> pts(n);
    std::vector<float> widths(n);
    for (size_t i = 0; i < n; ++i) {
        pts[i] = ctx.ToOutput(world[i]);
        widths[i] = Mathf::Lerp(startWidth, endWidth, along[i] / total) * scale * ctx.pixelsPerUnit;
    }
    const auto edges = BuildLineEdges(pts, widths, loop);
    const size_t segs = loop ? n : n - 1;
    PictureTexture tex;
    if (!sprite.empty()) {
        // The picture is requested at the line's widest pixel width, at least 1, so narrower parts
        // scale it down.
        const float w = std::max(startWidth, endWidth) * scale * ctx.pixelsPerUnit;
        tex = ctx.device.Picture(sprite, std::max(1, static_cast<int>(std::ceil(w))),
                                 std::max(1, static_cast<int>(std::ceil(w))));
    }
    for (size_t i = 0; i < segs; ++i) {
        const size_t j = (i + 1) % n;
        const LineEdge& a = edges[i];
        const LineEdge& b = edges[j];
        const Quad q{a.left, b.left, b.right, a.right};
        if (!ctx.Visible(q)) continue;
        // Each quad has one colour, taken at the middle of its segment: lengths 3 and 1 give t =
        // 0.375 and 0.875. The closing segment of a loop is not part of total, so it uses total
        // for both ends and gets endColor.
        const float t = (along[i] + (j ? along[j] : total)) * 0.5f / total;
        const Color c = Color::Lerp(startColor, endColor, t);
        if (tex.id)
            ctx.device.DrawTexturedQuad(tex.id, q, {}, c);
        else
            ctx.device.DrawSolidQuad(q, c);
    }
}

}  // namespace mirlobo
