/*
 * Keeps a list of clips with unique names and plays one at a time: Play hands the clip to a
 * ClipPlayer, which poses the object, and LateUpdate advances it until a clip that plays once has
 * ended.
 */
#include "platform/anim/animation.h"

#include "platform/core/log.h"
#include "platform/core/time.h"

namespace mirlobo {

void Animation::AddClip(ClipPtr clip) {
    if (!clip) return;
    for (auto& c : clips_)
        if (c->name == clip->name) {
            // The player holds its own pointer, so a clip replaced while it runs plays on until
            // the next Play.
            c = std::move(clip);
            return;
        }
    clips_.push_back(std::move(clip));
}

ClipPtr Animation::GetClip(std::string_view name) const {
    for (auto& c : clips_)
        if (c->name == name) return c;
    return nullptr;
}

bool Animation::Play(std::string_view name) {
    ClipPtr clip = GetClip(name);
    if (!clip) {
        Log::Warning("animation \"{}\" not found on \"{}\"", name, gameObject()->name);
        return false;
    }
    player_.Start(std::move(clip), gameObject());
    playing_ = true;
    playFrame_ = Time::frameCount();
    return true;
}

void Animation::Stop() {
    player_.Stop();
    playing_ = false;
}

bool Animation::IsPlaying() const {
    return playing_ && player_.active();
}
bool Animation::IsPlaying(std::string_view name) const {
    return IsPlaying() && player_.clip()->name == name;
}

void Animation::LateUpdate() {
    if (!IsPlaying()) return;
    // A clip started in this frame starts counting from the next one.
    const float dt = playFrame_ == Time::frameCount()
                         ? 0.f
                         : (realtime ? Time::unscaledDeltaTime() : Time::deltaTime());
    // playing_ is left alone here: the handler's own Play or Stop has already set it, and
    // finished() would now speak of the new clip.
    if (!player_.Advance(dt * speed)) return;  // an event handler changed what plays
    if (player_.finished()) playing_ = false;
}

}  // namespace mirlobo
