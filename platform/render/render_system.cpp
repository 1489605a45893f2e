/*
 * Produces one frame from the state held by the current context: the renderers are collected,
 * sorted by key and drawn through the main camera, then the overlays are drawn on top. The device
 * must be set before a frame can show anything; overlays can be registered at any time, since they
 * are kept apart from it.
 */
#include "platform/render/render_system.h"

#include <algorithm>
#include <vector>

#include "platform/core/context.h"

#include "platform/render/camera.h"
#include "platform/render/render_context.h"
#include "platform/render/renderer.h"
#include "platform/render/sorting_layers.h"

namespace mirlobo {

namespace {
struct Overlay {
    RenderSystem::OverlayId id;
    int order;
    std::function<void(RenderDevice&)> draw;
};
// The device, overlays and statistics of the current context.
struct RenderState {
    RenderDevice* device = nullptr;
    RenderStats stats;
    std::vector<Overlay> overlays;
    RenderSystem::OverlayId nextOverlay = 1;
};
RenderState& State() {
    return Context::Current().Get<RenderState>();
}
std::vector<Overlay>& Overlays() {
    return State().overlays;
}
}  // namespace

void RenderSystem::SetDevice(RenderDevice* device) {
    // Only the pointer is kept and it is not deleted here, so the device must outlive its use or
    // be replaced with null first.
    State().device = device;
}
RenderDevice* RenderSystem::device() {
    return State().device;
}
const RenderStats& RenderSystem::lastStats() {
    return State().stats;
}

Engine::SystemId RenderSystem::Install(Engine& engine) {
    return engine.AddSystem(SystemPhase::Render, [] { RenderFrame(); });
}

RenderSystem::OverlayId RenderSystem::AddOverlay(int order, std::function<void(RenderDevice&)> draw) {
    auto& o = Overlays();
    const OverlayId id = State().nextOverlay++;
    // Stable by insertion among equal orders.
    auto at = std::upper_bound(o.begin(), o.end(), order,
                               [](int v, const Overlay& e) { return v < e.order; });
    // Inserting in place keeps the list sorted, so drawing needs no sort: a new 5 among 0, 5, 9
    // lands just before the 9.
    o.insert(at, Overlay{id, order, std::move(draw)});
    return id;
}

void RenderSystem::RemoveOverlay(OverlayId id) {
    std::erase_if(Overlays(), [id](const Overlay& e) { return e.id == id; });
}

void RenderSystem::RenderFrame() {
    RenderState& state = State();
    RenderStats& stats_ = state.stats;
    // Reset before the device check, so a run without a device reports zeros and not old counts.
    stats_ = {};
    if (!state.device) return;
    RenderDevice& dev = *state.device;
    Camera* cam = Camera::main();
    // Without a main camera the frame is cleared to black and the overlays are still drawn.
    dev.BeginFrame(cam ? cam->backgroundColor : Color::black());
    if (cam) {
        struct Item {
            DrawKey key;
            Renderer* r;
        };
        std::vector<Item> items;
        items.reserve(Renderer::Enabled().size());
        for (Renderer* r : Renderer::Enabled()) {
            if (!r->IsDrawn()) continue;
            // The key is built once per renderer, which keeps the layer name search out of the
            // sort's comparisons.
            items.push_back({{SortingLayers::IndexOf(r->sortingLayerName), r->sortingOrder,
                              r->transform().position().z, r->serial()},
                             r});
        }
        // std::sort does not keep the order of equal items; the unique serial at the end of the
        // key settles ties.
        std::sort(items.begin(), items.end(),
                  [](const Item& a, const Item& b) { return DrawsBefore(a.key, b.key); });
        RenderContext ctx{dev, *cam, dev.outputWidth(), dev.outputHeight(),
                          cam->PixelsPerUnit(dev.outputHeight())};
        for (const Item& it : items) it.r->Draw(ctx);
        stats_.drawn = static_cast<int>(items.size());
        stats_.culled = ctx.culled;
    }
    // Overlays may add or remove overlays while drawing: walk a copy.
    const auto overlays = Overlays();
    for (const Overlay& o : overlays) {
        // Each overlay starts unclipped, whatever clip the one before it left set.
        dev.SetClipRect(std::nullopt);
        o.draw(dev);
    }
    dev.SetClipRect(std::nullopt);
    dev.EndFrame();
}

}  // namespace mirlobo
