#pragma once
// Base of everything the world camera draws: sorting layer and order, and a creation
// serial that keeps the draw order stable. Every live renderer is listed so the render
// system finds them without walking the object tree.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/object.h"

namespace mirlobo {

class Camera;
struct RenderContext;

class Renderer : public Component {
  public:
    Renderer();
    ~Renderer() override;

    std::string sortingLayerName = "Default";
    int sortingOrder = 0;

    uint64_t serial() const { return serial_; }
    // Whether the render system draws it: enabled on an active object and alive.
    bool IsDrawn() const;
    // Draws through the context's device and camera.
    virtual void Draw(RenderContext& ctx) = 0;

    static const std::vector<Renderer*>& All() { return registry().all; }
    // The renderers enabled on an active object (those the frame may draw): kept as they
    // are enabled and disabled, so a frame does not look at the inactive ones (hidden menus,
    // pooled effects, a map's locked stars).
    static const std::vector<Renderer*>& Enabled() { return registry().enabled; }

    void OnEnable() final;
    void OnDisable() final;

  private:
    void Unlist();
    uint64_t serial_;
    size_t index_;
    size_t enabledIndex_ = kNotListed;
    static constexpr size_t kNotListed = static_cast<size_t>(-1);
    // Every renderer of the current context, the enabled ones and the serial of the next one.
    struct Registry {
        std::vector<Renderer*> all;
        std::vector<Renderer*> enabled;
        uint64_t nextSerial = 0;
    };
    static Registry& registry();
};

// Sort key: layer, then order in layer, then depth (larger z is farther and drawn first),
// then creation order.
struct DrawKey {
    int layer = 0;
    int order = 0;
    float z = 0;
    uint64_t serial = 0;
};
bool DrawsBefore(const DrawKey& a, const DrawKey& b);

}  // namespace mirlobo
