// Striped pieces: their overlay, the line they fire along a row or a column, the beam of a
// line, and the cell neighbourhood and special-piece queries of the board.
#include "match/stripes.h"

#include <vector>

#include "match/game_sounds.h"
#include "match/item.h"
#include "match/level_manager.h"
#include "match/square.h"
#include "platform/anim/tween.h"
#include "platform/io/resources.h"
#include "platform/physics/physics2d.h"
#include "platform/render/sprite_renderer.h"

namespace mirlobo {

namespace {

constexpr float kArrowLeg = 1.f;  // seconds per way of an arrow
constexpr float kMarkerScale = 2.f;
constexpr int kStripedSpriteOrder = 3;  // a striped piece is drawn over plain ones
constexpr float kAppearingLife = 2.f;
constexpr float kBeamLife = 1.f;
constexpr int kLineDamage = 5;

void PlayLimited(std::string_view field) {
    if (GameSounds::current()) GameSounds::current()->PlayLimitSound(field);
}

}  // namespace

void StripesWrappEffect::Start() {
    // Read once, so itemSprite and its order must be set before this runs. StripeEffect gives the
    // piece order 3, which puts the arrows at 2.
    const int behind = itemSprite ? itemSprite->sortingOrder - 1 : 0;
    auto swing = [&](const Ref<GameObject>& arrow, float dy) {
        if (!arrow) return;
        Transform& t = arrow->transform();
        // The target is relative to where the template put the arrow: from y 0.30 an offset of
        // 0.12 leads to 0.42 and back, without end. The bottom arrow gets the negated offset, so
        // the two move apart and together in step.
        Tweens::LocalMove(t, t.localPosition + Vec3{0, dy, 0}, kArrowLeg)
            .SetEase(Ease::Linear)
            .SetLoops(-1, LoopType::Yoyo);
        if (auto* sr = arrow->GetComponent<SpriteRenderer>()) sr->sortingOrder = behind;
    };
    swing(topArrow, offset);
    swing(bottomArrow, -offset);
    if (GameObject* marker = Resources::Instantiate(bombSelection1, gameObject())) {
        marker->name = "BombSelection";
        marker->transform().localPosition = {0, 0, 0};
        marker->transform().localScale = {kMarkerScale, kMarkerScale, 1};
    }
}

void Item::StripeEffect(ItemsTypes type) {
    GameObject* spriteGo = gameObject()->FindChild("Sprite");
    // Pieces whose picture sits on the piece itself carry the overlay directly.
    if (!spriteGo) spriteGo = sprRenderer ? sprRenderer->gameObject() : gameObject();
    if (GameObject* overlay = Resources::Instantiate(prefabs::kStripeEffect, spriteGo)) {
        overlay->transform().localPosition = {0, 0, 0};
        overlay->transform().localScale = {1, 1, 1};
        // The template shows vertical stripes.
        if (type == ItemsTypes::HORIZONTAL_STRIPPED) overlay->transform().localRotation = 90;
        // The effect's Start derives the arrows' drawing order from this sprite.
        if (auto* fx = overlay->GetComponent<StripesWrappEffect>())
            fx->itemSprite = spriteGo->GetComponent<SpriteRenderer>();
    }
    if (auto* sr = spriteGo->GetComponent<SpriteRenderer>()) {
        sr->sortingOrder = kStripedSpriteOrder;
        // The striped picture of the piece's colour lies over its own picture, so the kind
        // reads at a glance; it follows the piece's colour (ShowStripedPicture).
        GameObject* pic = spriteGo->FindChild("StripedPicture");
        // A picture left by an earlier call is reused; only its kind and sprite are refreshed
        // below.
        if (!pic) {
            pic = GameObject::Create("StripedPicture", spriteGo);
            auto* p = pic->AddComponent<SpriteRenderer>();
            p->sortingOrder = kStripedSpriteOrder;
            p->size = sr->size;
            // Both pictures share one sorting order, so the small negative z places the striped
            // one nearer the viewer.
            pic->transform().localPosition = {0, 0, -0.001f};
        }
        // The kind must be stored first, because ShowStripedPicture picks the sprite from it.
        stripedPictureKind_ = type;
        ShowStripedPicture();
    }
    if (!appearingEffect.empty()) {
        // The effect hangs on the piece's parent, so it can play out even if the piece is
        // destroyed meanwhile.
        if (GameObject* fx = Resources::Instantiate(appearingEffect, gameObject()->parent())) {
            fx->transform().SetPosition(transform().position() + Vec3{0, 0, -0.1f});
            Destroy(fx, kAppearingLife);
        }
    }
}

// Does nothing until StripeEffect has created the picture. The search for the host object must
// stay the same as there, or the picture would not be found.
void Item::ShowStripedPicture() {
    GameObject* spriteGo = gameObject()->FindChild("Sprite");
    if (!spriteGo) spriteGo = sprRenderer ? sprRenderer->gameObject() : gameObject();
    GameObject* pic = spriteGo->FindChild("StripedPicture");
    if (!pic) return;
    auto* p = pic->GetComponent<SpriteRenderer>();
    // COLOR can be -1, which Start sets when the shown sprite is not in the table; the picture
    // then keeps its current sprite.
    if (!p || COLOR < 0 || COLOR >= static_cast<int>(stripedItems.size())) return;
    p->sprite = stripedPictureKind_ == ItemsTypes::HORIZONTAL_STRIPPED ? stripedItems[COLOR].horizontal
                                                                       : stripedItems[COLOR].vertical;
}

// Shows the beam, clears the whole line in one pass, then removes the firing piece a physics step
// later. With boost true the firing piece is left in place.
Routine Item::DestroyStrippedCor(bool boost, bool horrizontal) {
    PlayLimited("strippedExplosion");
    LevelManager* lm = LevelManager::i();
    if (!lm) co_return;
    lm->StrippedShow(this, horrizontal);
    std::vector<Square*> cells;
    // Without a square the list stays empty: the beam still shows and the piece still goes, but no
    // cell is hit.
    if (square) cells = horrizontal ? lm->GetRowSquare(square->row) : lm->GetColumnSquare(square->col);
    for (Square* cell : cells) {
        if (!cell) continue;
        Item* other = cell->item.get();
        // The order of the tests below matters. An ingredient is sorted out before CheckDamage, so
        // its cell takes no damage from the line, whereas a piece already marked extraChecked
        // still has its cell damaged before it is skipped.
        if (other && other != this) {
            // Ingredients are passed over; a caged piece goes only when its cage breaks.
            if (other->CurrentType == ItemsTypes::INGREDIENT || !cell->CheckDamage(kLineDamage) ||
                other->extraChecked)
                continue;
            // A striped piece caught in the line fires instead of being destroyed directly, and
            // across its own kind: a horizontal one clears its column, a vertical one its row. It
            // removes itself at the end of its own routine.
            if (other->CurrentType == ItemsTypes::HORIZONTAL_STRIPPED) {
                // The mark is set before the routine starts, so that lines meeting this piece
                // later skip it. Without it, two striped pieces on one line could keep setting
                // each other off.
                other->extraChecked = true;
                other->StartCoroutine(other->DestroyStrippedCor(false, false));
            } else if (other->CurrentType == ItemsTypes::VERTICAL_STRIPPED) {
                other->extraChecked = true;
                other->StartCoroutine(other->DestroyStrippedCor(false, true));
            } else {
                other->DestroyItem(true, true);
            }
        } else if (!other && (cell->type == SquareTypes::BLOCK || cell->type == SquareTypes::SOLIDBLOCK ||
                              cell->type == SquareTypes::THRIVING)) {
            // Reached only for cells without a piece. Layers under a piece, the firing one
            // included, get no DestroyBlock call from this loop.
            cell->DestroyBlock();
        }
    }
    co_await WaitForFixedUpdate();
    if (!boost) DestroyItem(true, true);
}

// Only starts the routine, so the line may still be in progress when the call returns; callers
// cannot take the piece as gone.
void Item::DestroyHorizontal(bool boost) {
    StartCoroutine(DestroyStrippedCor(boost, true));
}

void Item::DestroyVertical(bool boost) {
    StartCoroutine(DestroyStrippedCor(boost, false));
}

void LevelManager::StrippedShow(Item* item, bool horrizontal) {
    if (!item) return;
    // The beam belongs to the field and not to the piece, which is usually destroyed before the
    // beam's second is over.
    GameObject* beam = Resources::Instantiate(stripesEffect, scene_.GameField);
    if (!beam) return;
    beam->transform().SetPosition(item->transform().position() + Vec3{0, 0, -0.5f});
    // The template lies along a row.
    if (!horrizontal) beam->transform().localRotation = 90;
    Destroy(beam, kBeamLife);
}

// Gives nine entries row by row, the centre cell fifth, or an empty list for a null square.
// Lookups past the board's edge are added as they come, with no test for null or repeated cells.
std::vector<Square*> LevelManager::GetSquaresAround(Square* square) const {
    std::vector<Square*> out;
    if (!square) return out;
    for (int row = square->row - 1; row <= square->row + 1; ++row)
        for (int col = square->col - 1; col <= square->col + 1; ++col)
            out.push_back(GetSquare(col, row, true));
    return out;
}

// Walks the field's children instead of the cells, so a piece is found even if no cell refers to
// it. The pointers do not own the pieces and must not be kept beyond their destruction.
std::vector<Item*> LevelManager::GetAllExtraItems() const {
    std::vector<Item*> out;
    if (!scene_.GameField) return out;
    const int itemLayer = LayerMask::NameToLayer("Item");
    for (const auto& child : scene_.GameField->children()) {
        if (child->destroyed() || child->layer != itemLayer) continue;
        // Everything but NONE counts as special here, so ingredients are in the list along with
        // striped pieces and bombs.
        if (Item* it = child->GetComponent<Item>(); it && it->CurrentType != ItemsTypes::NONE)
            out.push_back(it);
    }
    return out;
}

}  // namespace mirlobo
