/*
 * Keeps the tree of game objects, computes world transforms from it and tells components when they
 * become active or inactive. A parent's child list or, for a root, the engine's root list owns an
 * object, and the order of that list is the sibling order. World values are not cached but worked
 * out along the parent chain at each call. A change of parent or active flag first refreshes the
 * stored activeInHierarchy flags of the subtree and then sends Awake, OnEnable or OnDisable, so
 * callbacks see consistent flags. Destruction and routines are handed to the engine.
 */
#include "platform/core/object.h"

#include <algorithm>
#include <cmath>
#include <typeinfo>
#include <unordered_map>

#include "platform/core/engine.h"
#include "platform/core/log.h"

namespace mirlobo {

namespace {
struct Affine {
    // x' = a x + c y + tx ; y' = b x + d y + ty ; z' = zs z + tz
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0, zs = 1, tz = 0;
    Vec3 Apply(Vec3 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty, zs * p.z + tz}; }
    // The result applies local first and this second, so a parent's matrix goes on the left.
    Affine Then(const Affine& local) const {  // this * local
        Affine r;
        r.a = a * local.a + c * local.b;
        r.b = b * local.a + d * local.b;
        r.c = a * local.c + c * local.d;
        r.d = b * local.c + d * local.d;
        r.tx = a * local.tx + c * local.ty + tx;
        r.ty = b * local.tx + d * local.ty + ty;
        r.zs = zs * local.zs;
        r.tz = zs * local.tz + tz;
        return r;
    }
    // A matrix flattened by a zero scale has no inverse; the point is then returned unchanged
    // instead of as infinities.
    Vec3 Inverse(Vec3 p) const {
        const float det = a * d - b * c;
        if (std::fabs(det) < 1e-12f || zs == 0) return p;
        const float x = p.x - tx, y = p.y - ty;
        return {(d * x - c * y) / det, (-b * x + a * y) / det, (p.z - tz) / zs};
    }
};
// Scales, then turns, then moves. With scale (2, 1), a turn of 90 degrees and position (5, 0), the
// point (1, 0) becomes (2, 0), then (0, 2), then (5, 2).
Affine LocalMatrix(const Transform& t) {
    const float r = t.localRotation * Mathf::Deg2Rad;
    // Most objects are not turned: cos(±0) is 1 and sin(±0) is ±0 exactly.
    const float cs = r == 0 ? 1.f : std::cos(r), sn = r == 0 ? r : std::sin(r);
    Affine m;
    m.a = cs * t.localScale.x;
    m.b = sn * t.localScale.x;
    m.c = -sn * t.localScale.y;
    m.d = cs * t.localScale.y;
    m.tx = t.localPosition.x;
    m.ty = t.localPosition.y;
    m.zs = t.localScale.z;
    m.tz = t.localPosition.z;
    return m;
}
Affine WorldMatrix(const Transform& t) {
    Affine m = LocalMatrix(t);
    for (Transform* p = t.parent(); p; p = p->parent()) m = LocalMatrix(*p).Then(m);
    return m;
}
// The list that owns go. Siblings are reordered and parents changed by editing it directly, hence
// the const_cast on the read-only children().
std::vector<std::unique_ptr<GameObject>>& SiblingList(GameObject* go) {
    if (go->parent()) return const_cast<std::vector<std::unique_ptr<GameObject>>&>(go->parent()->children());
    return Engine::Get().rootList();
}
}  // namespace

// ---- Transform ----

