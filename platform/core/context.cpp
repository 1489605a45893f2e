#include "platform/core/context.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>

namespace mirlobo {

Context::Context() = default;

Context::~Context() {
    // A slot's destructor may still reach the context (a tween callback, a component's
    // handle): keep it current while the slots go, newest first.
    ContextScope scope(*this);
    while (!order_.empty()) {
        std::unique_ptr<Slot> last = std::move(order_.back());
        order_.pop_back();
        for (auto& p : slots_)
            if (p == last.get()) p = nullptr;
        last.reset();
    }
}

size_t Context::NextSlotIndex() {
    static std::atomic<size_t> next{0};
    return next.fetch_add(1);
}

Context::Slot* Context::Make(size_t index, std::unique_ptr<Slot> slot) {
    if (index >= slots_.size()) slots_.resize(index + 1, nullptr);
    slots_[index] = slot.get();
    order_.push_back(std::move(slot));
    return slots_[index];
}

void Context::NoContext() {
    std::fputs(
        "mirlobo: engine or game state used on a thread with no current Context "
        "(make one and enter it with ContextScope)\n",
        stderr);
    std::abort();
}

}  // namespace mirlobo
