/*
 * Tests a quad's bounding box against the output, so a rotated quad may pass with only its box
 * inside, and touching an edge counts as visible.
 */
#include "platform/render/render_context.h"

#include <algorithm>

namespace mirlobo {

bool RenderContext::Visible(const Quad& q) {
    float x0 = q[0].x, x1 = q[0].x, y0 = q[0].y, y1 = q[0].y;
    for (const Vec2& p : q) {
        x0 = std::min(x0, p.x);
        x1 = std::max(x1, p.x);
        y0 = std::min(y0, p.y);
        y1 = std::max(y1, p.y);
    }
    if (x1 < 0 || y1 < 0 || x0 > width || y0 > height) {
        ++culled;
        return false;
    }
    return true;
}

}  // namespace mirlobo