Transform* Transform::parent() const {
    return go_->parent_ ? &go_->parent_->transform_ : nullptr;
}
Transform* Transform::root() {
    Transform* t = this;
    while (t->parent()) t = t->parent();
    return t;
}
int Transform::childCount() const {
    return static_cast<int>(go_->children_.size());
}
Transform* Transform::GetChild(int i) const {
    if (i < 0 || i >= childCount()) return nullptr;
    return &go_->children_[i]->transform_;
}
Transform* Transform::Find(std::string_view path) const {
    GameObject* g = go_->FindChild(path);
    return g ? &g->transform_ : nullptr;
}
int Transform::GetSiblingIndex() const {
    auto& list = SiblingList(go_);
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i].get() == go_) return static_cast<int>(i);
    return -1;
}
// index is the place the object ends up in: in A B C D, moving A to 2 takes it out, leaving B C D,
// and gives B C A D. Values outside the list are clamped.
void Transform::SetSiblingIndex(int index) {
    auto& list = SiblingList(go_);
    const int cur = GetSiblingIndex();
    if (cur < 0) return;
    index = std::clamp(index, 0, static_cast<int>(list.size()) - 1);
    // The pointer is moved out before the erase, which would otherwise delete the object.
    auto p = std::move(list[cur]);
    list.erase(list.begin() + cur);
    list.insert(list.begin() + index, std::move(p));
}
void Transform::SetAsLastSibling() {
    SetSiblingIndex(static_cast<int>(SiblingList(go_).size()) - 1);
}
void Transform::SetAsFirstSibling() {
    SetSiblingIndex(0);
}
// An object counts as its own child here; SetParent relies on that to refuse an object as its own
// parent.
bool Transform::IsChildOf(const Transform* other) const {
    for (const Transform* t = this; t; t = t->parent())
        if (t == other) return true;
    return false;
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
    if (newParent == parent()) return;
    if (newParent && newParent->IsChildOf(this)) {
        Log::Error("cannot make '{}' a child of its own descendant", go_->name);
        return;
    }
    // Read before the object is unlinked, since these values follow the old parent chain.
    const Vec3 wpos = position();
    const float wrot = rotation();
    const Vec3 wscale = lossyScale();
    const bool wasActive = go_->activeInHierarchy();

    auto& from = SiblingList(go_);
    std::unique_ptr<GameObject> self;
    for (auto it = from.begin(); it != from.end(); ++it)
        if (it->get() == go_) {
            self = std::move(*it);
            from.erase(it);
            break;
        }
    if (!self) return;
    go_->parent_ = newParent ? newParent->go_ : nullptr;
    // Just the flags change here; the callbacks wait until the object is in its new list and its
    // transform is final.
    go_->RefreshActiveInHierarchy();
    if (newParent) {
        newParent->go_->children_.push_back(std::move(self));
    } else {
        Engine::Get().rootList().push_back(std::move(self));
    }
    if (worldPositionStays) {
        SetPosition(wpos);
        SetRotation(wrot);
        Vec3 ps = newParent ? newParent->lossyScale() : Vec3::one();
        // World scale 2 under a parent of scale 4 gives 0.5. An axis on which the parent's scale
        // is 0 cannot be divided and takes the world scale.
        localScale = {ps.x != 0 ? wscale.x / ps.x : wscale.x, ps.y != 0 ? wscale.y / ps.y : wscale.y,
                      ps.z != 0 ? wscale.z / ps.z : wscale.z};
    }
    const bool nowActive = go_->activeInHierarchy();
    if (wasActive != nowActive) go_->PropagateActivation(nowActive);
}

Vec3 Transform::position() const {
    // The world matrix's translation is the local position carried through each parent's
    // matrix in turn: the same sums as the whole product, without the object's own turn and
    // scale (most moving objects, the spinning ones among them, ask only for this). Applying
    // the whole matrix to the origin adds a product of zero to each coordinate, which can
    // turn a -0 into +0: the depth adds its own (the depth scales are multiplied along
    // anyway), and an x or y that comes out -0 is worked out the whole way, so that the
    // result stays the same bit for bit.
    Vec3 p = localPosition;
    float zs = localScale.z;
    for (const Transform* t = parent(); t; t = t->parent()) {
        const Affine m = LocalMatrix(*t);
        p = m.Apply(p);
        zs = m.zs * zs;
    }
    if ((p.x == 0 && std::signbit(p.x)) || (p.y == 0 && std::signbit(p.y)))
        return WorldMatrix(*this).Apply({0, 0, 0});
    p.z = zs * 0.f + p.z;
    return p;
}
void Transform::SetPosition(Vec3 world) {
    localPosition = parent() ? WorldMatrix(*parent()).Inverse(world) : world;
}
// Angles are added without wrapping: 270 under 180 gives 450.
float Transform::rotation() const {
    float r = localRotation;
    for (Transform* p = parent(); p; p = p->parent()) r += p->localRotation;
    return r;
}
void Transform::SetRotation(float worldDegrees) {
    localRotation = worldDegrees - (parent() ? parent()->rotation() : 0.f);
}
Vec3 Transform::lossyScale() const {
    Vec3 s = localScale;
    for (Transform* p = parent(); p; p = p->parent())
        s = {s.x * p->localScale.x, s.y * p->localScale.y, s.z * p->localScale.z};
    return s;
}
Vec3 Transform::TransformPoint(Vec3 local) const {
    if (local == Vec3{0, 0, 0}) return position();  // the same answer, cheaper
    return WorldMatrix(*this).Apply(local);
}
Vec3 Transform::InverseTransformPoint(Vec3 world) const {
    return WorldMatrix(*this).Inverse(world);
}

