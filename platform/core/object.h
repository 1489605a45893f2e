#pragma once
// Scene objects: GameObject with its Transform and Components.
// Objects are owned by their parent (or by the engine for root objects); destruction is
// deferred to the end of the frame. Components get the lifecycle calls Awake, OnEnable,
// Start, Update, FixedUpdate, LateUpdate, OnDisable, OnDestroy and the application calls.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

#include "platform/core/handle.h"
#include "platform/core/math.h"
#include "platform/core/routine.h"

namespace mirlobo {

class GameObject;
class Component;
class Engine;

namespace detail {
// dynamic_cast<T*>(c), remembered per most-derived type of c (see below).
template <class T>
T* ComponentCast(Component* c);
}  // namespace detail

class Transform {
  public:
    explicit Transform(GameObject* go) : go_(go) {}

    GameObject* gameObject() const { return go_; }
    Transform* parent() const;
    Transform* root();
    int childCount() const;
    Transform* GetChild(int i) const;
    Transform* Find(std::string_view path) const;  // "A/B/C" below this object
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsLastSibling();
    void SetAsFirstSibling();
    // Reparents; with worldPositionStays the world position, rotation and scale are kept.
    void SetParent(Transform* newParent, bool worldPositionStays = true);
    bool IsChildOf(const Transform* other) const;

    Vec3 localPosition{};
    float localRotation = 0;  // degrees about the view axis, counter-clockwise
    Vec3 localScale{1, 1, 1};

    Vec3 position() const;
    void SetPosition(Vec3 world);
    float rotation() const;  // world rotation in degrees
    void SetRotation(float worldDegrees);
    Vec3 lossyScale() const;
    Vec3 TransformPoint(Vec3 local) const;
    Vec3 InverseTransformPoint(Vec3 world) const;
    void Translate(Vec3 delta) { SetPosition(position() + delta); }

  private:
    GameObject* go_;
};

class GameObject final : public Object {
  public:
    // Creates an object under parent (or a root object of the current scene when null).
    static GameObject* Create(std::string name = "GameObject", GameObject* parent = nullptr);
    // Finds an active object by name among every scene object (slow; for set-up code).
    static GameObject* Find(std::string_view name);
    ~GameObject() override;

    std::string name;
    std::string tag;
    int layer = 0;

    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }

    void SetActive(bool active);
    bool activeSelf() const { return activeSelf_; }
    // Kept up to date by SetActive and SetParent, so the frame loop can ask it cheaply.
    bool activeInHierarchy() const { return activeInHierarchy_; }
    bool destroyed() const { return destroyed_; }

    template <class T, class... A>
    T* AddComponent(A&&... args) {
        auto c = std::make_unique<T>(std::forward<A>(args)...);
        T* raw = c.get();
        Attach(std::move(c));
        return raw;
    }
    template <class T>
    T* GetComponent() const {
        for (auto& c : components_)
            if (auto* t = detail::ComponentCast<T>(c.get()); t && !IsDying(c.get())) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (auto& c : components_)
            if (auto* t = detail::ComponentCast<T>(c.get()); t && !IsDying(c.get())) out.push_back(t);
        return out;
    }
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy()) return nullptr;
        if (auto* t = GetComponent<T>()) return t;
        for (auto& ch : children_)
            if (auto* t = ch->GetComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        CollectInChildren<T>(out, includeInactive);
        return out;
    }
    // Call f(T*) on what GetComponents / GetComponentsInChildren would list, in that order,
    // without building the list (for per-frame code).
    template <class T, class F>
    void ForEachComponent(F&& f) const {
        for (auto& c : components_)
            if (auto* t = detail::ComponentCast<T>(c.get()); t && !IsDying(c.get())) f(t);
    }
    template <class T, class F>
    void ForEachComponentInChildren(F&& f, bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy()) return;
        ForEachComponent<T>(f);
        for (auto& ch : children_) ch->ForEachComponentInChildren<T>(f, includeInactive);
    }
    template <class T>
    T* GetComponentInParent() const {
        for (const GameObject* g = this; g; g = g->parent_)
            if (auto* t = g->GetComponent<T>()) return t;
        return nullptr;
    }
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
    const std::vector<std::unique_ptr<GameObject>>& children() const { return children_; }
    GameObject* parent() const { return parent_; }
    // Child object by path below this one ("Banner/Targets/TargetCheck1"), or null.
    GameObject* FindChild(std::string_view path) const;

    // Survives scene loads (only root objects can; a child's root is marked instead).
    void DontDestroyOnLoad();
    bool persistent() const { return persistent_; }

  private:
    friend class Transform;
    friend class Engine;
    friend class Component;
    explicit GameObject(std::string name);
    void Attach(std::unique_ptr<Component> c);
    static bool IsDying(const Component* c);
    template <class T>
    void CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
        if (!includeInactive && !activeInHierarchy()) return;
        for (auto* t : GetComponents<T>()) out.push_back(t);
        for (auto& ch : children_) ch->CollectInChildren<T>(out, includeInactive);
    }
    void PropagateActivation(bool becameActive);
    // Recomputes activeInHierarchy_ here and below after activeSelf_ or the parent changed.
    void RefreshActiveInHierarchy();

    Transform transform_{this};
    GameObject* parent_ = nullptr;
    std::vector<std::unique_ptr<GameObject>> children_;
    std::vector<std::unique_ptr<Component>> components_;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = true;  // activeSelf_ of this object and all its ancestors
    bool destroyed_ = false;         // destruction requested and done at the end of the frame
    bool persistent_ = false;
};

