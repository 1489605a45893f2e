/*
 * Draws the looks of a chain in progress from the manager's list of chained pieces. Awake builds
 * the tail, the count and their parent once. LateUpdate then collects the pieces' positions
 * afresh, hides pooled parts the chain no longer needs, and places discs and rims along it before
 * it sets the tail and count from the finger. Discs and rims are kept in pools that grow on demand
 * and are switched off rather than destroyed, so a pool index stands for a position in the chain.
 */
#include "shell/prefabs/chain_look.h"

#include <algorithm>
#include <array>
#include <string>

#include "match/board_snapshot.h"
#include "match/item.h"
#include "match/level_manager.h"
#include "match/line.h"
#include "match/prefab_paths.h"
#include "platform/core/input.h"
#include "platform/render/camera.h"
#include "platform/render/line_renderer.h"
#include "platform/render/sprite_renderer.h"
#include "platform/render/world_text.h"

namespace mirlobo {

namespace {

constexpr float kWidthOfCell = 0.34f;  // the line's width, in cells
// Counted twice in the full rim width: 0.34 + 2 * 0.07 = 0.48 of a cell.
constexpr float kRimOfCell = 0.07f;    // the light rim on each side, in cells
constexpr float kTailOfCell = 0.8f;    // the tail reaches at most this far towards the finger
constexpr float kCountOfCell = 0.5f;   // the count's height
// The count sits above and to the left of the finger, clear of a right hand's fingertip.
constexpr Vec2 kCountOffsetOfCell{-0.55f, 0.75f};
constexpr int kLineOrder = board_order::kOutline;  // above the floors, under the pieces
// Line, discs and rims share one sorting order, so these depths layer them: the rim lies furthest
// back, then the coloured discs, then the line at the pieces' own depth.
constexpr float kRimDepth = 0.02f, kJointDepth = 0.01f;
const Color kRim = Color(1, 1, 1, 0.92f);

// The pieces' own main colours, a little deeper so the line reads on the light floor.
constexpr std::array<uint32_t, 6> kChainColours{0xe0293a, 0xf59a0c, 0x2fae2b, 0x1f74e0, 0x8d44d6, 0x10b4b8};

// Cell size in world units: a squareWidth of 1.2 under a field scaled by 0.5 gives 0.6. The
// absolute value keeps a mirrored field from giving negative widths, and a missing field or a zero
// scale counts as 1.
float CellSize(const LevelManager& lm) {
    const float scale = lm.scene().GameField ? std::fabs(lm.scene().GameField->transform().lossyScale().x)
                                             : 1.f;
    return lm.scene().squareWidth * (scale > 0 ? scale : 1.f);
}

}  // namespace

Color ChainLook::ChainColor(int colour) {
    if (colour < 0 || colour >= static_cast<int>(kChainColours.size())) return Color::RGBA8(120, 120, 130);
    const uint32_t c = kChainColours[static_cast<size_t>(colour)];
    // Each cast keeps only the lowest byte after the shift, so 0xe0293a splits into 224, 41 and
    // 58.
    return Color::RGBA8(static_cast<uint8_t>(c >> 16), static_cast<uint8_t>(c >> 8), static_cast<uint8_t>(c));
}

Color ChainLook::CountColor(bool bonusDue) {
    return bonusDue ? Color::RGBA8(255, 200, 40) : Color::white();
}

void ChainLook::Awake() {
    // Under a child without a segment of its own, so the line does not take these for its segments.
    root_ = GameObject::Create("Looks", gameObject());
    GameObject* tailGo = GameObject::Create("Tail", root_);
    tail_ = tailGo->AddComponent<LineRenderer>();
    tail_->sortingOrder = kLineOrder;
    GameObject* tailRimGo = GameObject::Create("TailRim", root_);
    tailRimGo->transform().localPosition = {0, 0, kRimDepth};
    tailRim_ = tailRimGo->AddComponent<LineRenderer>();
    tailRim_->sortingOrder = kLineOrder;
    GameObject* countGo = GameObject::Create("ChainCount", root_);
    count_ = countGo->AddComponent<WorldText>("");
    count_->bold = true;
    count_->outlineColor = Color::RGBA8(60, 25, 90);
    count_->sortingOrder = board_order::kEffect + 4;
    // A child of the count, so it moves and hides with it; its sorting order is one lower, which
    // keeps the number on top.
    GameObject* badgeGo = GameObject::Create("Badge", countGo);
    badge_ = badgeGo->AddComponent<SpriteRenderer>("chain_joint");
    badge_->color = Color::RGBA8(60, 25, 90, 215);
    badge_->sortingOrder = board_order::kEffect + 3;
    // Must come last, since it uses the tail, its rim and the count created above.
    HideFrom(0);
}

// Returns disc k switched on, first growing the pool up to that index. Depth and order are applied
// only when a disc is created, so each pool must be asked with the same values every time.
SpriteRenderer* ChainLook::Disc(std::vector<Ref<SpriteRenderer>>& pool, size_t k, float z, int order) {
    while (pool.size() <= k) {
        GameObject* go = GameObject::Create("Joint", root_);
        go->transform().localPosition = {0, 0, z};
        auto* sr = go->AddComponent<SpriteRenderer>("chain_joint");
        sr->sortingOrder = order;
        pool.push_back(sr);
    }
    SpriteRenderer* sr = pool[k].get();
    sr->gameObject()->SetActive(true);
    return sr;
}

// Segment k joins pieces k and k + 1 of the chain.
LineRenderer* ChainLook::RimSegment(size_t k) {
    while (rims_.size() <= k) {
        GameObject* go = GameObject::Create("Rim", root_);
        go->transform().localPosition = {0, 0, kRimDepth};
        auto* lr = go->AddComponent<LineRenderer>();
        lr->sortingOrder = kLineOrder;
        rims_.push_back(lr);
    }
    LineRenderer* lr = rims_[k].get();
    lr->gameObject()->SetActive(true);
    return lr;
}

void ChainLook::HideFrom(size_t used) {
    for (auto* pool : {&joints_, &rimJoints_})
        for (size_t k = used; k < pool->size(); ++k) (*pool)[k]->gameObject()->SetActive(false);
    // A chain of n pieces has n - 1 rims: with 3 used, discs are hidden from index 3 and rims from
    // index 2. The test for 0 stops the unsigned subtraction from wrapping round.
    for (size_t k = used > 0 ? used - 1 : 0; k < rims_.size(); ++k) rims_[k]->gameObject()->SetActive(false);
    if (used == 0) {
        tail_->gameObject()->SetActive(false);
        tailRim_->gameObject()->SetActive(false);
        count_->gameObject()->SetActive(false);
    }
}

void ChainLook::LateUpdate() {
    LevelManager* lm = LevelManager::i();
    Line* line = GetComponent<Line>();
    std::vector<Vec3> points;
    int colour = -1;
    if (lm)
        for (const Ref<Item>& piece : lm->chain().destroyAnyway())
            if (piece) {
                points.push_back(piece->transform().position());
                // The first piece with a non-negative colour index decides for the whole chain; if
                // none has one, the index stays -1 and the line is grey.
                if (colour < 0) colour = piece->COLOR;
            }
    // Comes before the early return, so that an emptied chain also loses its tail and count.
    HideFrom(points.size());
    if (points.empty() || !lm) return;

    const float cell = CellSize(*lm);
    const float width = cell * kWidthOfCell;
    const float rimWidth = width + 2 * cell * kRimOfCell;
    const Color ink = ChainColor(colour);

    // The segments the line draws between the pieces take the chain's looks.
    if (line)
        for (const Ref<LineRenderer>& segment : line->lines)
            if (segment) {
                segment->SetWidth(width);
                segment->SetColors(ink);
            }
    for (size_t k = 0; k < points.size(); ++k) {
        const Vec3 p = points[k];
        SpriteRenderer* rimJoint = Disc(rimJoints_, k, kRimDepth, kLineOrder);
        // Sets the world position, as the pieces' positions are world ones too; the depth is added
        // to the piece's own z.
        rimJoint->transform().SetPosition({p.x, p.y, p.z + kRimDepth});
        rimJoint->size = Vec2{rimWidth, rimWidth};
        rimJoint->color = kRim;
        SpriteRenderer* joint = Disc(joints_, k, kJointDepth, kLineOrder);
        joint->transform().SetPosition({p.x, p.y, p.z + kJointDepth});
        joint->size = Vec2{width, width};
        joint->color = ink;
        if (k >= 1) {
            LineRenderer* rim = RimSegment(k - 1);
            rim->SetPositions({points[k - 1], p});
            rim->SetWidth(rimWidth);
            rim->SetColors(kRim);
        }
    }

    // The tail and the count follow the finger while it is down (or the board cursor).
    const Vec3 last = points.back();
    std::optional<Vec2> finger;
    if (Input::touchCount() > 0)
        if (Camera* cam = Camera::main()) {
            const Touch touch = Input::GetTouch(0);
            if (touch.phase != TouchPhase::Ended && touch.phase != TouchPhase::Canceled) {
                const Vec3 w = cam->ScreenToWorldPoint({touch.position.x, touch.position.y, 0});
                finger = Vec2{w.x, w.y};
            }
        }
    // A chain drawn by keys: its cursor stands for the finger.
    if (!finger) finger = lm->KeyChainPoint();
    // A finger within half a line width of the last centre is still over that piece's disc, so no
    // tail is needed. It also means the direction normalized below is never zero.
    const bool showTail = finger && (*finger - last.xy()).magnitude() > width * 0.5f;
    tail_->gameObject()->SetActive(showTail);
    tailRim_->gameObject()->SetActive(showTail);
    if (showTail) {
        Vec2 d = *finger - last.xy();
        // With a cell of 1.2 the tail stops at 0.96, however far away the finger is.
        const float reach = std::min(d.magnitude(), cell * kTailOfCell);
        const Vec2 end = last.xy() + d.normalized() * reach;
        tail_->SetPositions({last, {end.x, end.y, last.z}});
        tail_->startWidth = width;
        tail_->endWidth = width * 0.6f;
        tail_->startColor = ink;
        tail_->endColor = Color(ink.r, ink.g, ink.b, 0.55f);
        tailRim_->SetPositions({last, {end.x, end.y, last.z}});
        tailRim_->startWidth = rimWidth;
        // Adds the full rim to the narrowed end, so the rim stays equally wide along the taper: in
        // cells, 0.204 + 0.14 = 0.344.
        tailRim_->endWidth = width * 0.6f + (rimWidth - width);
        tailRim_->startColor = kRim;
        tailRim_->endColor = Color(1, 1, 1, 0.5f);
    }

    const int length = static_cast<int>(points.size());
    // Only while the finger draws the chain: once lifted, the pieces go on to be destroyed.
    const bool counted = finger && length >= kCountFrom;
    count_->gameObject()->SetActive(counted);
    if (counted) {
        const float period = lm->extraItemEvery + static_cast<float>(lm->chain().extraCageAddItem());
        // With a period of 6 and 1 extra from cages, the count turns gold at 7 pieces and stays so
        // for longer chains. A period of zero or less keeps it white.
        const bool bonusDue = period > 0 && static_cast<float>(length) >= period;
        count_->text = std::to_string(length);
        count_->fontSize = cell * kCountOfCell;
        count_->outlineWidth = cell * 0.05f;
        count_->color = CountColor(bonusDue);
        const Vec2 at = (finger ? *finger : last.xy()) + kCountOffsetOfCell * cell;
        count_->transform().SetPosition({at.x, at.y, last.z});
        // Two digits need a wider badge than one.
        const float badge = cell * (length >= 10 ? 0.95f : 0.75f);
        badge_->size = Vec2{badge, badge};
    }
}

}  // namespace mirlobo
