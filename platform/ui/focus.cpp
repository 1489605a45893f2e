/*
 * Moves one focus per Context by keyboard and gamepad, over buttons and over regions that handle
 * their own contents. Process, called after the touches, first makes sure the focus can still be
 * held, then hides it if the pointer was used last, or else shows it, moves it by at most one kind
 * of key and handles Confirm. On a button, Confirm becomes the pointer events a touch would send,
 * so the button needs no code for keys. Moves go through SetCurrent, which cancels a press under
 * way and tells the regions involved. Regions are held as plain pointers and must be removed
 * before they die.
 */
#include "platform/ui/focus.h"

#include <algorithm>
#include <cmath>

#include "platform/core/context.h"
#include "platform/core/engine.h"
#include "platform/core/input.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/event_system.h"
#include "platform/ui/rect_transform.h"

namespace mirlobo {

namespace {

constexpr size_t kRemembered = 8;   // focuses kept under dialogs, newest last
constexpr int kKeyFinger = -100;    // the finger id of the keyboard's presses
constexpr int kSearchInterval = 8;  // frames between searches while nothing can be focused

// The stored form of a FocusItem. The button reference reads as null once the button is gone; the
// region pointer does not, and relies on RemoveRegion.
struct Held {
    Ref<Component> button;
    FocusRegion* region = nullptr;
};

struct FocusState {
    std::vector<FocusRegion*> regions;
    Held current;
    std::vector<Held> remembered;
    bool visible = false;
    bool pressing = false;  // Confirm went down on `pressed`
    // The focus is the screen's first, chosen while it showed (not moved nor given back since):
    // the ring shows on the screen's first as it is then (a screen may still be opening).
    bool first = false;
    Held pressed;
    // Far enough back that the very first search is allowed: at frame 0 the difference is 1000,
    // well over kSearchInterval.
    int lastEmptySearch = -1000;
    bool enabled = true;
};

FocusState& State() {
    return Context::Current().Get<FocusState>();
}

FocusItem ItemOf(const Held& h) {
    return {h.button.get(), h.region};
}

Held HeldOf(FocusItem item) {
    return {item.button, item.region};
}

// Any other component type counts as not interactable, so a new kind of button must be added here
// and in Candidates to get the focus.
bool Interactable(const Component* c) {
    if (const auto* b = dynamic_cast<const Button*>(c)) return b->IsInteractable();
    if (const auto* b = dynamic_cast<const AnimatedButton*>(c)) return b->IsInteractable();
    return false;
}

// In screen pixels with y up. Without a RectTransform the rectangle is empty, which CanFocus turns
// down.
Rect ButtonRect(const Component* c) {
    const auto* rt = c->GetComponent<RectTransform>();
    return rt ? rt->screenRect() : Rect{};
}

Vec2 Centre(const Rect& r) {
    return {r.x + r.width / 2, r.y + r.height / 2};
}

bool Available(FocusItem item) {
    if (item.region) return item.region->FocusAvailable();
    return item.button && Focus::CanFocus(item.button);
}

Rect RectOf(FocusItem item) {
    if (item.region) return item.region->FocusRect();
    return item.button ? ButtonRect(item.button) : Rect{};
}

// Also called with focused true when just the visibility changed, so a region must expect repeated
// calls for a focus it already has.
void Notify(FocusState& s, FocusRegion* region, bool focused) {
    if (region) region->OnFocusChanged(focused, s.visible);
}

// Sends the release without a click. The flag is cleared first, so a handler that moves the focus
// from OnPointerUp does not come back here for a second release. A pressed region has no button
// and gets no event.
void CancelPress(FocusState& s) {
    if (!s.pressing) return;
    s.pressing = false;
    if (auto* h = dynamic_cast<PointerHandler*>(s.pressed.button.get())) {
        const Rect r = ButtonRect(s.pressed.button.get());
        h->OnPointerUp({kKeyFinger, Centre(r), Centre(r), {}, nullptr});
    }
    s.pressed = {};
}

void SetCurrent(FocusState& s, FocusItem item) {
    // Cleared even when the focus stays where it is; callers that choose the screen's first set it
    // again afterwards.
    s.first = false;
    const FocusItem before = ItemOf(s.current);
    if (before == item) return;
    CancelPress(s);
    // Set before the regions are told, so that a callback asking for the current focus sees the
    // new one.
    s.current = HeldOf(item);
    Notify(s, before.region, false);
    Notify(s, item.region, true);
}

// Rows from the top, each from the left: two rectangles are in one row when their middles
// are less than half the lower one's height apart.
void ReadingOrder(std::vector<FocusItem>& buttons) {
    struct Placed {
        FocusItem item;
        Rect r;
    };
    std::vector<Placed> placed;
    for (FocusItem b : buttons) placed.push_back({b, RectOf(b)});
    // Screen y grows upwards, so the larger middle is the higher button.
    std::stable_sort(placed.begin(), placed.end(),
                     [](const Placed& a, const Placed& b) { return Centre(a.r).y > Centre(b.r).y; });
    std::vector<Placed> out;
    for (size_t start = 0; start < placed.size();) {
        size_t end = start + 1;
        // The row is measured from its highest member, not from the previous one, so a staircase
        // does not merge into one row. With heights of 100 and middles at 500, 460 and 440, the
        // second is 40 below and joins; the third is 60 below and starts a new row.
        const float top = Centre(placed[start].r).y;
        while (end < placed.size() &&
               top - Centre(placed[end].r).y < 0.5f * std::min(placed[start].r.height, placed[end].r.height))
            ++end;
        std::stable_sort(placed.begin() + static_cast<long>(start), placed.begin() + static_cast<long>(end),
                         [](const Placed& a, const Placed& b) { return Centre(a.r).x < Centre(b.r).x; });
        start = end;
    }
    buttons.clear();
    for (const Placed& p : placed) buttons.push_back(p.item);
}

// The screen's first focus among the candidates.
FocusItem First(const std::vector<FocusItem>& candidates) {
    // A button marked with FocusFirst wins over the order; otherwise the front one is taken, which
    // is a region whenever one is available.
    for (FocusItem c : candidates)
        if (c.button && c.button->GetComponent<FocusFirst>()) return c;
    return candidates.empty() ? FocusItem{} : candidates.front();
}

// The focus is lost when what has it cannot take it now: what still exists is remembered,
// then the newest remembered one that can take it gets it back, else the screen's first.
void Validate(FocusState& s) {
    const FocusItem cur = ItemOf(s.current);
    if (cur && Available(cur)) return;
    std::erase_if(s.remembered, [](const Held& h) { return !h.button && !h.region; });
    if (cur) {
        // Drops an older entry for the same item, so each is remembered once, at its newest place.
        std::erase_if(s.remembered, [&](const Held& h) { return ItemOf(h) == cur; });
        s.remembered.push_back(s.current);
        if (s.remembered.size() > kRemembered) s.remembered.erase(s.remembered.begin());
    }
    for (size_t k = s.remembered.size(); k-- > 0;) {
        const FocusItem back = ItemOf(s.remembered[k]);
        if (back != cur && Available(back)) {
            // Drops the restored entry and all newer ones. From A, B, C with C unavailable and B
            // available, B gets the focus and A alone stays remembered.
            s.remembered.resize(k);
            SetCurrent(s, back);
            return;
        }
    }
    const int frame = Engine::Instance() ? Engine::Instance()->frame() : 0;
    // Candidates walks the whole object tree and casts rays, so with nothing focused it is not
    // repeated each frame: an empty search at frame 100 allows the next at 108. A focus lost just
    // now is searched for at once.
    if (!cur && frame - s.lastEmptySearch < kSearchInterval) return;
    const FocusItem first = First(Focus::Candidates());
    if (!first) s.lastEmptySearch = frame;
    SetCurrent(s, first);
    // Must follow SetCurrent, which clears the flag.
    s.first = true;
}

void MoveInOrder(FocusState& s, int by) {
    const std::vector<FocusItem> all = Focus::Candidates();
    if (all.empty()) return;
    const auto at = std::find(all.begin(), all.end(), ItemOf(s.current));
    const int n = static_cast<int>(all.size());
    // When the focus is not in the list, the start is chosen so that a step forward lands on the
    // first item and a step back on the last.
    int index = at == all.end() ? (by > 0 ? -1 : 0) : static_cast<int>(at - all.begin());
    // The remainder of a negative number is negative in C++, so n is added and the remainder taken
    // again: with 5 items, -1 becomes 4.
    index = ((index + by) % n + n) % n;
    SetCurrent(s, all[static_cast<size_t>(index)]);
}

// The nearest candidate the step's way: the distance along the way counts once, the
// distance across it twice, so that the next one in a row or column wins over a nearer one
// off to the side.
void MoveSpatial(FocusState& s, Step step) {
    const FocusItem cur = ItemOf(s.current);
    if (!cur) return;
    const Vec2 from = Centre(RectOf(cur));
    Vec2 d{static_cast<float>(step.x), static_cast<float>(step.y)};
    d = d / d.magnitude();
    FocusItem best;
    float bestScore = 0;
    for (FocusItem c : Focus::Candidates()) {
        if (c == cur) continue;
        const Vec2 v = Centre(RectOf(c)) - from;
        const float along = v.x * d.x + v.y * d.y;
        // Skips what lies behind, or less than a pixel ahead.
        if (along < 1) continue;
        const float across = std::abs(v.x * d.y - v.y * d.x);
        const float score = along + 2 * across;
        // A button 200 to the right in the same row scores 200; one 100 to the right and 60 higher
        // scores 100 + 120 = 220 and loses. On equal scores the earlier candidate stays.
        if (!best || score < bestScore) best = c, bestScore = score;
    }
    if (best) SetCurrent(s, best);
}

// The focused region gets the first chance. After it the others are tried in the order they were
// added, and the first that accepts the page also takes the focus.
void Page(FocusState& s, int pages) {
    const FocusItem cur = ItemOf(s.current);
    if (cur.region && cur.region->FocusPage(pages)) return;
    for (FocusRegion* r : s.regions)
        if (r != cur.region && r->FocusAvailable() && r->FocusPage(pages)) {
            SetCurrent(s, {nullptr, r});
            return;
        }
}

// Press and release are both tested in one call, so a key that goes down and up within a frame
// still clicks.
void Confirm(FocusState& s, bool inputOn) {
    const FocusItem cur = ItemOf(s.current);
    const bool keysTaken = cur.region && cur.region->OwnsKeys();
    if (InputActions::Pressed(Action::Confirm) && inputOn && cur && !keysTaken && !s.pressing) {
        s.pressing = true;
        s.pressed = s.current;
        if (auto* h = dynamic_cast<PointerHandler*>(cur.button)) {
            const Rect r = ButtonRect(cur.button);
            h->OnPointerDown({kKeyFinger, Centre(r), Centre(r), {}, cur.button->gameObject()});
        }
    }
    if (!s.pressing || !InputActions::Released(Action::Confirm)) return;
    const Held pressed = s.pressed;
    // The click needs the focus to be still on what was pressed, and that to be available; input
    // switched off during the press turns it into a plain release.
    const bool click = inputOn && ItemOf(pressed) == cur && Available(cur);
    if (pressed.region) {
        s.pressing = false;
        s.pressed = {};
        // A region gets this single call on release, with no event when the key goes down.
        if (click) pressed.region->FocusConfirm();
        return;
    }
    if (!click) {
        CancelPress(s);
        return;
    }
    // Cleared before the events, since a click may well move the focus and CancelPress would then
    // send another release.
    s.pressing = false;
    s.pressed = {};
    if (auto* h = dynamic_cast<PointerHandler*>(cur.button)) {
        const Rect r = ButtonRect(cur.button);
        const PointerEvent ev{kKeyFinger, Centre(r), Centre(r), {}, cur.button->gameObject()};
        h->OnPointerUp(ev);
        // Taken from the stored reference and not from cur, whose plain pointer would dangle if
        // OnPointerUp destroyed the button.
        if (auto* again = dynamic_cast<PointerHandler*>(ItemOf(pressed).button)) again->OnPointerClick(ev);
    }
}

// A closed rounded rectangle in output pixels (origin top-left).
std::vector<Vec2> RoundedRect(Rect r, float radius) {
    std::vector<Vec2> pts;
    // Limited to half of each side, so that opposite corners do not overlap on a small rectangle.
    radius = std::min({radius, r.width / 2, r.height / 2});
    constexpr int kArc = 6;
    const Vec2 centres[4] = {{r.x + r.width - radius, r.y + radius},
                             {r.x + r.width - radius, r.y + r.height - radius},
                             {r.x + radius, r.y + r.height - radius},
                             {r.x + radius, r.y + radius}};
    for (int corner = 0; corner < 4; ++corner)
        for (int k = 0; k <= kArc; ++k) {
            // With y down, the first arc runs from -90 degrees (straight up) to 0 at the top
            // right, and each following corner continues where the last one stopped. Each arc has
            // 7 points, so the outline has 28.
            const float a = (-90.f + 90.f * static_cast<float>(corner) +
                             90.f * static_cast<float>(k) / kArc) *
                            Mathf::Deg2Rad;
            pts.push_back(
                {centres[corner].x + radius * std::cos(a), centres[corner].y + radius * std::sin(a)});
        }
    return pts;
}

}  // namespace

// Does not unregister: whoever adds a region has to call RemoveRegion before it is destroyed.
FocusRegion::~FocusRegion() = default;

void Focus::AddRegion(FocusRegion* region) {
    auto& r = State().regions;
    if (std::find(r.begin(), r.end(), region) == r.end()) r.push_back(region);
}

// Forgets the region without calling it, so no callback reaches an object that is being torn down.
// The next Validate finds another focus.
void Focus::RemoveRegion(FocusRegion* region) {
    FocusState& s = State();
    std::erase(s.regions, region);
    std::erase_if(s.remembered, [&](const Held& h) { return h.region == region; });
    if (s.pressed.region == region) s.pressing = false, s.pressed = {};
    if (s.current.region == region) s.current = {};
}

FocusItem Focus::current() {
    return ItemOf(State().current);
}

GameObject* Focus::currentButton() {
    Component* c = State().current.button.get();
    return c ? c->gameObject() : nullptr;
}

bool Focus::shown() {
    return State().visible;
}

// True when the focus itself makes use of the keys. It is false with no focus, and also for a
// region that reads the keys on its own.
bool Focus::KeysTaken() {
    const FocusItem f = current();
    return f.button || (f.region && !f.region->OwnsKeys());
}

bool Focus::IsFocused(const FocusRegion* region) {
    return region && State().current.region == region;
}

// A button counts as reachable when a ray at one of five points finds it as the press handler, so
// one covered by a dialog is refused. A hit on a child, such as a label, counts for the button
// above it.
bool Focus::CanFocus(const Component* c) {
    if (!c || !c->isActiveAndEnabled() || !Interactable(c)) return false;
    const Rect r = ButtonRect(c);
    if (r.width <= 0 || r.height <= 0) return false;
    const Rect screen{0, 0, static_cast<float>(Screen::width()), static_cast<float>(Screen::height())};
    // The middle first; a picture laid over the middle (a badge) may leave other parts free.
    constexpr float kAt[][2] = {{0.5f, 0.5f}, {0.3f, 0.3f}, {0.7f, 0.3f}, {0.3f, 0.7f}, {0.7f, 0.7f}};
    for (const auto& at : kAt) {
        const Vec2 p{r.x + r.width * at[0], r.y + r.height * at[1]};
        if (!screen.Contains(p)) continue;
        GameObject* hit = RaycastUI(p);
        if (hit && EventSystem::FindPressHandler(hit) == c) return true;
    }
    return false;
}

// Regions come first in the order they were added, then the buttons in reading order; MoveInOrder
// and First depend on this order.
std::vector<FocusItem> Focus::Candidates() {
    std::vector<FocusItem> out;
    for (FocusRegion* r : State().regions)
        if (r->FocusAvailable()) out.push_back({nullptr, r});
    std::vector<FocusItem> buttons;
    auto consider = [&](Component* b) {
        if (CanFocus(b)) buttons.push_back({b, nullptr});
    };
    if (Engine* engine = Engine::Instance())
        for (const auto& root : engine->roots()) {
            root->ForEachComponentInChildren<Button>([&](Button* b) { consider(b); });
            root->ForEachComponentInChildren<AnimatedButton>([&](AnimatedButton* b) { consider(b); });
        }
    ReadingOrder(buttons);
    out.insert(out.end(), buttons.begin(), buttons.end());
    return out;
}

void Focus::Set(FocusItem item) {
    if (item && Available(item)) SetCurrent(State(), item);
}

// Resets the search interval, so a newly opened screen can get its focus now and not up to 8
// frames later.
void Focus::Refresh() {
    FocusState& s = State();
    s.lastEmptySearch = -1000;
    Validate(s);
}

void Focus::Process(bool inputOn) {
    FocusState& s = State();
    if (!s.enabled) return;
    // Runs while the pointer is in use too, so that a focus is ready when the first key comes.
    Validate(s);
    if (InputActions::pointerLast()) {
        CancelPress(s);
        if (s.visible) {
            s.visible = false;
            // The region keeps the focus; it is told again because the focus is no longer visible.
            Notify(s, s.current.region, true);
        }
        return;
    }
    if (!s.visible) {
        // The first key after the pointer shows where the focus is, and does nothing else:
        // its press is used up (a direction's step comes a little later, on its release
        // nothing is clicked), unless the focus is a region's that reads the keys itself.
        s.visible = true;
        if (s.first) {
            SetCurrent(s, First(Focus::Candidates()));
            s.first = true;
        }
        Notify(s, s.current.region, true);
        if (!(s.current.region && s.current.region->OwnsKeys()))
            for (Action a : {Action::Up, Action::Down, Action::Left, Action::Right, Action::Confirm,
                             Action::FocusNext, Action::FocusPrev, Action::PageUp, Action::PageDown})
                if (InputActions::Held(a)) InputActions::Consume(a);
        return;
    }
    const FocusItem cur = ItemOf(s.current);
    // Both keys in one frame cancel out to 0.
    const int tabs = (InputActions::Pressed(Action::FocusNext) ? 1 : 0) -
                     (InputActions::Pressed(Action::FocusPrev) ? 1 : 0);
    const Step step = InputActions::DirectionStep();
    const int pages = (InputActions::Pressed(Action::PageUp) ? 1 : 0) -
                      (InputActions::Pressed(Action::PageDown) ? 1 : 0);
    if (tabs != 0) {
        MoveInOrder(s, tabs);
    } else if (step) {
        // A region may use the step inside itself; the focus leaves it when FocusStep declines.
        const bool taken = cur.region && (cur.region->OwnsKeys() || cur.region->FocusStep(step));
        if (!taken) MoveSpatial(s, step);
    } else if (pages != 0) {
        Page(s, pages);
    }
    // Comes after the move and reads the focus again, so Confirm acts on the new place.
    // Switched-off input stops the confirming but not the moving.
    Confirm(s, inputOn);
}

void Focus::Draw(RenderDevice& device) {
    FocusState& s = State();
    if (!s.enabled) return;
    const FocusItem cur = ItemOf(s.current);
    if (!s.visible || !cur || (cur.region && !cur.region->FocusRing())) return;
    if (Screen::width() <= 0 || Screen::height() <= 0) return;
    const Rect r = RectOf(cur);
    const float sx = static_cast<float>(device.outputWidth()) / static_cast<float>(Screen::width());
    const float sy = static_cast<float>(device.outputHeight()) / static_cast<float>(Screen::height());
    // Sizes follow the window: a 960-pixel-tall one has a ring of 3 + 6 pixels.
    const float k = std::max(1.f, static_cast<float>(device.outputHeight()) / 960.f);
    const float pad = 6 * k;
    // Flips from y up to y down. With a window and output both 960 tall, a button at y 100 with
    // height 50 has its top at 960 - 100 - 50 = 810, and the padding of 6 moves the ring's to 804.
    const Rect out{r.x * sx - pad, (static_cast<float>(Screen::height()) - r.y - r.height) * sy - pad,
                   r.width * sx + 2 * pad, r.height * sy + 2 * pad};
    const float radius = std::min(out.width, out.height) * 0.25f;
    // A dark band outside a bright one: one of the two stands out on any colour.
    const std::vector<Vec2> outer = RoundedRect(
        {out.x - 3 * k, out.y - 3 * k, out.width + 6 * k, out.height + 6 * k}, radius + 3 * k);
    device.DrawPolyline(outer, 4 * k, Color(0.10f, 0.04f, 0.22f, 0.95f), true);
    // The two outlines lie 3 units apart and are 4 thick, so no gap shows between them.
    device.DrawPolyline(RoundedRect(out, radius), 4 * k, Color(1.f, 0.92f, 0.25f, 1.f), true);
}

// Forgets the regions too, so they have to be added again. Nobody is notified, and a press under
// way gets no release.
void Focus::Reset() {
    const bool on = State().enabled;
    State() = {};
    State().enabled = on;
}

// Off stops Process and Draw but keeps the focus and the remembered ones, so switching on
// continues from there.
void Focus::SetEnabled(bool on) {
    State().enabled = on;
}

bool Focus::enabled() {
    return State().enabled;
}

}  // namespace mirlobo