// Destroys an object (with its children) or a component at the end of this frame,
// or after `delay` seconds of game time.
void Destroy(GameObject* go, float delay = 0);
void Destroy(Component* c, float delay = 0);
inline void Destroy(Ref<GameObject> go, float delay = 0) {
    if (go) Destroy(go.get(), delay);
}

class Component : public Object {
  public:
    Component() = default;
    ~Component() override;

    GameObject* gameObject() const { return go_; }
    Transform& transform() const;
    bool enabled() const { return enabled_; }
    void SetEnabled(bool e);
    bool isActiveAndEnabled() const { return enabled_ && !dying_ && go_ && go_->activeInHierarchy(); }

    template <class T>
    T* GetComponent() const {
        return go_->GetComponent<T>();
    }
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        return go_->GetComponentInChildren<T>(includeInactive);
    }

    // Starts a routine owned by this component; it runs at once until its first wait and
    // is stopped when the component or its object is destroyed or the object deactivated.
    RoutineId StartCoroutine(Routine r);
    // Calls fn(this) once in every later fixed step, stopped like a routine (see
    // RoutineScheduler::StartFixedStep).
    RoutineId StartFixedStep(FixedStepFn fn);
    void StopCoroutine(RoutineId id);
    void StopAllCoroutines();
    bool IsRunning(RoutineId id) const;

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    // A component that does not override these is called once and then skipped by the
    // frame loop (overrides must not call these base versions).
    // Once one component of a type has run a base version, the frame loop leaves that call out
    // for every component of the type made afterwards.
    virtual void Update();
    virtual void FixedUpdate();
    virtual void LateUpdate();
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnApplicationPause(bool) {}
    virtual void OnApplicationFocus(bool) {}
    virtual void OnApplicationQuit() {}

    // Start has run.
    bool started() const { return started_; }

  private:
    friend class GameObject;
    friend class Engine;
    // The calls (kNo* bits) whose base version a component of c's own type has run.
    enum : unsigned { kNoUpdate = 1, kNoFixedUpdate = 2, kNoLateUpdate = 4 };
    static unsigned BaseCallsOfType(const Component* c);
    void NoteBaseCall(unsigned call) const;
    GameObject* go_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool enabledCalled_ = false;  // OnEnable has run and OnDisable not yet
    bool dying_ = false;
    // A routine was started for this component: one that never started any (most of them)
    // is not looked for among the running routines when it is deactivated or destroyed.
    bool routinesStarted_ = false;
    bool noUpdate_ = false, noFixedUpdate_ = false, noLateUpdate_ = false;
    int registryIndex_ = -1;
    // Positions in the engine's phase lists (-1: not in that list).
    int fixedIndex_ = -1, updateIndex_ = -1, lateIndex_ = -1;
};

namespace detail {
// A cross-cast (to an interface such as Tintable) walks the class hierarchy and compares
// type names. Where T lies inside an object depends only on the object's most-derived
// type, so the offset (or "not a T") is found once per type and reused. The table is
// probed linearly from the type's place, so two types that meet at one place each keep
// their own entry (a table of one entry per place made such a pair cast on every call, and
// where the types land changes with every build).
template <class T>
T* ComponentCast(Component* c) {
    constexpr std::ptrdiff_t kNotT = PTRDIFF_MIN;
    constexpr std::size_t kPlaces = 256;  // the hash below keeps the top 8 bits
    struct Entry {
        const std::type_info* type = nullptr;
        std::ptrdiff_t offset = 0;
    };
    static thread_local Entry known[kPlaces];
    const std::type_info* type = &typeid(*c);
    // The start of the whole object, looked up only when it is needed (most casts answer "not a T").
    auto whole = [c] { return static_cast<char*>(dynamic_cast<void*>(c)); };
    // Type records lie close together: a multiplicative hash spreads them over the table.
    constexpr std::uint64_t kSpread = 0x9E3779B97F4A7C15ull;  // 2^64 divided by the golden ratio
    std::size_t at = static_cast<std::size_t>((reinterpret_cast<std::uintptr_t>(type) * kSpread) >> 56);
    for (std::size_t probe = 0; probe < kPlaces; ++probe, at = (at + 1) % kPlaces) {
        Entry& e = known[at];
        if (e.type == type) return e.offset == kNotT ? nullptr : reinterpret_cast<T*>(whole() + e.offset);
        if (e.type) continue;
        T* t = dynamic_cast<T*>(c);
        e = {type, t ? reinterpret_cast<char*>(t) - whole() : kNotT};
        return t;
    }
    return dynamic_cast<T*>(c);  // more types than places: not remembered
}
}  // namespace detail

}  // namespace mirlobo
