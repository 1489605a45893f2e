/*
 * Turns each frame's touches into pointer events for interface components. Process runs in the
 * engine's Input phase: it retires pointers whose touch is gone, feeds each touch through Begin,
 * MoveTo and End, and then hands over to the key focus. A Pointer record per finger keeps the
 * press and drag handlers chosen when the touch began, so later events go to those and not to
 * whatever lies under the finger by then. Handlers run arbitrary code, so state is changed before
 * they are called and looked up again afterwards.
 */
#include "platform/ui/event_system.h"

#include "platform/core/context.h"

#include <algorithm>

#include "platform/core/input.h"
#include "platform/render/render_system.h"
#include "platform/ui/canvas.h"
#include "platform/ui/focus.h"

namespace mirlobo {

namespace {

// Live event systems of the current Context in the order of their Awake; the last is the one in
// charge.
struct EventSystems {
    std::vector<EventSystem*> all;
};
std::vector<EventSystem*>& Systems() {
    return Context::Current().Get<EventSystems>().all;
}

// A handler that is gone, disabled or on an inactive object gives null, and the caller skips that
// event. A component switched off during a press therefore misses the release and the click.
PointerHandler* HandlerOf(const Ref<Component>& ref) {
    Component* c = ref.get();
    if (!c || !c->isActiveAndEnabled()) return nullptr;
    return dynamic_cast<PointerHandler*>(c);
}

// Climbs from go to the root and takes the first match in component order. Disabled handlers are
// passed over, so an enabled ancestor gets the event in their place.
template <class Want>
Component* FindHandler(GameObject* go, Want want) {
    for (GameObject* g = go; g; g = g->parent())
        for (Component* c : g->GetComponents<Component>()) {
            auto* h = dynamic_cast<PointerHandler*>(c);
            if (h && c->isActiveAndEnabled() && want(*h)) return c;
        }
    return nullptr;
}

}  // namespace

EventSystem::~EventSystem() {
    // Has no effect after OnDestroy, which has already taken this out of the list and set ring_ to
    // -1.
    std::erase(Systems(), this);
    if (ring_ >= 0) RenderSystem::RemoveOverlay(ring_);
}

EventSystem* EventSystem::current() {
    return Systems().empty() ? nullptr : Systems().back();
}

void EventSystem::Awake() {
    Systems().push_back(this);
    system_ = Engine::Get().AddSystem(SystemPhase::Input, [this] { Process(); });
    // The focus ring, over every canvas.
    ring_ = RenderSystem::AddOverlay(kFocusRingOrder, [this](RenderDevice& d) {
        // Every live event system has an overlay of its own; without this test the ring would be
        // drawn once for each.
        if (current() == this) Focus::Draw(d);
    });
}

// Leaving the list makes the system created before this one current again. The engine may already
// be gone here, hence Instance() with a null test.
void EventSystem::OnDestroy() {
    std::erase(Systems(), this);
    if (Engine* e = Engine::Instance(); e && system_ >= 0) e->RemoveSystem(system_);
    system_ = -1;
    if (ring_ >= 0) RenderSystem::RemoveOverlay(ring_);
    ring_ = -1;
}

Component* EventSystem::FindPressHandler(GameObject* go) {
    return FindHandler(go, [](const PointerHandler& h) { return h.HandlesPress(); });
}

Component* EventSystem::FindDragHandler(GameObject* go) {
    return FindHandler(go, [](const PointerHandler& h) { return h.HandlesDrag(); });
}

// The result points into pointers_, so it must not be kept across a push_back.
EventSystem::Pointer* EventSystem::Find(int fingerId) {
    for (auto& p : pointers_)
        if (p.fingerId == fingerId) return &p;
    return nullptr;
}

const EventSystem::Pointer* EventSystem::Find(int fingerId) const {
    for (auto& p : pointers_)
        if (p.fingerId == fingerId) return &p;
    return nullptr;
}

// Holds in the Ended frame too, because an ended pointer stays in the list until its touch
// disappears from Input.
bool EventSystem::PointerStartedOnUI(int fingerId) {
    const EventSystem* es = current();
    const Pointer* p = es ? es->Find(fingerId) : nullptr;
    return p && p->startedOnUI;
}

// Uses what Process last recorded for the finger, and casts a ray for a touch not tracked yet.
// Finger 0 without a touch stands for the mouse position.
bool EventSystem::IsPointerOverUI(int fingerId) {
    if (const EventSystem* es = current())
        if (const Pointer* p = es->Find(fingerId)) return p->overUI;
    for (const Touch& t : Input::touches())
        if (t.fingerId == fingerId) return RaycastUI(t.position) != nullptr;
    return fingerId == 0 && RaycastUI(Input::mousePosition()) != nullptr;
}

GameObject* EventSystem::pressedObject(int fingerId) const {
    const Pointer* p = Find(fingerId);
    return p && !p->ended && !p->ignored ? p->pressObject.get() : nullptr;
}

void EventSystem::Process() {
    if (current() != this) return;  // only the newest event system dispatches
    const bool on = isActiveAndEnabled();
    const std::vector<Touch> touches = Input::touches();  // handlers may feed input

    // Touches that are gone end without a click.
    for (auto& p : pointers_) {
        const bool present = std::any_of(touches.begin(), touches.end(),
                                         [&](const Touch& t) { return t.fingerId == p.fingerId; });
        if (!present && !p.ended) Cancel(p);
    }
    std::erase_if(pointers_, [&](const Pointer& p) {
        return std::none_of(touches.begin(), touches.end(),
                            [&](const Touch& t) { return t.fingerId == p.fingerId; });
    });
    // Cancel marks the pointer ignored but leaves it in the list, so its position and overUI are
    // still tracked while input is off.
    if (!on)
        for (auto& p : pointers_)
            if (!p.ended && !p.ignored) Cancel(p);

    for (const Touch& t : touches) {
        Pointer* p = Find(t.fingerId);
        // A finger id can come back before its ended record was erased; a Began phase then
        // restarts that record from defaults.
        if (!p || (p->ended && t.phase == TouchPhase::Began)) {
            if (!p) {
                pointers_.push_back({});
                p = &pointers_.back();
            } else {
                *p = {};
            }
            p->fingerId = t.fingerId;
            // A touch first seen after its start (the system was made meanwhile) is not ours.
            p->ignored = !on || t.phase != TouchPhase::Began;
            Begin(*p, t.position);
        } else if (!p->ended && t.position != p->lastPos) {
            MoveTo(*p, t.position);
        }
        p = Find(t.fingerId);  // handlers never add pointers, but stay safe
        if (!p) continue;
        if ((t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled) && !p->ended)
            End(*p, t.position, t.phase == TouchPhase::Canceled);
        p = Find(t.fingerId);
        // Tested every frame, even for a touch at rest, since the interface can change under a
        // still finger.
        if (p) p->overUI = RaycastUI(t.position) != nullptr;
    }
    // The keys' focus after the touches, so that a touch and a key of one frame act in that order.
    Focus::Process(on);
}

void EventSystem::Begin(Pointer& p, Vec2 pos) {
    p.pressPos = p.lastPos = pos;
    GameObject* hit = RaycastUI(pos);
    p.startedOnUI = p.overUI = hit != nullptr;
    // An ignored touch has recorded whether it began on the interface, but gets no handlers, so no
    // later event can reach one.
    if (p.ignored || !hit) return;
    p.pressObject = hit;
    p.press = FindPressHandler(hit);
    p.drag = FindDragHandler(hit);
    p.overPress = p.press.get() != nullptr;
    if (PointerHandler* h = HandlerOf(p.press)) h->OnPointerDown({p.fingerId, pos, pos, {}, hit});
}

void EventSystem::MoveTo(Pointer& p, Vec2 pos) {
    const Vec2 delta = pos - p.lastPos;
    p.lastPos = pos;
    if (p.ignored) return;
    const int finger = p.fingerId;
    const Vec2 pressPos = p.pressPos;
    // Casts the ray anew for each event, as the handler called before may have changed what is
    // under the finger.
    auto event = [&] { return PointerEvent{finger, pos, pressPos, delta, RaycastUI(pos)}; };
    // The pressed handler hears when the touch leaves it and comes back, so that it shows
    // itself pressed only while a release would click it.
    if (const Ref<Component> press = p.press; press && !p.dragging) {
        GameObject* over = RaycastUI(pos);
        const bool inside = over && FindPressHandler(over) == press.get();
        if (inside != p.overPress) {
            p.overPress = inside;
            if (PointerHandler* h = HandlerOf(press)) {
                const PointerEvent ev{finger, pos, pressPos, delta, over};
                if (inside)
                    h->OnPointerEnter(ev);
                else
                    h->OnPointerExit(ev);
            }
        }
    }
    if (!p.dragging) {
        // Straight distance from the press point, not the path travelled: with a threshold of 10,
        // a touch 6 across and 8 up from its start is exactly 10 away and begins the drag.
        if (!HandlerOf(p.drag) || (pos - p.pressPos).magnitude() < dragThreshold) return;
        p.dragging = true;
        const Ref<Component> press = p.press, drag = p.drag;
        if (press && press.get() != drag.get()) {
            // Cleared before OnPointerUp, so End finds no press handler and sends neither a second
            // release nor a click. A component that is both press and drag handler keeps its
            // press.
            p.press.reset();  // a drag that another handler takes is no click
            if (PointerHandler* h = HandlerOf(press)) h->OnPointerUp(event());
        }
        if (PointerHandler* h = HandlerOf(drag)) h->OnBeginDrag(event());
    }
    Pointer* again = Find(finger);
    if (!again || !again->dragging) return;
    // The frame that begins a drag also sends its first OnDrag, with the same delta.
    if (PointerHandler* h = HandlerOf(again->drag)) h->OnDrag(event());
}

void EventSystem::End(Pointer& p, Vec2 pos, bool canceled) {
    const int finger = p.fingerId;
    // Delivers the last movement first, so a touch that slides off and lifts in one frame still
    // gives its exit or drag before the release.
    if (pos != p.lastPos) MoveTo(p, pos);
    Pointer* q = Find(finger);
    if (!q) return;
    q->ended = true;
    if (q->ignored) return;
    const Ref<Component> press = q->press, drag = q->drag;
    const bool dragging = q->dragging;
    q->press.reset();
    q->drag.reset();
    q->dragging = false;
    GameObject* over = RaycastUI(pos);
    const PointerEvent ev{finger, pos, q->pressPos, {}, over};
    if (PointerHandler* h = HandlerOf(press)) {
        h->OnPointerUp(ev);
        // The handler is looked up a second time because OnPointerUp may have destroyed or
        // disabled it. A canceled touch gets the release without the click.
        if (!canceled && over && FindPressHandler(over) == press.get())
            if (PointerHandler* h2 = HandlerOf(press)) h2->OnPointerClick(ev);
    }
    if (dragging)
        if (PointerHandler* h = HandlerOf(drag)) h->OnEndDrag(ev);
}

// Ends a press or drag from outside the touch's own course: the handlers get their release and end
// of drag with a null target, and no click.
void EventSystem::Cancel(Pointer& p) {
    const Ref<Component> press = p.press, drag = p.drag;
    const bool dragging = p.dragging;
    const PointerEvent ev{p.fingerId, p.lastPos, p.pressPos, {}, nullptr};
    p.press.reset();
    p.drag.reset();
    p.dragging = false;
    p.ignored = true;
    if (PointerHandler* h = HandlerOf(press)) h->OnPointerUp(ev);
    if (dragging)
        if (PointerHandler* h = HandlerOf(drag)) h->OnEndDrag(ev);
}

}  // namespace mirlobo
