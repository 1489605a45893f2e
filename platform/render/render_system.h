#pragma once
// Draws each frame: every drawn renderer sorted by layer, order, depth and creation,
// through the main camera, then the overlays (the interface canvas) in their order.
// Without a device nothing is drawn (headless runs).
#include <functional>

#include "platform/core/engine.h"
#include "platform/render/render_device.h"

namespace mirlobo {

struct RenderStats {
    int drawn = 0;   // renderers drawn
    int culled = 0;  // quads skipped off screen
};

class RenderSystem {
  public:
    static void SetDevice(RenderDevice* device);
    static RenderDevice* device();

    // Registers the render pass with the engine (SystemPhase::Render); returns its id.
    static Engine::SystemId Install(Engine& engine);
    // One frame: BeginFrame, world, overlays, EndFrame. Does nothing without a device.
    static void RenderFrame();

    using OverlayId = int;
    static OverlayId AddOverlay(int order, std::function<void(RenderDevice&)> draw);
    static void RemoveOverlay(OverlayId id);

    static const RenderStats& lastStats();
};

}  // namespace mirlobo
