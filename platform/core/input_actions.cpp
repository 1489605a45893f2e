#include "platform/core/input_actions.h"

#include <iterator>

namespace mirlobo {

namespace {

constexpr int kActions = static_cast<int>(Action::Count);

// Tab moves the focus forward, Shift+Tab back; every other key is taken whatever the
// modifiers (a held Shift does not stop the arrows).
enum class ShiftRule { Any, Without, With };

struct Binding {
    Action action;
    KeyCode key;
    ShiftRule shift = ShiftRule::Any;
};

constexpr Binding kBindings[] = {
    {Action::Up, KeyCode::Up},
    {Action::Up, KeyCode::W},
    {Action::Up, KeyCode::Keypad8},
    {Action::Up, KeyCode::Keypad7},
    {Action::Up, KeyCode::Keypad9},
    {Action::Up, KeyCode::PadUp},
    {Action::Up, KeyCode::PadStickUp},
    {Action::Down, KeyCode::Down},
    {Action::Down, KeyCode::S},
    {Action::Down, KeyCode::Keypad2},
    {Action::Down, KeyCode::Keypad1},
    {Action::Down, KeyCode::Keypad3},
    {Action::Down, KeyCode::PadDown},
    {Action::Down, KeyCode::PadStickDown},
    {Action::Left, KeyCode::Left},
    {Action::Left, KeyCode::A},
    {Action::Left, KeyCode::Keypad4},
    {Action::Left, KeyCode::Keypad7},
    {Action::Left, KeyCode::Keypad1},
    {Action::Left, KeyCode::PadLeft},
    {Action::Left, KeyCode::PadStickLeft},
    {Action::Right, KeyCode::Right},
    {Action::Right, KeyCode::D},
    {Action::Right, KeyCode::Keypad6},
    {Action::Right, KeyCode::Keypad9},
    {Action::Right, KeyCode::Keypad3},
    {Action::Right, KeyCode::PadRight},
    {Action::Right, KeyCode::PadStickRight},
    {Action::Confirm, KeyCode::Space},
    {Action::Confirm, KeyCode::Return},
    {Action::Confirm, KeyCode::Keypad5},
    {Action::Confirm, KeyCode::PadA},
    {Action::Back, KeyCode::Escape},
    {Action::Back, KeyCode::PadB},
    {Action::Back, KeyCode::PadBack},
    {Action::DropLast, KeyCode::Backspace},
    {Action::DropLast, KeyCode::PadB},
    {Action::FocusNext, KeyCode::Tab, ShiftRule::Without},
    {Action::FocusPrev, KeyCode::Tab, ShiftRule::With},
    {Action::PageUp, KeyCode::PageUp},
    {Action::PageUp, KeyCode::PadLeftShoulder},
    {Action::PageDown, KeyCode::PageDown},
    {Action::PageDown, KeyCode::PadRightShoulder},
    {Action::Pause, KeyCode::PadStart},
    {Action::Boost1, KeyCode::Alpha1},
    {Action::Boost2, KeyCode::Alpha2},
    {Action::Boost3, KeyCode::Alpha3},
    {Action::Boost4, KeyCode::Alpha4},
    {Action::Boost5, KeyCode::Alpha5},
};

constexpr bool Repeats(Action a) {
    switch (a) {
        case Action::Up:
        case Action::Down:
        case Action::Left:
        case Action::Right:
        case Action::DropLast:
        case Action::FocusNext:
        case Action::FocusPrev:
        case Action::PageUp:
        case Action::PageDown:
            return true;
        default:
            return false;
    }
}

struct ActionState {
    float heldFor[kActions] = {};     // real seconds since the press, while held
    float nextRepeat[kActions] = {};  // when the next repeat is due, on heldFor's clock
    bool repeatNow[kActions] = {};
    // The eight-way step.
    bool pending = false;   // a direction went down and waits out the chord window
    float pendingAge = 0;   // real seconds it has waited
    Step pendingDir;        // what it will step
    Step lastDir;           // the held direction the repeat runs for
    float stepHeldFor = 0;  // real seconds lastDir has been held
    float nextStep = 0;
    Step stepNow;  // this frame's step
};

ActionState& St() {
    return Context::Current().Get<ActionState>();
}
const InputState& In() {
    return Context::Current().input;
}
int Index(KeyCode k) {
    return static_cast<int>(k);
}
bool ShiftOk(const InputState& s, ShiftRule rule) {
    const bool shift = s.keys[Index(KeyCode::Shift)];
    return rule == ShiftRule::Any || (rule == ShiftRule::With) == shift;
}
bool WentDown(Action a) {
    const InputState& s = In();
    for (const Binding& b : kBindings)
        if (b.action == a && s.keysDown[Index(b.key)] && !s.consumed[Index(b.key)] && ShiftOk(s, b.shift))
            return true;
    return false;
}
Step FromActions(bool up, bool down, bool left, bool right) {
    return {(right ? 1 : 0) - (left ? 1 : 0), (up ? 1 : 0) - (down ? 1 : 0)};
}
Step Merge(Step base, Step over) {
    return {over.x != 0 ? over.x : base.x, over.y != 0 ? over.y : base.y};
}

}  // namespace

bool InputActions::Held(Action a) {
    const InputState& s = In();
    for (const Binding& b : kBindings)
        if (b.action == a && s.keys[Index(b.key)] && !s.consumed[Index(b.key)] && ShiftOk(s, b.shift))
            return true;
    return false;
}

bool InputActions::Pressed(Action a) {
    return WentDown(a) || St().repeatNow[static_cast<int>(a)];
}

bool InputActions::Released(Action a) {
    const InputState& s = In();
    if (Held(a)) return false;
    for (const Binding& b : kBindings)
        if (b.action == a && s.keysUp[Index(b.key)] && !s.consumed[Index(b.key)]) return true;
    return false;
}

Step InputActions::HeldDirection() {
    return FromActions(Held(Action::Up), Held(Action::Down), Held(Action::Left), Held(Action::Right));
}

Step InputActions::DirectionStep() {
    return St().stepNow;
}

void InputActions::Consume(Action a) {
    InputState& s = Context::Current().input;
    for (const Binding& b : kBindings)
        if (b.action == a && (s.keys[Index(b.key)] || s.keysDown[Index(b.key)]))
            s.consumed[Index(b.key)] = true;
    if (a == Action::Up || a == Action::Down || a == Action::Left || a == Action::Right) {
        ActionState& st = St();
        st.pending = false;
        st.stepNow = {};
    }
}

bool InputActions::IsActionKey(KeyCode k) {
    for (const Binding& b : kBindings)
        if (b.key == k) return true;
    return IsPadKey(k);
}

void InputActions::Update(float realDelta) {
    InputState& s = Context::Current().input;
    ActionState& st = St();
    // A used-up key is free again once it is up and its release has been seen, or when it goes
    // down anew (pressed again in the frame after its release, it stayed used up for good).
    for (int k = 0; k < Index(KeyCode::Count); ++k)
        if (s.consumed[k] && ((!s.keys[k] && !s.keysUp[k]) || s.keysDown[k])) s.consumed[k] = false;

    for (int i = 0; i < kActions; ++i) {
        const Action a = static_cast<Action>(i);
        st.repeatNow[i] = false;
        if (!Repeats(a)) continue;
        if (WentDown(a)) {
            st.heldFor[i] = 0;
            st.nextRepeat[i] = kRepeatDelay;
        } else if (Held(a)) {
            st.heldFor[i] += realDelta;
            if (st.heldFor[i] + 1e-4f >= st.nextRepeat[i]) {
                st.repeatNow[i] = true;
                // One repeat per frame: a stalled frame does not fire a burst.
                while (st.nextRepeat[i] <= st.heldFor[i] + 1e-4f) st.nextRepeat[i] += kRepeatInterval;
            }
        } else {
            st.heldFor[i] = 0;
        }
    }

    const Step held = HeldDirection();
    const Step down = FromActions(WentDown(Action::Up), WentDown(Action::Down), WentDown(Action::Left),
                                  WentDown(Action::Right));
    st.stepNow = {};
    if (down) {
        if (!st.pending) {
            st.pending = true;
            st.pendingAge = 0;
            st.pendingDir = {};
        } else {
            st.pendingAge += realDelta;
        }
        st.pendingDir = Merge(st.pendingDir, down);
    } else if (st.pending) {
        st.pendingAge += realDelta;
    }
    if (st.pending) {
        st.pendingDir = Merge(st.pendingDir, held);
        const bool both = st.pendingDir.x != 0 && st.pendingDir.y != 0;
        if (both || !held || st.pendingAge + 1e-4f >= kChordWindow) {
            st.stepNow = st.pendingDir;
            st.pending = false;
            st.lastDir = held;
            // The repeat counts from the press, as the actions' own repeats do.
            st.stepHeldFor = st.pendingAge;
            st.nextStep = kRepeatDelay;
        }
    } else if (held) {
        if (held != st.lastDir) {
            // One key of a diagonal let go (or a key that makes no step of its own): the
            // repeat starts again for what is held now, without a step.
            st.lastDir = held;
            st.stepHeldFor = 0;
            st.nextStep = kRepeatDelay;
        } else {
            st.stepHeldFor += realDelta;
            if (st.stepHeldFor + 1e-4f >= st.nextStep) {
                st.stepNow = held;
                while (st.nextStep <= st.stepHeldFor + 1e-4f) st.nextStep += kRepeatInterval;
            }
        }
    } else {
        st.lastDir = {};
    }
}

void InputActions::Reset() {
    if (Context* c = Context::TryCurrent()) c->Get<ActionState>() = ActionState{};
}

}  // namespace mirlobo
