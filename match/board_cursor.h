#pragma once
// The board cursor: a ring on one cell that the arrow keys, W A S D, the keypad, a pad's
// d-pad or stick move (see platform/core/input_actions.h), and through which a chain is drawn
// without a pointer. Owned by the board controller, which runs it each frame
// (LevelManager::CursorPass): Confirm starts a chain on the cursor's piece, a step onto a
// neighbour touches that piece through the same chain input as a finger (so the colour lock,
// the back-tracking, the striped preview and the count are the finger's), Confirm again
// releases it as a lifted finger does, DropLast takes the last piece off (on a one-piece
// chain it drops the chain) and Back drops the chain.
//
// The ring hides while the pointer is used; the first action key after that shows it where
// it was without acting, so the player sees the cell before anything happens.
#include <optional>

#include "board/board_model.h"
#include "platform/core/handle.h"
#include "platform/core/math.h"

namespace mirlobo {

class GameObject;
class LineRenderer;

class BoardCursor {
  public:
    // The cursor's cell, none before the first key of a level.
    const std::optional<CellPos>& cell() const { return cell_; }
    void SetCell(std::optional<CellPos> c) { cell_ = c; }
    // Whether the ring shows this frame.
    bool shown() const { return shown_; }
    void SetShown(bool s) { shown_ = s; }
    // A chain is being drawn by keys (it started on Confirm and is not released yet).
    bool drawing() const { return drawing_; }
    void SetDrawing(bool d) { drawing_ = d; }
    // A new board: the cursor goes back to its starting cell with the first key.
    void Reset() {
        cell_.reset();
        drawing_ = false;
    }

    // Lays the ring around a cell centred at `centre` of `cellSize` world units, on top of
    // the pieces, under `parent` (made on first use); Hide takes it away.
    void ShowRing(GameObject* parent, Vec3 centre, float cellSize);
    void HideRing();

  private:
    std::optional<CellPos> cell_;
    bool shown_ = false;
    bool drawing_ = false;
    Ref<GameObject> ring_;
    Ref<LineRenderer> dark_, light_;
};

}  // namespace mirlobo
