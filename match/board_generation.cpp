// LevelManager: building the board of a level (cells, layers, obstacles, outline), its
// slide-in, and the fitting of the camera to the board.
#include <algorithm>

#include "match/game_field_anim.h"
#include "match/item.h"
#include "match/level_manager.h"
#include "match/prefab_paths.h"
#include "platform/anim/animation.h"
#include "platform/anim/clip.h"
#include "platform/core/input.h"
#include "platform/core/log.h"
#include "platform/io/resources.h"
#include "platform/render/camera.h"
#include "platform/render/sprite_renderer.h"
#include "platform/ui/rect_transform.h"

namespace mirlobo {

namespace {

constexpr float kLayerDepth = -0.01f;     // block layers, in front of the floor
constexpr float kObstacleDepth = -0.5f;   // cages and obstacles
constexpr float kEdgeOffset = 0.83f;      // straight outline piece of a border cell
constexpr float kHoleEdgeOffset = 0.79f;  // straight outline piece inside a hole
// The outer corner picture ends at the cell's far sides, so its legs meet the strips of
// the neighbouring cells end to end, and it sits this far out from the cell's centre
// (along both axes) to put its band on the strips' line.
constexpr float kCornerNudge = 0.135f;  // outer corner of the grid: the border strips' line
// An outer corner next to holes: on the line of the strips drawn inside the holes.
constexpr float kInnerCornerNudge = 0.115f;
// Such a corner at the end of a hole in a border row is drawn over the hole's inner corner,
// whose leg runs on to the cell's side where the band has begun to turn.
constexpr float kTurnDepth = -0.001f;
constexpr float kSlideDistance = 15.f;
constexpr float kBoardMarginShare = 0.02f;  // free space around the board, of the smaller screen side

bool IsReal(const Square* s) {
    return s && s->type != SquareTypes::NONE;
}
bool IsHole(const Square* s) {
    return !IsReal(s);
}

void SetPiece(GameObject* piece, const std::string& sprite, Vec2 offset, float rotation) {
    if (!piece) return;
    if (auto* sr = piece->GetComponent<SpriteRenderer>()) sr->sprite = sprite;
    piece->transform().localPosition = {offset.x, offset.y, 0};
    piece->transform().localRotation = rotation;
}

}  // namespace

void LevelManager::InitLevel() {
    GenerateLevel();
    GenerateOutline();
    GenerateNewItems(false);
    bombTimers.clear();
    RestartTimer();
    InitTargets();
    if (scene_.GameField) scene_.GameField->SetActive(true);
}

void LevelManager::GenerateLevel() {
    cursor_.Reset();
    const float z = scene_.GameField ? scene_.GameField->transform().localPosition.z : 0.f;
    CreateSquares();
    AnimateField(FieldRestPosition(z));
}

void LevelManager::CreateSquares() {
    // Neighbouring cells differ along rows and columns, for even and odd widths alike.
    bool chessColor = false;
    for (int row = 0; row < maxRows; ++row) {
        if (maxCols % 2 == 0) chessColor = !chessColor;
        for (int col = 0; col < maxCols; ++col) {
            CreateSquare(col, row, chessColor);
            chessColor = !chessColor;
        }
    }
}

Vec3 LevelManager::FieldRestPosition(float z) const {
    const float lift = target == Target::COLLECT ? 0.3f : 0.f;
    return {-static_cast<float>(maxCols) * 1.6f * 0.5f + 0.8f, static_cast<float>(maxRows) / 1.4f + lift, z};
}

Square* LevelManager::CreateSquare(int col, int row, bool chessColor) {
    GameObject* go = Resources::Instantiate(squarePrefab, scene_.GameField);
    if (!go) return nullptr;
    const Vec2 at = firstSquarePosition + Vec2{scene_.squareWidth * static_cast<float>(col),
                                               -scene_.squareHeight * static_cast<float>(row)};
    go->transform().localPosition = {at.x, at.y, 0};
    auto* floor = go->GetComponent<SpriteRenderer>();
    if (chessColor && floor) floor->sprite = squareSprite1;

    Square* sq = go->GetComponent<Square>();
    if (!sq) {
        Log::Error("template '{}' has no Square", squarePrefab);
        return nullptr;
    }
    const size_t index = static_cast<size_t>(row) * static_cast<size_t>(maxCols) + static_cast<size_t>(col);
    if (index < squaresArray.size()) squaresArray[index] = sq;
    sq->row = row;
    sq->col = col;
    sq->type = SquareTypes::EMPTY;

    const SquareTypes floorKind = index < levelSquaresFile.size() ? levelSquaresFile[index].block
                                                                  : SquareTypes::EMPTY;
    auto addBlock = [&]() -> GameObject* {
        GameObject* layer = Resources::Instantiate(blockPrefab, go);
        if (!layer) return nullptr;
        layer->transform().localPosition = {0, 0, kLayerDepth};
        if (Square* kind = layer->GetComponent<Square>()) {
            kind->type = SquareTypes::BLOCK;
            sq->block.push_back(kind);
        }
        return layer;
    };
    switch (floorKind) {
        case SquareTypes::EMPTY:
            break;
        case SquareTypes::NONE:
            if (floor) floor->SetEnabled(false);
            sq->type = SquareTypes::NONE;
            return sq;
        case SquareTypes::BLOCK:
            addBlock();
            sq->type = SquareTypes::BLOCK;
            break;
        case SquareTypes::DOUBLEBLOCK: {
            addBlock();
            if (GameObject* upper = addBlock())
                if (auto* sr = upper->GetComponent<SpriteRenderer>()) {
                    sr->sprite = doubleBlock;
                    sr->sortingOrder = board_order::kUpperBlock;
                }
            sq->type = SquareTypes::BLOCK;
            break;
        }
        default:
            return sq;  // a plain cell without obstacle
    }
    CreateObstacles(col, row, sq, SquareTypes::NONE);
    return sq;
}

void LevelManager::CreateObstacles(int col, int row, Square* square, SquareTypes type) {
    if (!square) return;
    SquareTypes kind = type;
    if (kind == SquareTypes::NONE) {
        const size_t index = static_cast<size_t>(row) * static_cast<size_t>(maxCols) +
                             static_cast<size_t>(col);
        if (index >= levelSquaresFile.size()) return;
        kind = levelSquaresFile[index].obstacle;
    }
    // One layer at the cell, in front of the piece's plane; order < 0 keeps the template's.
    auto addLayer = [&](const std::string& prefab, SquareTypes layerKind, int order) -> GameObject* {
        GameObject* layer = Resources::Instantiate(prefab, square->gameObject());
        if (!layer) return nullptr;
        layer->transform().localPosition = {0, 0, kObstacleDepth};
        if (order >= 0)
            if (auto* sr = layer->GetComponent<SpriteRenderer>()) sr->sortingOrder = order;
        if (Square* k = layer->GetComponent<Square>()) {
            k->type = layerKind;
            square->block.push_back(k);
        }
        square->type = layerKind;
        return layer;
    };
    switch (kind) {
        case SquareTypes::WIREBLOCK:
            addLayer(wireBlockPrefab, SquareTypes::WIREBLOCK, board_order::kObstacle);
            square->SetCage(cageHP);
            break;
        case SquareTypes::SOLIDBLOCK:
            addLayer(solidBlockPrefab, SquareTypes::SOLIDBLOCK, board_order::kObstacle);
            break;
        case SquareTypes::DOUBLESOLIDBLOCK: {
            addLayer(solidBlockPrefab, SquareTypes::SOLIDBLOCK, board_order::kObstacle);
            if (GameObject* upper = addLayer(solidBlockPrefab, SquareTypes::SOLIDBLOCK,
                                             board_order::kUpperObstacle))
                if (auto* sr = upper->GetComponent<SpriteRenderer>()) sr->sprite = doubleSolidBlock;
            break;
        }
        case SquareTypes::UNDESTROYABLE:
            addLayer(undesroyableBlockPrefab, SquareTypes::UNDESTROYABLE, -1);
            break;
        case SquareTypes::THRIVING:
            if (Item* piece = square->item.get()) {
                Destroy(piece->gameObject());
                square->item = nullptr;
            }
            addLayer(thrivingBlockPrefab, SquareTypes::THRIVING, board_order::kObstacle);
            break;
        default:
            break;
    }
}

void LevelManager::GenerateOutline() {
    for (int row = 0; row < maxRows; ++row) SetOutline(0, row, 0);
    for (int col = 0; col < maxCols; ++col) SetOutline(col, maxRows - 1, 90);
    for (int row = maxRows - 1; row >= 0; --row) SetOutline(maxCols - 1, row, 180);
    for (int col = maxCols - 1; col >= 0; --col) SetOutline(col, 0, 270);
    for (int row = 1; row < maxRows - 1; ++row)
        for (int col = 1; col < maxCols - 1; ++col) SetOutline(col, row, 0);
}

GameObject* LevelManager::CreateOutline(Square* square) {
    if (!square) return nullptr;
    GameObject* go = GameObject::Create("outline", square->gameObject());
    go->transform().localPosition = {0, 0, 0};
    go->transform().localScale = {2, 2, 1};
    auto* sr = go->AddComponent<SpriteRenderer>(outline1);
    sr->sortingOrder = board_order::kOutline;
    // The pieces' bands meet end to end and over each other's ends: each is drawn exactly
    // where it falls, so that their rims line up at any scale of the board.
    sr->exactPlacement = true;
    return go;
}

void LevelManager::SetOutline(int col, int row, float zRot) {
    Square* sq = GetSquare(col, row);
    if (!sq) return;
    const Square* left = GetSquare(col - 1, row, true);
    const Square* right = GetSquare(col + 1, row, true);
    const Square* top = GetSquare(col, row - 1, true);
    const Square* bottom = GetSquare(col, row + 1, true);

    if (IsHole(sq)) {
        const struct {
            bool a, b;
            float rotation;
        } inner[] = {{IsReal(left), IsReal(top), 0},
                     {IsReal(right), IsReal(bottom), 180},
                     {IsReal(right), IsReal(top), 270},
                     {IsReal(left), IsReal(bottom), 90}};
        bool placed = false;
        for (const auto& c : inner)
            if (c.a && c.b) {
                SetPiece(CreateOutline(sq), outline2, {0, 0}, c.rotation);
                placed = true;
            }
        if (placed) return;
        if (IsReal(top)) SetPiece(CreateOutline(sq), outline1, {0, kHoleEdgeOffset}, 90);
        if (IsReal(bottom)) SetPiece(CreateOutline(sq), outline1, {0, -kHoleEdgeOffset}, 90);
        if (IsReal(left)) SetPiece(CreateOutline(sq), outline1, {-kHoleEdgeOffset, 0}, 0);
        if (IsReal(right)) SetPiece(CreateOutline(sq), outline1, {kHoleEdgeOffset, 0}, 0);
        return;
    }

    const bool lastCol = col == maxCols - 1;
    const bool lastRow = row == maxRows - 1;
    if (col == 0 || row == 0 || lastCol || lastRow) {
        // A corner cell is met by two sides of the loop; its one corner piece is made once
        // (a second one drawn over it doubled the anti-aliased pixels of its rims).
        const bool corner = (col == 0 || lastCol) && (row == 0 || lastRow);
        if (corner)
            for (const auto& child : sq->gameObject()->children())
                if (child->name == "outline") return;
        Vec2 edgeShift{};
        if (zRot == 0) edgeShift = {-kEdgeOffset, 0};
        if (zRot == 90) edgeShift = {0, -kEdgeOffset};
        if (zRot == 180) edgeShift = {kEdgeOffset, 0};
        if (zRot == 270) edgeShift = {0, kEdgeOffset};
        GameObject* piece = CreateOutline(sq);
        SetPiece(piece, outline1, edgeShift, zRot);
        if (col == 0 && row == 0) SetPiece(piece, outline3, {-kCornerNudge, kCornerNudge}, 180);
        if (lastCol && row == 0) SetPiece(piece, outline3, {kCornerNudge, kCornerNudge}, 90);
        if (col == 0 && lastRow) SetPiece(piece, outline3, {-kCornerNudge, -kCornerNudge}, -90);
        if (lastCol && lastRow) SetPiece(piece, outline3, {kCornerNudge, -kCornerNudge}, 0);
        if (corner) return;
        // A corner of a border cell with holes or the outside beside it on both sides and
        // across it (a hole at the end of a border row): the band turns around it there. The
        // strip along the border is replaced when the corner lies on it. Without it the
        // inner corner of the hole ended on the border's line and the strip met it at a
        // square notch.
        const struct {
            int dx, dy;
            float rotation;
        } corners[] = {{-1, -1, 180}, {1, -1, 90}, {-1, 1, 270}, {1, 1, 0}};
        for (const auto& c : corners) {
            // Outside the grid there is no cell (nullptr counts as a hole).
            const Square* across = GetSquare(col + c.dx, row + c.dy);
            const Square* side = GetSquare(col + c.dx, row);
            const Square* end = GetSquare(col, row + c.dy);
            if (!IsHole(across) || !IsHole(side) || !IsHole(end)) continue;
            const bool outsideX = col + c.dx < 0 || col + c.dx >= maxCols;
            const bool outsideY = row + c.dy < 0 || row + c.dy >= maxRows;
            if (outsideX && outsideY) continue;
            // Along the grid's border the band is on the border strips' line, inside the
            // holes on their strips' line.
            const Vec2 shift{static_cast<float>(c.dx) * (outsideX ? kCornerNudge : kInnerCornerNudge),
                             static_cast<float>(-c.dy) * (outsideY ? kCornerNudge : kInnerCornerNudge)};
            const bool onThisSide = (zRot == 0 && c.dx < 0) || (zRot == 180 && c.dx > 0) ||
                                    (zRot == 270 && c.dy < 0) || (zRot == 90 && c.dy > 0);
            if (onThisSide) {
                SetPiece(piece, outline3, shift, c.rotation);
                piece->transform().localPosition.z = kTurnDepth;
                continue;
            }
            bool made = false;  // by the visit from the cell's other border side
            for (const auto& child : sq->gameObject()->children())
                if (child->name == "outline" && child->transform().localRotation == c.rotation)
                    if (auto* sr = child->GetComponent<SpriteRenderer>(); sr && sr->sprite == outline3)
                        made = true;
            if (made) continue;
            GameObject* turn = CreateOutline(sq);
            SetPiece(turn, outline3, shift, c.rotation);
            if (turn) turn->transform().localPosition.z = kTurnDepth;
        }
        return;
    }

    const Square* topLeft = GetSquare(col - 1, row - 1, true);
    const Square* topRight = GetSquare(col + 1, row - 1, true);
    const Square* bottomLeft = GetSquare(col - 1, row + 1, true);
    const Square* bottomRight = GetSquare(col + 1, row + 1, true);
    const float n = kInnerCornerNudge;
    if (IsHole(topLeft) && IsHole(top) && IsHole(left)) SetPiece(CreateOutline(sq), outline3, {-n, n}, 180);
    if (IsHole(topRight) && IsHole(top) && IsHole(right)) SetPiece(CreateOutline(sq), outline3, {n, n}, 90);
    if (IsHole(bottomLeft) && IsHole(bottom) && IsHole(left))
        SetPiece(CreateOutline(sq), outline3, {-n, -n}, 270);
    if (IsHole(bottomRight) && IsHole(bottom) && IsHole(right))
        SetPiece(CreateOutline(sq), outline3, {n, -n}, 0);
}

void LevelManager::AnimateField(Vec3 pos) {
    if (!scene_.GameField) return;
    AnimationClip appear("appear", 1.f);
    appear.SetCurve(ClipChannel::LocalPositionX,
                    AnimationCurve{{0, pos.x + kSlideDistance}, {0.7f, pos.x - 0.2f}, {0.8f, pos.x}});
    appear.SetCurve(ClipChannel::LocalPositionY, AnimationCurve{{0, pos.y}, {1, pos.y}});
    appear.AddEvent(1.f, GameFieldAnim::kEndEvent);

    auto* anim = scene_.GameField->GetComponent<Animation>();
    if (!anim) anim = scene_.GameField->AddComponent<Animation>();
    anim->AddClip(std::move(appear));
    // The clip's end event goes to the board root's receiver, which lets the boosts apply.
    if (!scene_.GameField->GetComponent<GameFieldAnim>()) scene_.GameField->AddComponent<GameFieldAnim>();
    scene_.GameField->transform().localPosition = {pos.x + kSlideDistance, pos.y, pos.z};
    // The board is laid out for where the slide-in ends.
    boardRestPosition_ = scene_.GameField->transform().position() - Vec3{kSlideDistance, 0, 0};
    anim->Play("appear");
}

void LevelManager::SetupGameCamera() {
    Camera* cam = Camera::main();
    if (!cam) return;
    cam->orthographicSize = 10.05f;
    const Vec3 p = cam->transform().position();
    cam->transform().SetPosition({0, p.y, p.z});
}

// The board is fitted to the whole window, not only to its width: the camera is sized so
// that the board with its frame fits both across and between the top panel and the
// bottom of the window, and it is moved so that the board sits in the middle of that
// space. A size fitted to the width alone (width x height / width / 2 + 1.5) cut the
// outer columns off on windows narrower than 9:16 and let the top panel cover the top
// row. The camera never gets smaller than defaultScale.
void LevelManager::Scale(float defaultScale) {
    const int sw = Screen::width(), sh = Screen::height();
    if (!Camera::main() || sw <= 0 || sh <= 0) return;
    // The free part of the screen in pixels: below the top panel, a margin inside the window.
    const float W = static_cast<float>(sw), H = static_cast<float>(sh);
    const float margin = std::max(4.f, std::min(W, H) * kBoardMarginShare);
    float freeTop = H;
    if (const std::optional<Rect> hud = HudScreenRect()) freeTop = std::min(H, hud->y);
    // The board never gets less than a third of the screen's height, however tall the panel.
    const float freeH = std::max(freeTop - 2 * margin, H / 3);
    FitBoardInto({margin, margin, W - 2 * margin, freeH}, defaultScale);
}

void LevelManager::FitBoardInto(Rect free, float minSize, bool holesToo) {
    Camera* cam = Camera::main();
    const int sw = Screen::width(), sh = Screen::height();
    if (!cam || sw <= 0 || sh <= 0) return;
    laidOutScreen_ = std::pair{sw, sh};
    const Rect board = BoardWorldRect(holesToo);
    if (board.width <= 0 || board.height <= 0) return;
    if (free.width <= 0 || free.height <= 0) return;
    const float W = static_cast<float>(sw), H = static_cast<float>(sh);

    // Half-height that shows the board's width in free.width pixels and its height in
    // free.height pixels.
    const float size = std::max(board.width * H / (2 * free.width), board.height * H / (2 * free.height));
    cam->orthographicSize = std::max(size, minSize);

    // The board's centre goes to the centre of the free part.
    const float ppu = H / (2 * cam->orthographicSize);
    const float freeCentreX = free.x + free.width / 2, freeCentreY = free.y + free.height / 2;
    const Vec3 p = cam->transform().position();
    const float cx = board.x + board.width / 2, cy = board.y + board.height / 2;
    cam->transform().SetPosition({cx - (freeCentreX - W / 2) / ppu, cy - (freeCentreY - H / 2) / ppu, p.z});
}

void LevelManager::RelayoutBoard() {
    ApplyScreenShape();
    Scale(GameCameraSize());
}

bool LevelManager::ScreenChangedSinceLayout() const {
    return laidOutScreen_ && *laidOutScreen_ != std::pair{Screen::width(), Screen::height()};
}

Rect LevelManager::BoardWorldRect(bool holesToo) const {
    // Where the board is now and where its slide-in leaves it.
    const Vec3 now = scene_.GameField ? scene_.GameField->transform().position() : Vec3{};
    const Vec3 shift = boardRestPosition_ - now;
    float x0 = 0, x1 = 0, y0 = 0, y1 = 0;
    bool any = false;
    auto add = [&](const SpriteRenderer* sr) {
        if (!sr || !sr->enabled() || !sr->gameObject()->activeInHierarchy() || sr->sprite.empty()) return;
        for (const Vec3& c : sr->WorldCorners()) {
            const float x = c.x + shift.x, y = c.y + shift.y;
            if (!any) x0 = x1 = x, y0 = y1 = y;
            x0 = std::min(x0, x), x1 = std::max(x1, x);
            y0 = std::min(y0, y), y1 = std::max(y1, y);
            any = true;
        }
    };
    // The floors of the cells and the pieces of the outline (pieces and effects are left out:
    // new pieces fall in from above the board).
    for (const Ref<Square>& ref : squaresArray) {
        const Square* sq = ref.get();
        if (!sq) continue;
        if (sq->type != SquareTypes::NONE) add(sq->gameObject()->GetComponent<SpriteRenderer>());
        for (const auto& child : sq->gameObject()->children())
            if (child->name == "outline" || (holesToo && sq->type == SquareTypes::NONE))
                add(child->GetComponent<SpriteRenderer>());
    }
    if (!any) return {};
    return {x0, y0, x1 - x0, y1 - y0};
}

std::optional<Rect> LevelManager::HudScreenRect() const {
    if (!hud_.panelTop || !hud_.panelTop->activeInHierarchy()) return std::nullopt;
    std::optional<Rect> out;
    auto add = [&](const RectTransform* rt) {
        if (!rt || !rt->gameObject()->activeInHierarchy()) return;
        const Rect r = rt->screenRect();
        if (r.width <= 0 || r.height <= 0) return;
        if (!out) {
            out = r;
            return;
        }
        const float x0 = std::min(out->x, r.x), y0 = std::min(out->y, r.y);
        const float x1 = std::max(out->x + out->width, r.x + r.width);
        const float y1 = std::max(out->y + out->height, r.y + r.height);
        out = Rect{x0, y0, x1 - x0, y1 - y0};
    };
    add(hud_.panelTop->GetComponent<RectTransform>());
    for (const RectTransform* rt : hud_.panelTop->GetComponentsInChildren<RectTransform>()) add(rt);
    return out;
}

}  // namespace mirlobo
