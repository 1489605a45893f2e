/*
 * Holds clip data, the table of event handlers on an object, and the player that applies a clip to
 * it. Start remembers the object's pose and shows the first sample; AdvanceTo then gathers the
 * events passed, stores the new time, poses the object and only then calls the handlers. Handlers
 * may start or stop clips on the same player, so both operations bump a serial that AdvanceTo
 * compares after each call.
 */
#include "platform/anim/clip.h"

#include <algorithm>
#include <cmath>

#include "platform/core/log.h"
#include "platform/core/tintable.h"

namespace mirlobo {

// A clip has at most one track per channel, so setting a channel again replaces its curve.
AnimationClip& AnimationClip::SetCurve(ClipChannel channel, AnimationCurve curve) {
    for (auto& t : tracks)
        if (t.channel == channel) {
            t.curve = std::move(curve);
            return *this;
        }
    tracks.push_back({channel, std::move(curve)});
    return *this;
}

AnimationClip& AnimationClip::AddEvent(float time, std::string eventName) {
    // upper_bound inserts behind events of equal time, so they stay sorted and those at the same
    // moment are raised in the order they were added.
    auto pos = std::upper_bound(events.begin(), events.end(), time,
                                [](float t, const AnimationEvent& e) { return t < e.time; });
    events.insert(pos, AnimationEvent{time, std::move(eventName)});
    return *this;
}

// ---- AnimationEvents ----

void AnimationEvents::On(std::string name, std::function<void()> fn, const Object* owner) {
    // One handler per name: a second On replaces the first.
    Off(name);
    // The flag tells a handler that never had an owner from one whose owner is gone; only the
    // latter is skipped.
    Handler h{std::move(name), std::move(fn), owner != nullptr, {}};
    if (owner) h.owner = owner->LifeToken();
    handlers_.push_back(std::move(h));
}

void AnimationEvents::Off(std::string_view name) {
    std::erase_if(handlers_, [&](const Handler& h) { return h.name == name; });
}

bool AnimationEvents::Has(std::string_view name) const {
    for (auto& h : handlers_)
        if (h.name == name && h.fn && !(h.owned && h.owner.expired())) return true;
    return false;
}

// False means that nobody handled the event, including when the owner is gone; ClipPlayer then
// logs it.
bool AnimationEvents::Raise(std::string_view name) {
    for (auto& h : handlers_)
        if (h.name == name) {
            if (!h.fn || (h.owned && h.owner.expired())) return false;
            auto fn = h.fn;  // the handler may replace itself
            fn();
            // Return without touching h or the loop again, as the handler may have added or
            // removed entries in handlers_.
            return true;
        }
    return false;
}

// Players on one object share this component, so the same event name registered through two of
// them keeps only the later handler.
AnimationEvents& EventsOf(GameObject* go) {
    if (auto* e = go->GetComponent<AnimationEvents>()) return *e;
    return *go->AddComponent<AnimationEvents>();
}

// ---- ClipPlayer ----

void ClipPlayer::Start(ClipPtr clip, GameObject* go, float at) {
    ++serial_;
    clip_ = std::move(clip);
    go_ = go;
    time_ = std::max(0.f, at);
    // Events at exactly the start time are not raised here but by the first AdvanceTo, even if
    // that call moves no time.
    startPending_ = true;
    if (!clip_ || !go) {
        clip_ = nullptr;
        return;
    }
    // Taken before Sample changes the pose, because offset and factor channels build on it.
    // Restarting halfway through a movement therefore takes the moved pose as the new base.
    base_ = go->transform().localPosition;
    baseScale_ = go->transform().localScale;
    const float len = clip_->length;
    // Starting at 3 in a clip of length 2 gives 2 when it plays once; a looping clip keeps 3 and
    // shows the pose at 1.
    if (clip_->wrap == WrapMode::Once || len <= 0) time_ = std::min(time_, double(std::max(0.f, len)));
    Sample(
        static_cast<float>(clip_->wrap == WrapMode::Loop && len > 0 ? std::fmod(time_, double(len)) : time_));
}

void ClipPlayer::Stop() {
    ++serial_;
    clip_ = nullptr;
}

float ClipPlayer::normalizedTime() const {
    if (!clip_) return 0;
    return clip_->length > 0 ? static_cast<float>(time_ / clip_->length) : 1.f;
}

// A looping clip with a length never finishes. A clip that has ended stays set, so
// normalizedTime() goes on reading 1.
bool ClipPlayer::finished() const {
    if (!clip_) return true;
    return (clip_->wrap == WrapMode::Once || clip_->length <= 0) && time_ >= clip_->length;
}

// Returns false only when a handler started or stopped a clip; callers must then drop what they
// know of the old one. Time never runs backwards.
bool ClipPlayer::AdvanceTo(double t1) {
    if (!clip_) return true;
    if (!go_) {  // the object is gone
        clip_ = nullptr;
        return true;
    }
    const AnimationClip* clip = clip_.get();
    const float len = clip->length;
    const bool once = clip->wrap == WrapMode::Once || len <= 0;
    if (once) t1 = std::min(t1, double(std::max(0.f, len)));
    const double t0 = time_;
    if (t1 < t0) t1 = t0;
    if (t1 == t0 && !startPending_) return true;

    std::vector<const AnimationEvent*> due;
    auto collect = [&](double lo, double hi, bool includeLo) {
        for (const auto& e : clip->events) {
            const double te = std::min(e.time, std::max(0.f, len));
            // The lower end is open, so an event lying where two steps meet is raised once. An
            // event placed after the clip's end counts as being at the end.
            if ((te > lo || (includeLo && te >= lo)) && te <= hi) due.push_back(&e);
        }
    };
    double local = t1;
    if (once) {
        collect(t0, t1, startPending_);
    } else {
        // One range per pass touched. With length 2, going from 1.5 to 4.5 covers 1.5 to 2, then 0
        // to 2, then 0 to 0.5; later passes include their 0, which the previous range has not
        // covered.
        const long pass0 = static_cast<long>(std::floor(t0 / len));
        const long pass1 = static_cast<long>(std::floor(t1 / len));
        constexpr long kMaxPasses = 64;  // a huge step raises the events of the last passes only
        for (long p = std::max(pass0, pass1 - kMaxPasses); p <= pass1; ++p) {
            const double lo = p == pass0 ? t0 - static_cast<double>(p) * len : 0.0;
            const double hi = p == pass1 ? t1 - static_cast<double>(p) * len : len;
            collect(lo, hi, p == pass0 ? startPending_ : true);
        }
        local = t1 - static_cast<double>(pass1) * len;
    }
    // Time and pose are set before the handlers run, so they see the object as it is at the new
    // time.
    time_ = t1;
    startPending_ = false;
    Sample(static_cast<float>(local));
    if (due.empty()) return true;
    const ClipPtr keep = clip_;  // handlers may replace the clip: its events stay meanwhile
    const int serial = serial_;
    for (const AnimationEvent* e : due) {
        Raise(*e);
        // The remaining events belong to the replaced clip and are dropped.
        if (serial_ != serial) return false;
    }
    return true;
}

void ClipPlayer::Sample(float local) {
    GameObject* go = go_.get();
    if (!go || !clip_) return;
    Transform& tr = go->transform();
    for (const auto& track : clip_->tracks) {
        // An empty curve leaves the property as it is.
        if (track.curve.empty()) continue;
        const float v = track.curve.Evaluate(local);
        switch (track.channel) {
            case ClipChannel::LocalPositionX:
                tr.localPosition.x = v;
                break;
            case ClipChannel::LocalPositionY:
                tr.localPosition.y = v;
                break;
            case ClipChannel::PositionOffsetX:
                tr.localPosition.x = base_.x + v;
                break;
            case ClipChannel::PositionOffsetY:
                tr.localPosition.y = base_.y + v;
                break;
            case ClipChannel::LocalScaleX:
                tr.localScale.x = v;
                break;
            case ClipChannel::LocalScaleY:
                tr.localScale.y = v;
                break;
            case ClipChannel::Rotation:
                tr.localRotation = v;
                break;
            case ClipChannel::ScaleFactorX:
                // Multiplies the scale from Start, not the current one, so factors do not build up
                // from frame to frame: 1.2 on a base of 0.5 gives 0.6 each time.
                tr.localScale.x = baseScale_.x * v;
                break;
            case ClipChannel::ScaleFactorY:
                tr.localScale.y = baseScale_.y * v;
                break;
            case ClipChannel::Alpha: {
                auto setAlpha = [v](Tintable* t) {
                    // Only alpha is replaced; the object's own colour stays.
                    Color c = t->GetColor();
                    c.a = v;
                    t->SetColor(c);
                };
                if (clip_->alphaIncludesChildren)
                    go->ForEachComponentInChildren<Tintable>(setAlpha, true);
                else
                    go->ForEachComponent<Tintable>(setAlpha);
                break;
            }
        }
    }
}

void ClipPlayer::Raise(const AnimationEvent& e) {
    GameObject* go = go_.get();
    // An earlier handler in the same step may have destroyed the object.
    if (!go) return;
    auto* events = go->GetComponent<AnimationEvents>();
    if (events && events->Raise(e.name)) return;
    // Logged once per event name for this player, since a looping clip would repeat it on each
    // pass.
    if (std::find(warned_.begin(), warned_.end(), e.name) != warned_.end()) return;
    warned_.push_back(e.name);
    Log::Warning("animation event \"{}\" of clip \"{}\" on \"{}\" has no handler", e.name,
                 clip_ ? clip_->name : "", go->name);
}

}  // namespace mirlobo
