#pragma once
// Plays named clips on its object directly (no state machine), e.g. a clip built at run
// time. Advances in LateUpdate, by game time unless `realtime`.
//
//   auto* anim = root->AddComponent<Animation>();
//   anim->AddClip(std::move(appear));
//   anim->On("EndAnimGamField", [] { ... });
//   anim->Play("appear");
#include <string>
#include <string_view>
#include <vector>

#include "platform/anim/clip.h"

namespace mirlobo {

class Animation : public Component {
  public:
    float speed = 1;        // 0 pauses
    bool realtime = false;  // advance by real time (runs while Time::timeScale() is 0)

    void AddClip(ClipPtr clip);  // a clip of the same name is replaced
    void AddClip(AnimationClip clip) { AddClip(std::make_shared<const AnimationClip>(std::move(clip))); }
    ClipPtr GetClip(std::string_view name) const;
    // Plays the named clip from its start; false (and a warning) when there is no such clip.
    bool Play(std::string_view name);
    void Stop();  // the object keeps its current pose
    bool IsPlaying() const;
    bool IsPlaying(std::string_view name) const;
    float time() const { return player_.time(); }
    // Registers the operation that events of that name call (on the object's AnimationEvents).
    void On(std::string event, std::function<void()> fn) {
        EventsOf(gameObject()).On(std::move(event), std::move(fn));
    }

    void LateUpdate() override;

  private:
    std::vector<ClipPtr> clips_;
    ClipPlayer player_;
    bool playing_ = false;
    int playFrame_ = -1;
};

}  // namespace mirlobo
