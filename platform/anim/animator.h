#pragma once
// Animator: a small state machine of clips per template. States play a clip at a speed;
// transitions leave a state when their conditions hold (triggers, bool and int
// parameters) and, with an exit time, once the state's clip has played that far
// (exit time 1 with no condition = "when the clip ends"). Any-state transitions are
// checked first. A trigger stays set until a transition uses it. Transitions are instant.
//
//   auto ctl = std::make_shared<AnimatorController>();
//   ctl->AddTrigger("destroy");
//   ctl->AddState("idle", idleClip);
//   ctl->AddState("destroy", destroyClip);   // its clip ends with the event "SetAnimationDestroyingFinished"
//   ctl->AddTransition("idle", "destroy").When("destroy");
//   piece->AddComponent<Animator>(ctl)->On("SetAnimationDestroyingFinished", [...] { ... });
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/anim/clip.h"

namespace mirlobo {

enum class AnimatorParameterType { Trigger, Bool, Int };

struct AnimatorCondition {
    enum class Mode { If, IfNot, Equals, NotEqual, Greater, Less };  // If: trigger set / bool true
    std::string parameter;
    Mode mode = Mode::If;
    int threshold = 0;
    // Position of the parameter in the controller's list, found on first use; every
    // animator of one controller keeps its values in that order.
    mutable int parameterIndex = -1;
};

struct AnimatorTransition {
    std::string destination;
    std::vector<AnimatorCondition> conditions;
    bool hasExitTime = false;
    float exitTime = 1;                 // in passes of the source clip
    bool canTransitionToSelf = false;   // any-state transitions only
    mutable int destinationIndex = -1;  // state index of destination, found on first use

    AnimatorTransition& When(std::string triggerOrBool) {
        conditions.push_back({std::move(triggerOrBool), AnimatorCondition::Mode::If, 0});
        return *this;
    }
    AnimatorTransition& WhenNot(std::string boolName) {
        conditions.push_back({std::move(boolName), AnimatorCondition::Mode::IfNot, 0});
        return *this;
    }
    AnimatorTransition& WhenInt(std::string name, AnimatorCondition::Mode mode, int value) {
        conditions.push_back({std::move(name), mode, value});
        return *this;
    }
    AnimatorTransition& ExitTime(float normalized = 1) {
        hasExitTime = true;
        exitTime = normalized;
        return *this;
    }
};

struct AnimatorState {
    std::string name;
    ClipPtr clip;  // may be empty: the state then counts as ended at once
    float speed = 1;
    std::vector<AnimatorTransition> transitions;
};

// Shared by every object made from one template. References returned by the Add calls
// stay valid while the controller lives.
class AnimatorController {
  public:
    struct Parameter {
        std::string name;
        AnimatorParameterType type;
        int defaultValue = 0;
    };

    AnimatorController& AddTrigger(std::string name);
    AnimatorController& AddBool(std::string name, bool defaultValue = false);
    AnimatorController& AddInt(std::string name, int defaultValue = 0);
    // The first state added is the default one.
    AnimatorState& AddState(std::string name, ClipPtr clip = nullptr, float speed = 1);
    AnimatorState& AddState(std::string name, AnimationClip clip, float speed = 1) {
        return AddState(std::move(name), std::make_shared<const AnimationClip>(std::move(clip)), speed);
    }
    // From an existing state; an unknown source is reported and the transition is dropped.
    AnimatorTransition& AddTransition(std::string_view from, std::string to);
    AnimatorTransition& AddAnyStateTransition(std::string to);
    void SetDefaultState(std::string name) { defaultState_ = std::move(name); }

    const AnimatorState* FindState(std::string_view name) const;
    int StateIndex(std::string_view name) const;
    const std::deque<AnimatorState>& states() const { return states_; }
    const std::deque<AnimatorTransition>& anyState() const { return anyState_; }
    const std::vector<Parameter>& parameters() const { return parameters_; }
    const std::string& defaultState() const;

  private:
    std::deque<AnimatorState> states_;
    std::deque<AnimatorTransition> anyState_;
    std::vector<Parameter> parameters_;
    std::string defaultState_;
    AnimatorTransition dropped_;
};

enum class AnimatorUpdateMode { Normal, UnscaledTime };

class Animator : public Component {
  public:
    Animator() = default;
    explicit Animator(std::shared_ptr<const AnimatorController> controller)
        : controller_(std::move(controller)) {}

    float speed = 1;  // 0 pauses the clips (transitions on conditions still happen)
    AnimatorUpdateMode updateMode = AnimatorUpdateMode::Normal;

    // Resets the parameters and enters the default state.
    void SetController(std::shared_ptr<const AnimatorController> controller);
    const std::shared_ptr<const AnimatorController>& controller() const { return controller_; }

    void SetTrigger(std::string_view name);
    void ResetTrigger(std::string_view name);
    void SetBool(std::string_view name, bool value);
    bool GetBool(std::string_view name) const;
    void SetInteger(std::string_view name, int value);
    int GetInteger(std::string_view name) const;
    bool HasParameter(std::string_view name) const;

    // Jumps to a state at a normalized time of its clip.
    void Play(std::string_view state, float normalizedTime = 0);
    const std::string& currentStateName() const;
    bool IsInState(std::string_view name) const { return current_ >= 0 && currentStateName() == name; }
    float normalizedTime() const { return player_.normalizedTime(); }

    // Registers the operation that events of that name call (on the object's AnimationEvents).
    void On(std::string event, std::function<void()> fn) {
        EventsOf(gameObject()).On(std::move(event), std::move(fn));
    }

    void OnEnable() override;
    void LateUpdate() override;

  private:
    struct Value {
        std::string name;
        AnimatorParameterType type;
        int value;
    };
    Value* Find(std::string_view name, AnimatorParameterType type, bool report) const;
    void Reset();
    void Enter(int state, float normalizedTime);
    bool Holds(const AnimatorTransition& t) const;
    void Consume(const AnimatorTransition& t);
    // A transition that may fire now, with the clip at normalized time n; timed is set when
    // a transition with an exit time was looked at.
    const AnimatorTransition* Pick(float n, bool& timed) const;
    void Step(float dt);

    std::shared_ptr<const AnimatorController> controller_;
    mutable std::vector<Value> values_;
    mutable std::vector<std::string> warned_;
    int current_ = -1;
    int enterFrame_ = -1;
    int serial_ = 0;
    // Bumped on every change of values_. When the state (serial_) and the values are those
    // of quietSerial_/quietValues_, no transition can fire: the last look found none that
    // held, and none of them waits for an exit time.
    unsigned valuesVersion_ = 0;
    int quietSerial_ = -1;
    unsigned quietValues_ = 0;
    ClipPlayer player_;
};

}  // namespace mirlobo
