#include "boosts/tutorial_manager.h"

#include <algorithm>
#include <cstdlib>
#include <optional>

#include "match/item.h"
#include "match/level_manager.h"
#include "match/square.h"
#include "match/tips_manager.h"
#include "platform/core/input.h"
#include "platform/io/language_table.h"
#include "platform/render/camera.h"
#include "platform/render/sprite_renderer.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"

namespace mirlobo {

namespace {

constexpr int kTutorialLevel = 1;
constexpr Vec3 kFingertipOffset{1, -1, 0};  // from the hand picture's centre to a piece under the fingertip
constexpr float kCaptionMargin = 12;        // canvas units between the caption and its neighbours
constexpr float kCaptionHeight = 140;       // canvas units, when there is room

bool OnTutorialLevel() {
    const LevelManager* lm = LevelManager::i();
    return lm && lm->currentLevel == kTutorialLevel;
}

bool Adjacent(const Item& a, const Item& b) {
    if (!a.square || !b.square) return false;
    return std::abs(a.square->col - b.square->col) <= 1 && std::abs(a.square->row - b.square->row) <= 1;
}

// Whether a finger can draw the pieces in this order: each one touches the one before.
bool Drawable(const std::vector<Ref<Item>>& chain) {
    for (size_t k = 1; k < chain.size(); ++k)
        if (!Adjacent(*chain[k - 1], *chain[k])) return false;
    return true;
}

void SortFrom(std::vector<Ref<Item>>& chain, Vec3 from) {
    std::stable_sort(chain.begin(), chain.end(), [from](const Ref<Item>& a, const Ref<Item>& b) {
        return TutorialManager::SortByDistance(from, *a, *b) < 0;
    });
}

}  // namespace

void TutorialManager::OnEnable() {
    onLevelLoaded_ = Subscription(LevelManager::OnLevelLoaded(), [this] { CheckNewTarget(); });
    onStartPlay_ = Subscription(LevelManager::OnStartPlay(), [this] { DisableTutorial(); });
    if (textTutorial)
        textTutorial->text = languageText ? languageText("Tutorial") : LocalizedText("Tutorial");
}

void TutorialManager::OnDisable() {
    onLevelLoaded_.Reset();
    onStartPlay_.Reset();
}

void TutorialManager::CheckNewTarget() {
    if (!OnTutorialLevel() || showed) return;
    // A reshuffle loads the board again: one wait is enough.
    if (waiting_) StopCoroutine(waiting_);
    waiting_ = StartCoroutine(WaitForChain());
}

Routine TutorialManager::WaitForChain() {
    std::vector<Ref<Item>> chain;
    for (;;) {
        if (const TipsManager* tips = TipsManager::THIS()) chain = tips->KnownChain();
        if (!chain.empty()) break;
        co_await NextFrame();
    }
    waiting_ = 0;
    SortChain(chain);
    items = chain;
    // The hint search holds the same pieces; it sees them in the tutorial's order too.
    if (TipsManager* tips = TipsManager::THIS(); tips && tips->chainKnown) tips->nextMoveItems = items;
    if (OnTutorialLevel() && !showed) ShowStarsTutorial();
}

void TutorialManager::ShowStarsTutorial() {
    if (tutorial) tutorial->SetActive(true);
    ChangeLayerNum(kShownSquareOrder);
    PlaceOverlay();
    captionPlacedFor_.clear();  // a new board: placed whatever it was placed for before
    PlaceCaption();
}

void TutorialManager::DisableTutorial() {
    if (showed || !OnTutorialLevel()) return;
    ChangeLayerNum(kRestingSquareOrder);
    if (tutorial) tutorial->SetActive(false);
    showed = true;
}

void TutorialManager::ChangeLayerNum(int num) {
    for (const Ref<Item>& piece : items) {
        if (!piece) continue;
        if (piece->square)
            if (auto* floor = piece->square->GetComponent<SpriteRenderer>()) floor->sortingOrder = num;
        if (piece->sprRenderer) piece->sprRenderer->sortingOrder = num + 2;
    }
}

std::vector<Vec3> TutorialManager::GetItemsPositions() const {
    std::vector<Vec3> out;
    for (const Ref<Item>& piece : items)
        if (piece) out.push_back(piece->transform().position() + kFingertipOffset);
    return out;
}

int TutorialManager::SortByDistance(Vec3 from, const Item& item1, const Item& item2) {
    const float d1 = Vec3::Distance(item1.transform().position(), from);
    const float d2 = Vec3::Distance(item2.transform().position(), from);
    return d2 < d1 ? -1 : (d2 > d1 ? 1 : 0);
}

void TutorialManager::SortChain(std::vector<Ref<Item>>& chain) {
    std::erase_if(chain, [](const Ref<Item>& r) { return !r; });
    if (chain.size() < 2) return;
    SortFrom(chain, chain.front()->transform().position());
    if (Drawable(chain)) return;
    // The first piece was the middle of the chain (a V whose point the search tried first):
    // by distance from it, the two ends come first and the hand would jump between cells
    // that do not touch. From an end of the chain (a piece touching only one other) the
    // same order runs along the chain.
    const std::vector<Ref<Item>> pieces = chain;
    for (const Ref<Item>& end : pieces) {
        int touching = 0;
        for (const Ref<Item>& other : pieces)
            if (other.get() != end.get() && Adjacent(*end, *other)) ++touching;
        if (touching != 1) continue;
        SortFrom(chain, end->transform().position());
        if (Drawable(chain)) return;
    }
}

void TutorialManager::LateUpdate() {
    if (!tutorial || !tutorial->activeSelf()) return;
    // The board it showed has gone (the level was left or restarted before a touch): the
    // overlay goes with it, so it does not stay over the map; it has not been dismissed,
    // so the next board of level 1 offers it again.
    for (const Ref<Item>& piece : items)
        if (!piece) {
            ChangeLayerNum(kRestingSquareOrder);
            tutorial->SetActive(false);
            return;
        }
    PlaceOverlay();
    PlaceCaption();
}

void TutorialManager::PlaceOverlay() {
    const Camera* cam = Camera::main();
    if (!overlay || !cam) return;
    const float aspect = Screen::height() > 0 ? static_cast<float>(Screen::width()) / Screen::height() : 1.f;
    const float h = cam->orthographicSize * 2 + 1;  // a margin against rounding at the edges
    Transform& t = overlay->transform();
    const Vec3 c = cam->transform().position();
    t.SetPosition({c.x, c.y, t.position().z});
    overlay->size = Vec2{h * aspect + 1, h};
}

void TutorialManager::PlaceCaption() {
    if (!textTutorial) return;
    const LevelManager* lm = LevelManager::i();
    const Camera* cam = Camera::main();
    const Canvas* canvas = textTutorial->gameObject()->GetComponentInParent<Canvas>();
    auto* rect = textTutorial->gameObject()->GetComponent<RectTransform>();
    if (!lm || !cam || !canvas || !rect) return;
    const std::optional<Rect> hudRect = lm->HudScreenRect();
    const Vec3 camAt = cam->transform().position();
    const Rect hr = hudRect.value_or(Rect{-1, -1, -1, -1});
    std::vector<float> placedFor{static_cast<float>(Screen::width()),
                                 static_cast<float>(Screen::height()),
                                 camAt.x,
                                 camAt.y,
                                 cam->orthographicSize,
                                 canvas->size().x,
                                 canvas->size().y,
                                 hr.x,
                                 hr.y,
                                 hr.width,
                                 hr.height};
    if (placedFor == captionPlacedFor_) return;
    captionPlacedFor_ = std::move(placedFor);
    const Rect board = lm->BoardWorldRect();
    if (board.width <= 0 || board.height <= 0) {
        captionPlacedFor_.clear();  // no board yet: tried again next frame
        return;
    }
    auto canvasY = [&](float worldY) {
        const Vec3 screen = cam->WorldToScreenPoint({0, worldY, 0});
        return canvas->ScreenToCanvas({screen.x, screen.y}).y;
    };
    const float boardTop = canvasY(board.y + board.height);
    const float boardBottom = canvasY(board.y);
    float hudBottom = canvas->size().y;
    if (hudRect) hudBottom = canvas->ScreenToCanvas({hudRect->x, hudRect->y}).y;
    // Between the top panel and the board, unless the space under the board is roomier; the
    // text shrinks to the height it gets.
    const float above = hudBottom - boardTop - 2 * kCaptionMargin;
    const float below = boardBottom - 2 * kCaptionMargin;
    float height = 0, bottom = 0;
    if (above >= kCaptionHeight || above >= below) {
        height = std::min(kCaptionHeight, above);
        bottom = boardTop + kCaptionMargin;
    } else {
        height = std::min(kCaptionHeight, below);
        bottom = boardBottom - kCaptionMargin - height;
    }
    rect->sizeDelta.y = std::max(height, 1.f);
    // The caption's pivot is its bottom edge, anchored to the canvas's bottom.
    rect->SetAnchoredPosition({rect->anchoredPosition().x, bottom});
}

}  // namespace mirlobo
