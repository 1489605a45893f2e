/*
 * Keeps two lists of renderers per context, all and enabled, and each renderer remembers its place
 * in both so it can leave without a search. The last entry fills the gap, so list order carries no
 * meaning and DrawsBefore decides what is drawn first.
 */
#include "platform/render/renderer.h"

#include <tuple>

#include "platform/core/context.h"

namespace mirlobo {

Renderer::Registry& Renderer::registry() {
    return Context::Current().Get<Registry>();
}

Renderer::Renderer() : serial_(registry().nextSerial++), index_(registry().all.size()) {
    registry().all.push_back(this);
}

Renderer::~Renderer() {
    // Swap-remove keeps unregistering O(1); draw order comes from the serial, not the list.
    Unlist();
    auto& all_ = registry().all;
    all_.back()->index_ = index_;
    all_[index_] = all_.back();
    all_.pop_back();
}

void Renderer::OnEnable() {
    if (enabledIndex_ != kNotListed) return;
    auto& enabled = registry().enabled;
    enabledIndex_ = enabled.size();
    enabled.push_back(this);
}

void Renderer::OnDisable() {
    Unlist();
}

void Renderer::Unlist() {
    if (enabledIndex_ == kNotListed) return;
    auto& enabled = registry().enabled;
    // The moved entry must learn its new place before the pop. enabledIndex_ is reset last because
    // the lines above still use it.
    enabled.back()->enabledIndex_ = enabledIndex_;
    enabled[enabledIndex_] = enabled.back();
    enabled.pop_back();
    enabledIndex_ = kNotListed;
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
