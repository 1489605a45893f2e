#pragma once
// Static multicast notification. Listeners are called in the order they were added;
// raising with no listener does nothing; a listener removed while the event is being
// raised is not called afterwards, and one added meanwhile waits for the next raise.
#include <algorithm>
#include <cstdint>
#include <functional>
#include <vector>

namespace mirlobo {

using ListenerId = uint64_t;

template <class... Args>
class Event {
  public:
    using Fn = std::function<void(Args...)>;

    ListenerId Add(Fn fn) {
        const ListenerId id = ++next_;
        listeners_.push_back({id, std::move(fn)});
        return id;
    }
    void Remove(ListenerId id) {
        for (auto& l : listeners_)
            if (l.id == id) l.fn = nullptr;
        if (depth_ == 0) Compact();
    }
    void Clear() {
        for (auto& l : listeners_) l.fn = nullptr;
        if (depth_ == 0) Compact();
    }
    int Count() const {
        return static_cast<int>(
            std::count_if(listeners_.begin(), listeners_.end(), [](auto& l) { return l.fn != nullptr; }));
    }
    void Invoke(Args... args) {
        ++depth_;
        const size_t n = listeners_.size();
        for (size_t i = 0; i < n; ++i) {
            if (!listeners_[i].fn) continue;
            Fn fn = listeners_[i].fn;  // copy: the listener may remove itself
            fn(args...);
        }
        if (--depth_ == 0) Compact();
    }
    void operator()(Args... args) { Invoke(args...); }

  private:
    struct Listener {
        ListenerId id;
        Fn fn;
    };
    void Compact() {
        std::erase_if(listeners_, [](const Listener& l) { return l.fn == nullptr; });
    }
    std::vector<Listener> listeners_;
    ListenerId next_ = 0;
    int depth_ = 0;
};

// Keeps one subscription and removes it when it goes out of scope or is reset;
// components hold these and reset them in OnDisable.
class Subscription {
  public:
    Subscription() = default;
    template <class... A>
    Subscription(Event<A...>& e, typename Event<A...>::Fn fn) {
        ListenerId id = e.Add(std::move(fn));
        remove_ = [&e, id] { e.Remove(id); };
    }
    Subscription(Subscription&& o) noexcept : remove_(std::move(o.remove_)) { o.remove_ = nullptr; }
    Subscription& operator=(Subscription&& o) noexcept {
        if (this != &o) {
            Reset();
            remove_ = std::move(o.remove_);
            o.remove_ = nullptr;
        }
        return *this;
    }
    ~Subscription() { Reset(); }
    void Reset() {
        if (remove_) remove_();
        remove_ = nullptr;
    }
    bool active() const { return remove_ != nullptr; }

  private:
    std::function<void()> remove_;
};

}  // namespace mirlobo
