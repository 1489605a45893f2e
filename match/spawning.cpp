// Making pieces: the fill of empty cells, the piece of one cell, the start of a new piece
// with its colour choice, and the fall of a piece to its cell.
#include <algorithm>
#include <string>
#include <vector>

#include "board/board_rules.h"
#include "match/item.h"
#include "match/level_manager.h"
#include "match/square.h"
#include "platform/anim/animator.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/core/time.h"
#include "platform/io/resources.h"
#include "platform/render/sprite_renderer.h"

namespace mirlobo {

namespace {

constexpr float kPieceScale = 0.9f;
constexpr float kDropHeight = 3.f;         // new pieces of a refill start this far above their cell
constexpr float kTowardsViewer = -0.2f;    // pieces sit in front of their cell
constexpr float kFallSpeed = 10.f;         // units per second at the start of a fall
constexpr float kFallAcceleration = 0.2f;  // added to the speed every physics step
constexpr float kShortFall = 0.5f;         // falls this short end at once
constexpr float kSettledFraction = 0.3f;   // from here on the piece counts as settled

}  // namespace

void LevelManager::GenerateNewItems(bool falling) {
    // Making a piece changes no other cell, so the cells to fill are known beforehand.
    const BoardModel board = Model();
    for (int cell : RefillTargets(board, falling)) {
        const CellPos at = board.Pos(cell);
        GetSquare(at.col, at.row)->GenItem(falling);
    }
}

Item* Square::GenItem(bool falling) {
    if (type == SquareTypes::NONE) return nullptr;
    LevelManager* lm = LevelManager::i();
    if (!lm) return nullptr;
    GameObject* go = Resources::Instantiate(lm->itemPrefab, gameObject()->parent());
    if (!go) return nullptr;
    Item* piece = go->GetComponent<Item>();
    if (!piece) {
        Log::Error("template '{}' has no Item", lm->itemPrefab);
        Destroy(go);
        return nullptr;
    }
    go->transform().localScale = {kPieceScale, kPieceScale, go->transform().localScale.z};
    piece->square = this;
    const Vec3 at = transform().position();
    go->transform().SetPosition(at + Vec3{0, falling ? kDropHeight : 0.f, kTowardsViewer});
    item = piece;
    return piece;
}

void Item::Start() {
    falling = true;
    if (LevelManager::i()) ingredientItems = LevelManager::i()->ingrediendSprites;

    // Colour choice. The cells looked at are the piece's neighbours with column and row
    // exchanged: for a piece at (x, y) they are (y, x - 1), (y, x + 1) and (y + 1, x).
    LevelManager* lm = LevelManager::i();
    const int colorLimit = lm ? lm->colorLimit : 1;
    const int x = square ? square->col : 0;
    const int y = square ? square->row : 0;
    std::vector<int> excluded;
    if (lm) {
        auto colourAt = [&](int col, int row, bool (Square::*allowed)() const) {
            Square* s = lm->GetSquare(col, row);
            if (s && s->item && (s->*allowed)()) excluded.push_back(s->item->COLOR);
        };
        if (x >= 2) colourAt(y, x - 1, &Square::CanGoInto);
        if (x < lm->maxCols - 1) colourAt(y, x + 1, &Square::CanGoOut);
        colourAt(y + 1, x, &Square::CanGoOut);
    }
    std::vector<int> candidates;
    for (int c = 0; c < colorLimit; ++c)
        if (std::find(excluded.begin(), excluded.end(), c) == excluded.end()) candidates.push_back(c);
    int colour = Random::Range(0, colorLimit);
    if (!candidates.empty())
        colour = candidates[static_cast<size_t>(Random::Range(0, static_cast<int>(candidates.size())))];
    if (sprRenderer && colour >= 0 && colour < static_cast<int>(items.size()))
        sprRenderer->sprite = items[static_cast<size_t>(colour)];

    const bool striped = NextType == ItemsTypes::VERTICAL_STRIPPED ||
                         NextType == ItemsTypes::HORIZONTAL_STRIPPED;
    if (striped) {
        // A replacement keeps the colour it was given before its start.
        if (sprRenderer && COLOR >= 0 && COLOR < static_cast<int>(stripedItems.size())) {
            const StripedItem& s = stripedItems[static_cast<size_t>(COLOR)];
            sprRenderer->sprite = NextType == ItemsTypes::VERTICAL_STRIPPED ? s.vertical : s.horizontal;
        }
    } else if (NextType == ItemsTypes::BOMB) {
        // A replacement for a reserved bomb keeps its colour and stays on its cell.
        if (sprRenderer && COLOR >= 0 && COLOR < static_cast<int>(bombItems.size()))
            sprRenderer->sprite = bombItems[static_cast<size_t>(COLOR)];
    } else if (!(lm && lm->target == Target::COLLECT && TryPlaceIngredient())) {
        StartCoroutine(FallingCor(true));
        const std::string shown = sprRenderer ? sprRenderer->sprite : std::string();
        const auto it = std::find(items.begin(), items.end(), shown);
        COLOR = it == items.end() ? -1 : static_cast<int>(it - items.begin());
    }

    if (NextType != ItemsTypes::NONE) {
        CurrentType = debugType = NextType;
        NextType = ItemsTypes::NONE;
        if (square) transform().SetPosition(square->transform().position());
        falling = false;
    }
    xScale = transform().localScale.x;
    yScale = transform().localScale.y;
    if (CurrentType == ItemsTypes::INGREDIENT) {
        if (GameObject* arrow = Resources::Instantiate(prefabs::kIngredientArrow, gameObject())) {
            arrow->transform().localPosition = {0.66f, -0.53f, 0};
            arrow->transform().localScale = {0.6f, 0.6f, 0.6f};
        }
    }
}

void Item::StartFalling() {
    if (falling) return;
    StartCoroutine(FallingCor(true));
}

Routine Item::FallingCor(bool animate) {
    falling = true;
    const float startTime = Time::time();
    const Vec3 startPos = transform().position();
    const Ref<Square> target = square;  // later moves to other cells do not change it
    if (!target) {
        falling = false;
        co_return;
    }
    float speed = kFallSpeed;
    const float distance = Vec3::Distance(startPos, target->transform().position());
    if (distance <= kShortFall) {
        falling = false;
        co_return;
    }
    for (;;) {
        co_await WaitForFixedUpdate();
        if (!target) co_return;  // the board went away
        speed += kFallAcceleration;
        const float fraction = (Time::time() - startTime) * speed / distance;
        const Vec3 end = target->transform().position() + Vec3{0, 0, kTowardsViewer};
        transform().SetPosition(Vec3::Lerp(startPos, end, std::min(fraction, 1.f)));
        if (fraction > kSettledFraction) falling = false;
        if (fraction >= 1) break;
    }
    if (animate) {
        if (anim) anim->SetTrigger("stop");
        LevelManager::PlayBoardSound("drop");
    }
    falling = false;
}

}  // namespace mirlobo