// ---- GameObject ----

GameObject::GameObject(std::string n) : name(std::move(n)) {}
GameObject::~GameObject() = default;

// The returned pointer does not own the object; the parent or the engine's root list does. Under
// an inactive parent the object starts inactive in the hierarchy, so components attached to it get
// no Awake yet.
GameObject* GameObject::Create(std::string name, GameObject* parent) {
    std::unique_ptr<GameObject> go(new GameObject(std::move(name)));
    GameObject* raw = go.get();
    if (parent) {
        raw->parent_ = parent;
        raw->layer = parent->layer;
        raw->activeInHierarchy_ = parent->activeInHierarchy_;
        parent->children_.push_back(std::move(go));
    } else {
        Engine::Get().rootList().push_back(std::move(go));
    }
    return raw;
}

namespace {
// Depth first in sibling order, an object before its children. An inactive or destroyed object
// hides its whole subtree.
GameObject* FindByName(const std::vector<std::unique_ptr<GameObject>>& list, std::string_view name) {
    for (auto& g : list) {
        if (g->destroyed() || !g->activeSelf()) continue;
        if (g->name == name) return g.get();
        if (auto* f = FindByName(g->children(), name)) return f;
    }
    return nullptr;
}
}  // namespace

GameObject* GameObject::Find(std::string_view name) {
    return FindByName(Engine::Get().roots(), name);
}

