#pragma once
// Ref<T>: a reference to an engine object that becomes empty when the object is
// destroyed. Code that keeps a reference across a wait holds one of these.
#include <memory>

namespace mirlobo {

class Object {
  public:
    Object() : life_(std::make_shared<char>(0)) {}
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    virtual ~Object() = default;
    std::weak_ptr<char> LifeToken() const { return life_; }
    bool IsAlive() const { return life_ != nullptr; }

  protected:
    void EndLife() { life_.reset(); }

  private:
    std::shared_ptr<char> life_;
};

template <class T>
class Ref {
  public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* p) : ptr_(p) {
        if (p) life_ = static_cast<const Object*>(p)->LifeToken();
    }
    template <class U>
    Ref(const Ref<U>& o) : Ref(static_cast<T*>(o.get())) {}

    T* get() const { return ptr_ && !life_.expired() ? ptr_ : nullptr; }
    explicit operator bool() const { return get() != nullptr; }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    bool operator==(const Ref& o) const { return get() == o.get(); }
    bool operator==(const T* p) const { return get() == p; }
    void reset() {
        ptr_ = nullptr;
        life_.reset();
    }

  private:
    T* ptr_ = nullptr;
    std::weak_ptr<char> life_;
};

}  // namespace mirlobo
