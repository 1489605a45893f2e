#pragma once
// What a renderer needs while drawing: the device, the camera mapping and the output size.
#include "platform/render/camera.h"
#include "platform/render/render_device.h"

namespace mirlobo {

struct RenderContext {
    RenderDevice& device;
    const Camera& camera;
    int width = 0, height = 0;  // output pixels
    float pixelsPerUnit = 1;
    int culled = 0;  // quads skipped because they were off screen

    Vec2 ToOutput(Vec3 world) const { return camera.WorldToOutput(world, width, height); }
    // False when the quad lies wholly outside the output (counted as culled).
    bool Visible(const Quad& q);
};

}  // namespace mirlobo