// Matches one part of the path among the direct children per pass and takes the first hit without
// going back: with two children named a, a/b fails if just the second has b. Inactive objects are
// found too, unlike in Find. An empty path gives the object itself.
GameObject* GameObject::FindChild(std::string_view path) const {
    const GameObject* cur = this;
    while (!path.empty()) {
        const size_t slash = path.find('/');
        const std::string_view part = path.substr(0, slash);
        const GameObject* next = nullptr;
        for (auto& ch : cur->children_)
            if (ch->name == part && !ch->destroyed_) {
                next = ch.get();
                break;
            }
        if (!next) return nullptr;
        cur = next;
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return const_cast<GameObject*>(cur);
}

void GameObject::RefreshActiveInHierarchy() {
    const bool now = activeSelf_ && (!parent_ || parent_->activeInHierarchy_);
    if (now == activeInHierarchy_) return;  // then nothing below changes either
    activeInHierarchy_ = now;
    if (now)
        if (Engine* e = Engine::Instance()) e->NoteActivation();
    for (auto& ch : children_) ch->RefreshActiveInHierarchy();
}

// Under an inactive parent just activeSelf_ changes, and no callback runs until the parent becomes
// active.
void GameObject::SetActive(bool active) {
    if (activeSelf_ == active) return;
    const bool was = activeInHierarchy();
    activeSelf_ = active;
    RefreshActiveInHierarchy();
    const bool now = activeInHierarchy();
    if (was != now) PropagateActivation(now);
}

void GameObject::PropagateActivation(bool becameActive) {
    // Components may add or remove components while being called: walk by index.
    for (size_t i = 0; i < components_.size(); ++i) {
        Component* c = components_[i].get();
        if (c->dying_) continue;
        if (becameActive) {
            // activeInHierarchy is asked again before each call, as an earlier callback may have
            // switched the object off. The flags are set before the calls so that a nested
            // activation does not repeat them.
            if (activeInHierarchy() && !c->awoken_) {
                c->awoken_ = true;
                c->Awake();
            }
            if (activeInHierarchy() && c->enabled_ && !c->enabledCalled_ && !c->dying_) {
                c->enabledCalled_ = true;
                c->OnEnable();
            }
        } else {
            // OnDisable is sent just to components whose OnEnable was called, which keeps the two
            // paired.
            if (c->enabledCalled_) {
                c->enabledCalled_ = false;
                c->OnDisable();
            }
            // Outside the test above, as a disabled component may still have routines running:
            // StartCoroutine looks at the object, not at enabled_.
            c->StopAllCoroutines();
        }
    }
    for (size_t i = 0; i < children_.size(); ++i) {
        GameObject* ch = children_[i].get();
        if (ch->activeSelf_ && !ch->destroyed_) ch->PropagateActivation(becameActive);
    }
}

void GameObject::Attach(std::unique_ptr<Component> c) {
    Component* raw = c.get();
    raw->go_ = this;
    components_.push_back(std::move(c));
    Engine::Get().Register(raw);
    if (activeInHierarchy()) {
        raw->awoken_ = true;
        raw->Awake();
        // Awake may have disabled or destroyed the component, switched the object off, or already
        // caused OnEnable by toggling enabled; hence the tests.
        if (raw->enabled_ && !raw->enabledCalled_ && !raw->dying_ && activeInHierarchy()) {
            raw->enabledCalled_ = true;
            raw->OnEnable();
        }
    }
}

bool GameObject::IsDying(const Component* c) {
    return c->dying_;
}

void GameObject::DontDestroyOnLoad() {
    GameObject* r = this;
    while (r->parent_) r = r->parent_;
    r->persistent_ = true;
}

void Destroy(GameObject* go, float delay) {
    if (go) Engine::Get().ScheduleDestroy(go, delay);
}
void Destroy(Component* c, float delay) {
    if (c) Engine::Get().ScheduleDestroy(c, delay);
}

// ---- Component ----

namespace {
// The base calls seen per most-derived component type, on this thread (games on other
// threads make their own components).
std::unordered_map<const std::type_info*, unsigned>& BaseCalls() {
    static thread_local std::unordered_map<const std::type_info*, unsigned> calls;
    return calls;
}
}  // namespace

unsigned Component::BaseCallsOfType(const Component* c) {
    const auto& calls = BaseCalls();
    const auto it = calls.find(&typeid(*c));
    return it == calls.end() ? 0 : it->second;
}
// typeid of *this is the most-derived type, so what one component shows is recorded for its whole
// class; the bits add up over calls.
void Component::NoteBaseCall(unsigned call) const {
    BaseCalls()[&typeid(*this)] |= call;
}
// Reached if a class does not override Update; the engine then drops the component from its update
// list. An override must therefore not call this base version, or it stops being updated.
// FixedUpdate and LateUpdate work the same way.
void Component::Update() {
    noUpdate_ = true;
    NoteBaseCall(kNoUpdate);
}
void Component::FixedUpdate() {
    noFixedUpdate_ = true;
    NoteBaseCall(kNoFixedUpdate);
}
void Component::LateUpdate() {
    noLateUpdate_ = true;
    NoteBaseCall(kNoLateUpdate);
}

Component::~Component() = default;
Transform& Component::transform() const {
    return go_->transform();
}

void Component::SetEnabled(bool e) {
    if (enabled_ == e) return;
    enabled_ = e;
    if (e)
        if (Engine* engine = Engine::Instance()) engine->NoteActivation();
    // The new value is kept even if the object is inactive; the callbacks then come with its
    // activation.
    if (!go_ || !go_->activeInHierarchy() || dying_) return;
    if (e) {
        // Awake may still be due if another component's callback enables this one before
        // PropagateActivation has reached it.
        if (!awoken_) {
            awoken_ = true;
            Awake();
        }
        if (!enabledCalled_ && enabled_) {
            enabledCalled_ = true;
            OnEnable();
        }
    } else if (enabledCalled_) {
        enabledCalled_ = false;
        OnDisable();
    }
}

RoutineId Component::StartCoroutine(Routine r) {
    // A disabled component may start routines; what counts is that its object is active. 0 tells
    // the caller that nothing was started.
    if (!go_ || !go_->activeInHierarchy() || dying_) {
        Log::Warning("routine not started: '{}' is inactive", go_ ? go_->name : std::string("?"));
        return 0;
    }
    routinesStarted_ = true;
    return Engine::Get().routines().Start(this, std::move(r));
}
RoutineId Component::StartFixedStep(FixedStepFn fn) {
    if (!go_ || !go_->activeInHierarchy() || dying_) {
        Log::Warning("routine not started: '{}' is inactive", go_ ? go_->name : std::string("?"));
        return 0;
    }
    routinesStarted_ = true;
    return Engine::Get().routines().StartFixedStep(this, fn);
}
void Component::StopCoroutine(RoutineId id) {
    Engine::Get().routines().Stop(id);
}
void Component::StopAllCoroutines() {
    // Spares the scheduler a search for a component that never started a routine.
    if (!routinesStarted_) return;
    if (Engine* e = Engine::Instance()) e->routines().StopAll(this);
}
bool Component::IsRunning(RoutineId id) const {
    return Engine::Get().routines().IsRunning(id);
}

}  // namespace mirlobo
