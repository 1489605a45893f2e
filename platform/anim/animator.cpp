/*
 * Runs a state machine of clips whose description is shared, while parameter values, current state
 * and clip time belong to one object. Setters only store values; once a frame LateUpdate calls
 * Step, which first takes a transition that can fire now and otherwise advances the clip, stopping
 * at an exit time on the way. Entering a state restarts the player and bumps serial_, so Step can
 * tell that an event handler has switched states. A state in which nothing can fire is marked
 * quiet, and its transitions are not tested again until the state or a value changes.
 */
#include "platform/anim/animator.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/core/log.h"
#include "platform/core/time.h"

namespace mirlobo {

// ---- AnimatorController ----

AnimatorController& AnimatorController::AddTrigger(std::string name) {
    parameters_.push_back({std::move(name), AnimatorParameterType::Trigger, 0});
    return *this;
}
AnimatorController& AnimatorController::AddBool(std::string name, bool defaultValue) {
    parameters_.push_back({std::move(name), AnimatorParameterType::Bool, defaultValue ? 1 : 0});
    return *this;
}
AnimatorController& AnimatorController::AddInt(std::string name, int defaultValue) {
    parameters_.push_back({std::move(name), AnimatorParameterType::Int, defaultValue});
    return *this;
}

AnimatorState& AnimatorController::AddState(std::string name, ClipPtr clip, float speed) {
    states_.push_back({std::move(name), std::move(clip), speed, {}});
    return states_.back();
}

AnimatorTransition& AnimatorController::AddTransition(std::string_view from, std::string to) {
    for (auto& s : states_)
        if (s.name == from) {
            s.transitions.push_back({});
            s.transitions.back().destination = std::move(to);
            return s.transitions.back();
        }
    Log::Error("animator transition from unknown state \"{}\" dropped", from);
    // Callers chain When() or ExitTime() on the result, so they get a real object even here. It is
    // emptied each time and belongs to no state, so it never fires.
    dropped_ = {};
    return dropped_;
}

AnimatorTransition& AnimatorController::AddAnyStateTransition(std::string to) {
    anyState_.push_back({});
    anyState_.back().destination = std::move(to);
    return anyState_.back();
}

int AnimatorController::StateIndex(std::string_view name) const {
    for (size_t i = 0; i < states_.size(); ++i)
        if (states_[i].name == name) return static_cast<int>(i);
    return -1;
}

const AnimatorState* AnimatorController::FindState(std::string_view name) const {
    const int i = StateIndex(name);
    return i < 0 ? nullptr : &states_[i];
}

// Without an explicit default the first state counts. If the name matches no state, StateIndex
// gives -1 and Reset leaves the animator without a current state.
const std::string& AnimatorController::defaultState() const {
    static const std::string none;
    if (!defaultState_.empty()) return defaultState_;
    return states_.empty() ? none : states_.front().name;
}

// ---- Animator ----

void Animator::SetController(std::shared_ptr<const AnimatorController> controller) {
    controller_ = std::move(controller);
    Reset();
}

// Enabling starts over: parameters set earlier fall back to their defaults. An Animator
// constructed with a controller has no values before this runs, so a SetTrigger until then only
// logs a warning.
void Animator::OnEnable() {
    Reset();
}

void Animator::Reset() {
    ++valuesVersion_;
    values_.clear();
    current_ = -1;
    player_.Stop();
    if (!controller_) return;
    // The values must follow the controller's parameter order, because Holds looks them up by a
    // position cached in the shared conditions.
    for (auto& p : controller_->parameters()) values_.push_back({p.name, p.type, p.defaultValue});
    const int def = controller_->StateIndex(controller_->defaultState());
    if (def >= 0) Enter(def, 0);
}

// With report set, a parameter of another type counts as missing. Each name is logged once per
// Animator, so a wrong name used every frame does not flood the log.
Animator::Value* Animator::Find(std::string_view name, AnimatorParameterType type, bool report) const {
    for (auto& v : values_)
        if (v.name == name) {
            if (v.type == type || !report) return &v;
            break;
        }
    if (report && std::find(warned_.begin(), warned_.end(), name) == warned_.end()) {
        warned_.emplace_back(name);
        const bool exists = std::any_of(values_.begin(), values_.end(),
                                        [&](const Value& v) { return v.name == name; });
        Log::Warning("animator parameter \"{}\" {} on \"{}\"", name,
                     exists ? "has another type" : "does not exist", gameObject() ? gameObject()->name : "");
    }
    return nullptr;
}

void Animator::SetTrigger(std::string_view name) {
    if (auto* v = Find(name, AnimatorParameterType::Trigger, true)) {
        v->value = 1;
        // A new version ends the quiet mark, so the next LateUpdate tests the transitions again.
        // Nothing changes state inside the setter itself.
        ++valuesVersion_;
    }
}
void Animator::ResetTrigger(std::string_view name) {
    if (auto* v = Find(name, AnimatorParameterType::Trigger, true)) {
        v->value = 0;
        ++valuesVersion_;
    }
}
void Animator::SetBool(std::string_view name, bool value) {
    if (auto* v = Find(name, AnimatorParameterType::Bool, true)) {
        v->value = value ? 1 : 0;
        ++valuesVersion_;
    }
}
bool Animator::GetBool(std::string_view name) const {
    auto* v = Find(name, AnimatorParameterType::Bool, true);
    return v && v->value != 0;
}
void Animator::SetInteger(std::string_view name, int value) {
    if (auto* v = Find(name, AnimatorParameterType::Int, true)) {
        v->value = value;
        ++valuesVersion_;
    }
}
int Animator::GetInteger(std::string_view name) const {
    auto* v = Find(name, AnimatorParameterType::Int, true);
    return v ? v->value : 0;
}
bool Animator::HasParameter(std::string_view name) const {
    return std::any_of(values_.begin(), values_.end(), [&](const Value& v) { return v.name == name; });
}

// Switches at once, without testing conditions or using up triggers. With normalizedTime 0.5 a
// clip of 2 seconds starts at 1 second.
void Animator::Play(std::string_view state, float normalizedTime) {
    const int i = controller_ ? controller_->StateIndex(state) : -1;
    if (i < 0) {
        Log::Warning("animator state \"{}\" not found on \"{}\"", state, gameObject()->name);
        return;
    }
    Enter(i, normalizedTime);
}

const std::string& Animator::currentStateName() const {
    static const std::string none;
    return current_ >= 0 ? controller_->states()[current_].name : none;
}

void Animator::Enter(int state, float normalizedTime) {
    // Bumped even when the same state is entered again, so that Step notices the restart and an
    // old quiet mark no longer matches.
    ++serial_;
    current_ = state;
    enterFrame_ = Time::frameCount();
    const AnimatorState& s = controller_->states()[state];
    if (s.clip)
        player_.Start(s.clip, gameObject(), std::max(0.f, normalizedTime) * s.clip->length);
    else
        player_.Stop();
}

// All conditions must hold. A transition without conditions holds at once, which is how an exit
// time alone can end a state.
bool Animator::Holds(const AnimatorTransition& t) const {
    using Mode = AnimatorCondition::Mode;
    for (const auto& c : t.conditions) {
        const Value* v = nullptr;
        if (c.parameterIndex >= 0 && c.parameterIndex < static_cast<int>(values_.size())) {
            v = &values_[c.parameterIndex];
        } else {
            for (size_t k = 0; k < values_.size(); ++k)
                if (values_[k].name == c.parameter) {
                    v = &values_[k];
                    c.parameterIndex = static_cast<int>(k);
                }
        }
        if (!v) {
            // The name is not in values_, so the type passed here has no effect on the result. A
            // condition on an unknown parameter never holds.
            Find(c.parameter, AnimatorParameterType::Trigger, true);  // reports it once
            return false;
        }
        bool ok = false;
        switch (c.mode) {
            case Mode::If:
                ok = v->value != 0;
                break;
            case Mode::IfNot:
                ok = v->value == 0;
                break;
            case Mode::Equals:
                ok = v->value == c.threshold;
                break;
            case Mode::NotEqual:
                ok = v->value != c.threshold;
                break;
            case Mode::Greater:
                ok = v->value > c.threshold;
                break;
            case Mode::Less:
                ok = v->value < c.threshold;
                break;
        }
        if (!ok) return false;
    }
    return true;
}

// Clears only the triggers this transition names; others stay set for later. Step calls it before
// Enter, so with idle to a and a to b both waiting for the same trigger, one SetTrigger moves one
// state on, not two.
void Animator::Consume(const AnimatorTransition& t) {
    ++valuesVersion_;
    for (const auto& c : t.conditions)
        for (auto& v : values_)
            if (v.name == c.parameter && v.type == AnimatorParameterType::Trigger) v.value = 0;
}

namespace {
// A missing clip or one of zero length counts as played once, which also keeps the looping
// arithmetic in Step from dividing by zero.
bool PlaysOnce(const ClipPlayer& p) {
    return !p.active() || p.clip()->wrap == WrapMode::Once || p.clip()->length <= 0;
}
}  // namespace

const AnimatorTransition* Animator::Pick(float n, bool& timed) const {
    // Conditions met and, with an exit time, a clip played once that has got that far.
    // Looping clips leave through exit times only when Step sees them pass.
    const bool once = PlaysOnce(player_);
    timed = false;
    auto ready = [&](const AnimatorTransition& t) {
        // Noted before the conditions are tested, so even a transition that fails them keeps the
        // state from being marked quiet. Step relies on this when it skips exit times in a quiet
        // state.
        timed = timed || t.hasExitTime;
        if (!Holds(t)) return false;
        if (!t.hasExitTime) return true;
        // A clip played once never gets past 1, so an exit time of 1.5 is treated as 1 and can
        // still be reached.
        return once && n >= std::min(t.exitTime, 1.f);
    };
    for (const auto& t : controller_->anyState()) {
        if (t.destinationIndex < 0) t.destinationIndex = controller_->StateIndex(t.destination);
        // Without canTransitionToSelf, a condition that stays true would enter the same state
        // again and again.
        if ((t.destinationIndex != current_ || t.canTransitionToSelf) && ready(t)) return &t;
    }
    for (const auto& t : controller_->states()[current_].transitions)
        if (ready(t)) return &t;
    return nullptr;
}

// Spends dt across as many states as it reaches, up to the limit. Two states without clips that
// lead to each other by exit time would otherwise loop forever; when the limit is hit, the rest of
// dt is dropped.
void Animator::Step(float dt) {
    constexpr int kMaxTransitionsPerFrame = 8;
    for (int guard = 0; guard < kMaxTransitionsPerFrame && current_ >= 0; ++guard) {
        const AnimatorState& st = controller_->states()[current_];
        const bool quiet = quietSerial_ == serial_ && quietValues_ == valuesVersion_;
        const AnimatorTransition* t = nullptr;
        if (!quiet) {
            // A state without a clip counts as fully played, so its exit times are met
            // immediately.
            const float n = player_.active() ? player_.normalizedTime() : 1.f;
            bool timed = false;
            t = Pick(n, timed);
            if (!t && !timed) {
                quietSerial_ = serial_;
                quietValues_ = valuesVersion_;
            }
        }
        if (t) {
            const int dest = controller_->StateIndex(t->destination);
            if (dest < 0) {
                Log::Warning("animator transition to unknown state \"{}\"", t->destination);
                return;
            }
            Consume(*t);
            Enter(dest, 0);
            continue;
        }
        if (!player_.active()) return;
        const float clipDt = dt * st.speed;
        const double t0 = player_.time();
        // Written as a negation so that a negative or NaN step lands here too. AdvanceTo with the
        // unchanged time still raises events pending at the start.
        if (!(clipDt > 0)) {  // paused: only the events at the very start
            player_.AdvanceTo(t0);
            return;
        }
        const double t1 = t0 + clipDt;
        const float len = player_.length();
        const bool once = PlaysOnce(player_);
        // The earliest exit time reached during this step, among transitions whose conditions hold.
        double best = std::numeric_limits<double>::infinity();
        const AnimatorTransition* bestT = nullptr;
        auto consider = [&](const AnimatorTransition& tr) {
            if (!tr.hasExitTime || !Holds(tr)) return;
            double te;
            if (once) {
                te = double(std::min(tr.exitTime, 1.f)) * len;
            } else {
                // The first pass whose exit point lies after t0. With length 2, exit time 0.25 and
                // t0 3, floor(1.5 - 0.25) + 1 gives k = 2 and te = 4.5, since the points 0.5 and
                // 2.5 are behind. The max keeps an exit time of several passes from being brought
                // forward.
                const double k = std::max(0.0, std::floor(t0 / len - tr.exitTime) + 1);
                te = (tr.exitTime + k) * len;
                // Rounding may put te on t0 itself, an exit point that has already been passed.
                if (te <= t0) te += len;
            }
            // Strictly after t0, because Pick has dealt with the current moment, and strictly
            // before best, so the first of equal times wins. Any-state transitions come first
            // below and keep the priority they have in Pick.
            if (te > t0 && te <= t1 && te < best) {
                best = te;
                bestT = &tr;
            }
        };
        const std::string& cur = st.name;
        if (!quiet) {  // a quiet state has no transition with an exit time
            for (const auto& tr : controller_->anyState())
                if (tr.destination != cur || tr.canTransitionToSelf) consider(tr);
            for (const auto& tr : st.transitions) consider(tr);
        }
        if (!bestT) {
            player_.AdvanceTo(t1);
            return;
        }
        const int serial = serial_;
        // Events up to the exit point are raised before leaving the state. A handler may also have
        // replaced the controller, so bestT must not be read before this check.
        if (!player_.AdvanceTo(best) || serial_ != serial) return;  // an event handler changed the state
        const int dest = controller_->StateIndex(bestT->destination);
        if (dest < 0) {
            Log::Warning("animator transition to unknown state \"{}\"", bestT->destination);
            return;
        }
        if (!Holds(*bestT)) return;  // a handler changed the parameters
        Consume(*bestT);
        // Turns the unused clip time back into frame time, as the next state has its own speed.
        // With dt 0.1, speed 2 and a clip of length 1 at 0.9, t1 is 1.1 and best is 1, so 0.05 is
        // left.
        dt = static_cast<float>((t1 - best) / st.speed);
        Enter(dest, 0);
    }
}

// A quiet state whose clip is still set goes on to Step, which skips the transitions and only
// advances the clip.
void Animator::LateUpdate() {
    if (!controller_ || current_ < 0) return;
    // Resting in a state without a clip, where the last look found no transition that could
    // fire and nothing changed since: Step would do nothing (most pieces, most of the time).
    if (!player_.active() && quietSerial_ == serial_ && quietValues_ == valuesVersion_) return;
    // A state entered in this frame starts counting from the next one.
    float dt = 0;
    if (enterFrame_ != Time::frameCount())
        dt = updateMode == AnimatorUpdateMode::UnscaledTime ? Time::unscaledDeltaTime() : Time::deltaTime();
    Step(dt * speed);
}

}  // namespace mirlobo
