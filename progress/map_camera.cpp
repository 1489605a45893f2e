#include "progress/map_camera.h"

#include <algorithm>

#include "platform/core/input.h"
#include "platform/core/time.h"
#include "platform/io/language_table.h"
#include "platform/render/camera.h"
#include "platform/ui/event_system.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"

namespace mirlobo {

namespace {
constexpr float kSlideDecay = 10;   // share of the velocity lost per second
constexpr float kSlidePixels = 30;  // screen pixels of velocity per world unit moved per frame
constexpr float kGlideRate = 10;    // share of the way left that a glide covers per second
}  // namespace

void MapCamera::Awake() {
    _transform = &transform();
    if (!Camera) Camera = GetComponent<mirlobo::Camera>();
}

void MapCamera::OnEnable() {
    // The map shows again: the window may have changed meanwhile, and so may the language.
    FitView();
    ShowMoreLevelsText();
    languageSet_ = Subscription(LanguageSetEvent(), [this] { ShowMoreLevelsText(); });
}

void MapCamera::OnDisable() {
    languageSet_.Reset();
}

void MapCamera::ShowMoreLevelsText() {
    if (textMoreLevels) textMoreLevels->text = LocalizedText("GameCompleteMore");
}

void MapCamera::FitView() {
    mirlobo::Camera* cam = Camera.get();
    if (FitWidth <= 0 || !cam || Screen::width() <= 0 || Screen::height() <= 0) return;
    const float aspect = static_cast<float>(Screen::width()) / static_cast<float>(Screen::height());
    const float size = std::max(MinHalfHeight, FitWidth * 0.5f / aspect);
    if (cam->orthographicSize != size) cam->orthographicSize = size;
    Bounds.extents.x = std::max(FitWidth * 0.5f, size * aspect);
}

void MapCamera::PlaceMoreLevelsNote() {
    Text* note = textMoreLevels.get();
    if (!note || !moreLevelsAt || !Camera) return;
    auto* rt = note->GetComponent<RectTransform>();
    if (!rt) return;
    const Vec3 at = Camera->WorldToScreenPoint({moreLevelsAt->x, moreLevelsAt->y, 0});
    rt->SetScreenPosition(at.xy());
    const Rect r = rt->screenRect();
    const bool onScreen = r.x + r.width > 0 && r.y + r.height > 0 &&
                          r.x < static_cast<float>(Screen::width()) &&
                          r.y < static_cast<float>(Screen::height());
    if (note->enabled() != onScreen) note->SetEnabled(onScreen);
}

Vec2 MapCamera::ApplyBounds(Vec2 position) const {
    const mirlobo::Camera* cam = Camera.get();
    if (!cam) return position;
    const float s = cam->orthographicSize;
    const float w = static_cast<float>(Screen::width()),
                h = static_cast<float>(std::max(1, Screen::height()));
    const float halfWidth = s * 2 * (w / h) * 0.5f;
    const float halfHeight = s * 2 * 0.5f;
    const Vec2 lo = Bounds.min(), hi = Bounds.max();
    return {std::min(std::max(position.x, lo.x + halfWidth), hi.x - halfWidth),
            std::min(std::max(position.y, lo.y + halfHeight), hi.y - halfHeight)};
}

void MapCamera::SetPosition(Vec2 position) {
    Transform& t = _transform ? *_transform : transform();
    const Vec2 p = ApplyBounds(position);
    t.SetPosition({p.x, p.y, t.position().z});
}

void MapCamera::MoveCamera(Vec2 prev, Vec2 cur, int fingerId) {
    if (EventSystem::IsPointerOverUI(fingerId) || !Camera) return;
    const Vec3 a = Camera->ScreenToWorldPoint({prev.x, prev.y, 0});
    const Vec3 b = Camera->ScreenToWorldPoint({cur.x, cur.y, 0});
    SetPosition(_transform->position().xy() + (a - b).xy());
}

void MapCamera::GlideTo(Vec2 position) {
    glide_ = ApplyBounds(position);
    deltaV = {};
}

void MapCamera::Update() {
    FitView();
    // The wheel over the map moves it up (away from the player) or down at once.
    if (const float wheel = Input::wheel(); wheel != 0 && !EventSystem::IsPointerOverUI(0)) {
        glide_.reset();
        deltaV = {};
        SetPosition(_transform->position().xy() + Vec2{0, wheel * kWheelUnits});
    }
    if (glide_) {
        const Vec2 at = _transform->position().xy();
        const Vec2 to = *glide_;
        if ((to - at).magnitude() < 0.01f) {
            SetPosition(to);
            glide_.reset();
        } else {
            SetPosition(at + (to - at) * std::min(1.f, Time::unscaledDeltaTime() * kGlideRate));
        }
    }
    const bool oneTouch = Input::touchCount() == 1;
    const Touch touch = oneTouch ? Input::GetTouch(0) : Touch{};
    // A touch that began on the interface (a button pressed on the map) is no drag of the map at
    // all: it neither moves the map nor leaves a velocity to slide with when it lifts.
    if (oneTouch && !EventSystem::PointerStartedOnUI(touch.fingerId)) {
        const bool ended = touch.phase == TouchPhase::Ended || touch.phase == TouchPhase::Canceled;
        if (ended) {
            touched = false;
        } else if (touch.phase == TouchPhase::Began || touch.fingerId != dragFinger_) {
            // A finger left over when the dragging one lifted under two fingers starts a drag of
            // its own.
            touched = true;
            glide_.reset();
            deltaV = {};
            _prevPosition = firstV = touch.position;
            currentTime = Time::time();
            dragFinger_ = touch.fingerId;
        } else if (touch.position != _prevPosition) {
            MoveCamera(_prevPosition, touch.position, touch.fingerId);
            deltaV = _prevPosition - touch.position;
            _prevPosition = touch.position;
        }
        return;
    }
    // Two fingers (or none) are no drag; a slide under way goes on. The dragging finger's
    // position is still followed, so that when the other finger lifts its drag goes on from
    // where it is, without the map jumping by the way it went meanwhile.
    if (!oneTouch) {
        const auto& touches = Input::touches();
        const auto drag = std::find_if(touches.begin(), touches.end(),
                                       [&](const Touch& t) { return t.fingerId == dragFinger_; });
        if (drag == touches.end())
            dragFinger_ = -1;
        else
            _prevPosition = drag->position;
    }
    if (touched) return;
    // Real time: the map is never paused, and the game's time scale may still be 0 when the map
    // comes back from a paused level. The loss is capped at the whole velocity: after a long
    // frame the slide stops instead of turning round and growing.
    const float dt = Time::unscaledDeltaTime();
    deltaV -= deltaV * std::min(1.f, dt * kSlideDecay);
    if (deltaV == Vec2{}) return;
    // The map camera is never rotated: its own axes are the world's.
    _transform->Translate({deltaV.x / kSlidePixels, deltaV.y / kSlidePixels, 0});
}

void MapCamera::LateUpdate() {
    FitView();
    SetPosition(_transform->position().xy());
    PlaceMoreLevelsNote();
}

}  // namespace mirlobo
