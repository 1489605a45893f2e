// LevelManager and its board cursor: a chain drawn by keys or a gamepad through the same chain
// input as a finger, and the ring that shows the cursor's cell.
#include "match/board_cursor.h"

#include <cmath>
#include <numbers>
#include <vector>

#include "match/board_snapshot.h"
#include "match/chain_input.h"
#include "match/item.h"
#include "match/level_manager.h"
#include "match/level_menus.h"
#include "match/prefab_paths.h"
#include "match/square.h"
#include "platform/core/input_actions.h"
#include "platform/render/line_renderer.h"
#include "platform/ui/focus.h"

namespace mirlobo {

namespace {

// The ring: a rounded square inset in the cell, a dark band under a light one, so it reads on
// the light and the dark floor and on every piece colour.
constexpr float kRingInsetOfCell = 0.06f;  // from the cell's edge to the ring's middle
constexpr float kCornerOfCell = 0.16f;     // the corners' radius
constexpr float kDarkOfCell = 0.13f;       // the dark band's width
constexpr float kLightOfCell = 0.06f;      // the light band's width, on top
constexpr int kCornerSteps = 6;
const Color kDark = Color::RGBA8(34, 16, 58, 235);
const Color kLight = Color::RGBA8(255, 255, 255, 255);
constexpr int kRingOrder = board_order::kEffect + 2;  // over the pieces, under the chain's count

std::vector<Vec3> RingPoints(Vec3 centre, float cell) {
    const float half = cell * (0.5f - kRingInsetOfCell);
    const float r = cell * kCornerOfCell;
    const float in = half - r;
    // Corner centres counter-clockwise from the top right, each with its quarter arc.
    const Vec2 corners[4] = {{in, in}, {-in, in}, {-in, -in}, {in, -in}};
    std::vector<Vec3> points;
    for (int c = 0; c < 4; ++c)
        for (int s = 0; s <= kCornerSteps; ++s) {
            const float a = (static_cast<float>(c) + static_cast<float>(s) / kCornerSteps) *
                            std::numbers::pi_v<float> / 2;
            points.push_back({centre.x + corners[c].x + r * std::cos(a),
                              centre.y + corners[c].y + r * std::sin(a), centre.z});
        }
    return points;
}

float CellWorldSize(const LevelManager& lm) {
    const GameObject* field = lm.scene().GameField;
    const float scale = field ? std::fabs(field->transform().lossyScale().x) : 1.f;
    return lm.scene().squareWidth * (scale > 0 ? scale : 1.f);
}

bool IsCell(const Square* s) {
    return s && s->type != SquareTypes::NONE;
}

}  // namespace

void BoardCursor::ShowRing(GameObject* parent, Vec3 centre, float cellSize) {
    if (!ring_) {
        ring_ = GameObject::Create("BoardCursor", parent);
        GameObject* dark = GameObject::Create("Dark", ring_.get());
        dark_ = dark->AddComponent<LineRenderer>();
        GameObject* light = GameObject::Create("Light", ring_.get());
        light_ = light->AddComponent<LineRenderer>();
        for (LineRenderer* lr : {dark_.get(), light_.get()}) {
            lr->loop = true;
            lr->sortingOrder = kRingOrder;
        }
        dark_->SetColors(kDark);
        light_->SetColors(kLight);
    }
    if (!dark_ || !light_) return;
    ring_->SetActive(true);
    // The light band a little in front of the dark one, on the same sorting order.
    const std::vector<Vec3> points = RingPoints(centre, cellSize);
    dark_->SetPositions(points);
    dark_->SetWidth(cellSize * kDarkOfCell);
    std::vector<Vec3> front = points;
    for (Vec3& p : front) p.z -= 0.01f;
    light_->SetPositions(std::move(front));
    light_->SetWidth(cellSize * kLightOfCell);
}

void BoardCursor::HideRing() {
    if (ring_) ring_->SetActive(false);
}

std::optional<Vec2> LevelManager::KeyChainPoint() const {
    if (!cursor_.drawing() || !cursor_.cell()) return std::nullopt;
    const Square* s = GetSquare(cursor_.cell()->col, cursor_.cell()->row);
    if (!s) return std::nullopt;
    const Vec3 p = s->transform().position();
    return Vec2{p.x, p.y};
}

void LevelManager::CancelChain() {
    chain_.SetPointer(std::nullopt);
    chain_.Release();
    ClearSelection();
    cursor_.SetDrawing(false);
}

CellPos LevelManager::CursorHome() const {
    // The cell nearest the board's middle that holds a piece (else the nearest cell).
    const float midCol = static_cast<float>(maxCols - 1) / 2, midRow = static_cast<float>(maxRows - 1) / 2;
    CellPos best{};
    float bestScore = 0;
    for (int row = 0; row < maxRows; ++row)
        for (int col = 0; col < maxCols; ++col) {
            const Square* s = GetSquare(col, row);
            if (!IsCell(s)) continue;
            const float d = std::hypot(static_cast<float>(col) - midCol, static_cast<float>(row) - midRow);
            const float score = d + (s->item ? 0.f : 1000.f);
            if (!best.valid() || score < bestScore - 1e-4f) {
                best = {col, row};
                bestScore = score;
            }
        }
    return best;
}

void LevelManager::CursorPass() {
    const bool playing = GameStatus == GameState::Playing;
    LevelMenus* menus = LevelMenus::current();
    const bool dialog = menus && menus->DialogShown();
    if (cursor_.drawing() && (chain_.destroyAnyway().empty() || !playing)) cursor_.SetDrawing(false);
    // A finger on the board takes over: a chain drawn by keys is dropped.
    if (Input::touchCount() > 0) {
        if (cursor_.drawing()) CancelChain();
        cursor_.SetShown(false);
        cursor_.HideRing();
        return;
    }
    // With the keys' focus on one of the level's buttons (Tab from the board), the arrows and
    // Confirm are the focus's: the cursor leaves them alone and its ring goes, so one ring shows.
    const bool focusElsewhere = Focus::KeysTaken();
    if (focusElsewhere && cursor_.drawing()) CancelChain();
    if (!playing || dialog || focusElsewhere || InputActions::pointerLast() || maxCols <= 0 || maxRows <= 0) {
        cursor_.SetShown(false);
        cursor_.HideRing();
        return;
    }
    if (!cursor_.cell() || !IsCell(GetSquare(cursor_.cell()->col, cursor_.cell()->row)))
        cursor_.SetCell(CursorHome());
    if (!cursor_.cell()->valid()) {
        cursor_.SetCell(std::nullopt);
        cursor_.HideRing();
        return;
    }
    const bool wasShown = cursor_.shown();
    cursor_.SetShown(true);
    if (wasShown) {
        CursorKeys();
    } else {
        // A move or Confirm that brings the ring back only shows it: its press is used up. (The
        // back key still acts: pad B is also DropLast, which is why that one is left alone.)
        for (Action a : {Action::Up, Action::Down, Action::Left, Action::Right, Action::Confirm})
            InputActions::Consume(a);
    }
    if (Square* s = GetSquare(cursor_.cell()->col, cursor_.cell()->row))
        cursor_.ShowRing(gameObject(), s->transform().position(), CellWorldSize(*this));
}

void LevelManager::CursorKeys() {
    const std::optional<CellPos> at = cursor_.cell();
    auto pieceAt = [this](CellPos c) -> Item* {
        Square* s = GetSquare(c.col, c.row);
        return s ? s->item.get() : nullptr;
    };
    if (const Step step = InputActions::DirectionStep()) {
        // One cell in the step's direction, over holes to the next cell; none at the edge.
        CellPos to = *at;
        do {
            to = {to.col + step.x, to.row - step.y};
        } while (to.col >= 0 && to.col < maxCols && to.row >= 0 && to.row < maxRows &&
                 !IsCell(GetSquare(to.col, to.row)));
        if (to.col >= 0 && to.col < maxCols && to.row >= 0 && to.row < maxRows) {
            cursor_.SetCell(to);
            if (cursor_.drawing())
                if (Item* piece = pieceAt(to)) {
                    OnStartPlay().Invoke();
                    TouchChainPiece(piece);
                }
        }
    }
    if (InputActions::Pressed(Action::Confirm)) {
        InputActions::Consume(Action::Confirm);
        Square* square = GetSquare(cursor_.cell()->col, cursor_.cell()->row);
        if (cursor_.drawing()) {
            cursor_.SetDrawing(false);
            ReleaseChain();
        } else if (TapBoostArmed()) {
            FireTapBoost(square);
        } else if (Item* piece = pieceAt(*cursor_.cell()); piece && !dragBlocked) {
            OnStartPlay().Invoke();
            TouchChainPiece(piece);
            cursor_.SetDrawing(!chain_.destroyAnyway().empty());
        }
        return;
    }
    if (!cursor_.drawing()) return;
    if (InputActions::Pressed(Action::DropLast)) {
        InputActions::Consume(Action::DropLast);
        const auto& pieces = chain_.destroyAnyway();
        if (pieces.size() >= 2) {
            // Back onto the second-last piece, as a finger going back takes the last one off.
            Item* back = pieces[pieces.size() - 2].get();
            if (back) {
                cursor_.SetCell(PosOf(back));
                TouchChainPiece(back);
            }
        } else {
            CancelChain();
        }
        return;
    }
    if (InputActions::Pressed(Action::Back)) {
        InputActions::Consume(Action::Back);
        CancelChain();
    }
}

}  // namespace mirlobo
