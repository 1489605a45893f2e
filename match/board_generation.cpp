// LevelManager: building the board of a level (cells, layers, obstacles, outline), its
// slide-in, and the fitting of the camera to the board.
#include <algorithm>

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

namespace mirlobo {

namespace {

constexpr float kLayerDepth = -0.01f;     // block layers, in front of the floor
constexpr float kObstacleDepth = -0.5f;   // cages and obstacles
constexpr float kEdgeOffset = 0.83f;      // straight outline piece of a border cell
constexpr float kHoleEdgeOffset = 0.79f;  // straight outline piece inside a hole
constexpr float kCornerNudge = 0.01f;     // outer corner of the grid
constexpr float kInnerCornerNudge = 0.015f;
constexpr float kSlideDistance = 15.f;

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
    if (GameField) GameField->SetActive(true);
}

void LevelManager::GenerateLevel() {
    const float z = GameField ? GameField->transform().localPosition.z : 0.f;
    const Vec3 pos{-static_cast<float>(maxCols) * 1.6f * 0.5f + 0.8f, static_cast<float>(maxRows) / 1.4f, z};
    // Neighbouring cells differ along rows and columns, for even and odd widths alike.
    bool chessColor = false;
    for (int row = 0; row < maxRows; ++row) {
        if (maxCols % 2 == 0) chessColor = !chessColor;
        for (int col = 0; col < maxCols; ++col) {
            CreateSquare(col, row, chessColor);
            chessColor = !chessColor;
        }
    }
    AnimateField(pos);
}

Square* LevelManager::CreateSquare(int col, int row, bool chessColor) {
    GameObject* go = Resources::Instantiate(squarePrefab, GameField);
    if (!go) return nullptr;
    const Vec2 at = firstSquarePosition +
                    Vec2{squareWidth * static_cast<float>(col), -squareHeight * static_cast<float>(row)};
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
    go->AddComponent<SpriteRenderer>(outline1)->sortingOrder = board_order::kOutline;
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
    if (!GameField) return;
    const float lift = target == Target::COLLECT ? 0.3f : 0.f;
    AnimationClip appear("appear", 1.f);
    appear.SetCurve(ClipChannel::LocalPositionX,
                    AnimationCurve{{0, pos.x + kSlideDistance}, {0.7f, pos.x - 0.2f}, {0.8f, pos.x}});
    appear.SetCurve(ClipChannel::LocalPositionY, AnimationCurve{{0, pos.y + lift}, {1, pos.y + lift}});
    appear.AddEvent(1.f, "EndAnimGamField");

    auto* anim = GameField->GetComponent<Animation>();
    if (!anim) anim = GameField->AddComponent<Animation>();
    anim->AddClip(std::move(appear));
    EventsOf(GameField).On(
        "EndAnimGamField", [this] { EndAnimGamField(); }, this);
    GameField->transform().localPosition = {pos.x + kSlideDistance, pos.y + lift, pos.z};
    anim->Play("appear");
}

void LevelManager::EndAnimGamField() {
    SetGameStatus(GameState::PrepareBoosts);
}

void LevelManager::SetupGameCamera() {
    Camera* cam = Camera::main();
    if (!cam) return;
    cam->orthographicSize = 10.05f;
    const Vec3 p = cam->transform().position();
    cam->transform().SetPosition({0, p.y, p.z});
}

void LevelManager::Scale(float defaultScale) {
    Camera* cam = Camera::main();
    if (!cam || Screen::width() <= 0) return;
    auto cellX = [this](int col) {
        if (Square* s = GetSquare(col, 0)) return s->transform().position().x;
        return CellWorldPosition(col, 0).x;
    };
    const float width = cellX(maxCols - 1) - cellX(0);
    const float size = width * static_cast<float>(Screen::height()) / static_cast<float>(Screen::width()) *
                           0.5f +
                       1.5f;
    cam->orthographicSize = std::max(size, defaultScale);
}

}  // namespace mirlobo
