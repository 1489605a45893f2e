#include "platform/render/renderer.h"

#include <tuple>

namespace mirlobo {

Renderer::Renderer() : serial_(nextSerial_++), index_(all_.size()) {
    all_.push_back(this);
}

Renderer::~Renderer() {
    // Swap-remove keeps unregistering O(1); draw order comes from the serial, not the list.
    all_.back()->index_ = index_;
    all_[index_] = all_.back();
    all_.pop_back();
}

bool Renderer::IsDrawn() const {
    return isActiveAndEnabled();
}

bool DrawsBefore(const DrawKey& a, const DrawKey& b) {
    if (a.layer != b.layer) return a.layer < b.layer;
    if (a.order != b.order) return a.order < b.order;
    if (a.z != b.z) return a.z > b.z;
    return a.serial < b.serial;
}

}  // namespace mirlobo
