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

  private:
    uint64_t serial_;
    size_t index_;
    // Every renderer of the current context and the serial of the next one.
    struct Registry {
        std::vector<Renderer*> all;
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
