// Sequences: a timeline of tweens and callbacks that plays as one tween.
#include <algorithm>
#include <cmath>

#include "platform/anim/tween_core.h"
#include "platform/core/log.h"

namespace mirlobo {

namespace detail {

// Length a tween takes up on the timeline. If its full duration is not finite, as with endless
// looping, it counts as its delay and a single pass: 0.5 and 2 give 2.5.
float SequenceCore::Span(const TweenCore& t) {
    const double f = t.FullDuration();
    return std::isfinite(f) ? static_cast<float>(f) : t.delay + t.duration;
}
void SequenceCore::Add(Item it) {
    // Apply holds references into items while callbacks run, and an insertion then could move the
    // item being used.
    if (started) {
        Log::Warning("a tween was added to a sequence that has already started; ignored");
        return;
    }
    // upper_bound puts a new item after those with the same start, so items at equal times play in
    // the order they were added.
    auto pos = std::upper_bound(items.begin(), items.end(), it.start,
                                [](float s, const Item& x) { return s < x.start; });
    lastStart = it.start;
    // Worked out before the item is moved into the list, which would leave its tween pointer
    // empty.
    const float end = it.start + (it.tween ? Span(*it.tween) : 0.f);
    items.insert(pos, std::move(it));
    duration = std::max(duration, end);
}
void SequenceCore::Shift(float s) {
    for (auto& it : items) it.start += s;
    duration += s;
    // Moved along with the items, so a Join after a PrependInterval still lines up with the last
    // added item.
    lastStart += s;
}
void SequenceCore::BeginPass(bool forward) {
    // Lets the first Apply of the pass include callbacks lying exactly on its starting edge; one
    // at time 0 would otherwise be skipped.
    passStart = true;
    if (loopType != LoopType::Restart) return;
    ++g_silent;  // put every tween back where the pass starts, quietly
    if (forward) {
        // Rewinding runs from last to first so that, where several tweens drive one value, the
        // earliest writes last. After moves 0 to 5 and 5 to 10, the other order would leave 5
        // instead of 0.
        for (size_t i = items.size(); i-- > 0;)
            if (auto& tw = items[i].tween; tw && tw->started && !tw->killed) tw->SeekTo(0);
    } else {
        // A backward pass begins at the end of the timeline, so here the latest tween must write
        // last.
        for (auto& it : items)
            if (it.tween && !it.tween->killed) it.tween->SeekTo(Span(*it.tween));
    }
    --g_silent;
}
// Eases the sequence by bending its playhead: with duration 4, time 1 and an ease result of 0.5,
// the items see time 2. Clamping keeps overshooting eases inside the timeline.
float SequenceCore::Eased(float x) const {
    if (ease == Ease::Linear || duration <= 0) return x;
    return std::clamp(Evaluate(ease, x / duration), 0.f, 1.f) * duration;
}
void SequenceCore::Apply(float from, float to) {
    from = Eased(from);
    to = Eased(to);
    const bool includeFrom = passStart;
    passStart = false;
    const size_t n = items.size();
    // Direction is judged after easing, since an ease that swings back can move the playhead
    // backwards within a forward pass.
    if (from <= to) {
        for (size_t i = 0; i < n && !killed; ++i) {
            Item& it = items[i];
            if (!it.tween) {
                // The step excludes its start and includes its end, so a callback at 1.0 fires
                // once across the steps 0.9 to 1.0 and 1.0 to 1.1.
                if ((it.start > from || (includeFrom && it.start == from)) && it.start <= to)
                    Fire(it.callback);
                continue;
            }
            auto tw = it.tween;  // the item list is fixed once started; keep the tween alive anyway
            if (tw->killed) continue;
            if (to < it.start || from > it.start + Span(*tw)) continue;
            // A tween crossed whole in one step still gets its seek: with start 1, span 0.5 and a
            // step from 0.9 to 2, it is sent to 1.
            tw->SeekTo(to - it.start);
        }
    } else {
        for (size_t i = n; i-- > 0 && !killed;) {
            Item& it = items[i];
            if (!it.tween) {
                if ((it.start < from || (includeFrom && it.start == from)) && it.start >= to)
                    Fire(it.callback);
                continue;
            }
            auto tw = it.tween;
            // A tween that has not started has changed nothing, so going backwards has nothing to
            // undo.
            if (tw->killed || !tw->started) continue;
            if (from < it.start || to > it.start + Span(*tw)) continue;
            // A step that lands before the tween's start takes it back to exactly 0.
            tw->SeekTo(std::max(0.f, to - it.start));
        }
    }
}
// Marks bound tweens as killed but leaves them in the list, where Apply skips them. A child killed
// here is not searched further, so its own children are not counted.
int SequenceCore::KillBoundChildren(const Object* o) {
    int n = 0;
    for (auto& it : items) {
        if (!it.tween || it.tween->killed) continue;
        if (it.tween->BoundTo(o)) {
            it.tween->killed = true;
            ++n;
        } else {
            n += it.tween->KillBoundChildren(o);
        }
    }
    return n;
}

}  // namespace detail

Sequence& Sequence::Append(const TweenRef& t) {
    if (auto c = TweenFactory::Adopt(*this, t)) {
        auto seq = TweenFactory::Seq(*this);
        // The current duration includes appended intervals: after a 1 s tween and a 0.5 s
        // interval, the next tween starts at 1.5.
        seq->Add({seq->duration, c, {}});
    }
    return *this;
}
Sequence& Sequence::Join(const TweenRef& t) {
    if (auto c = TweenFactory::Adopt(*this, t)) {
        auto seq = TweenFactory::Seq(*this);
        // Starts with the most recently added item, callbacks included, even if another item
        // starts or ends later.
        seq->Add({seq->lastStart, c, {}});
    }
    return *this;
}
Sequence& Sequence::Insert(float at, const TweenRef& t) {
    if (auto c = TweenFactory::Adopt(*this, t)) TweenFactory::Seq(*this)->Add({std::max(0.f, at), c, {}});
    return *this;
}
Sequence& Sequence::AppendInterval(float seconds) {
    // Only the end moves, so a trailing interval is part of the sequence's length, and a following
    // Join still uses the last item's start.
    if (auto seq = TweenFactory::Seq(*this); seq && !seq->started) seq->duration += std::max(0.f, seconds);
    return *this;
}
Sequence& Sequence::PrependInterval(float seconds) {
    if (auto seq = TweenFactory::Seq(*this); seq && !seq->started) seq->Shift(std::max(0.f, seconds));
    return *this;
}
Sequence& Sequence::AppendCallback(std::function<void()> f) {
    // A null tween is what marks an item as a callback; it takes up no time.
    if (auto seq = TweenFactory::Seq(*this)) seq->Add({seq->duration, nullptr, std::move(f)});
    return *this;
}
Sequence& Sequence::InsertCallback(float at, std::function<void()> f) {
    if (auto seq = TweenFactory::Seq(*this)) seq->Add({std::max(0.f, at), nullptr, std::move(f)});
    return *this;
}

namespace Tweens {

Sequence NewSequence() {
    return TweenFactory::Make<Sequence>(std::make_shared<detail::SequenceCore>(), 0, nullptr);
}

}  // namespace Tweens

}  // namespace mirlobo
