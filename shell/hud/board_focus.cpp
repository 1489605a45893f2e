/*
 * Offers the board as a focus region for as long as the component is enabled. Availability is
 * worked out on each query by a raycast at the screen's centre, so interface found there makes the
 * board unavailable.
 */
#include "shell/hud/board_focus.h"

#include "match/level_manager.h"
#include "platform/core/input.h"
#include "platform/ui/canvas.h"

namespace mirlobo {

namespace {
Vec2 Middle() {
    return {static_cast<float>(Screen::width()) / 2, static_cast<float>(Screen::height()) / 2};
}
}  // namespace

bool BoardFocus::FocusAvailable() const {
    return isActiveAndEnabled() && LevelManager::i() && RaycastUI(Middle()) == nullptr;
}

Rect BoardFocus::FocusRect() const {
    const Vec2 m = Middle();
    return {m.x - 1, m.y - 1, 2, 2};
}

void BoardFocus::OnEnable() {
    Focus::AddRegion(this);
}

void BoardFocus::OnDisable() {
    Focus::RemoveRegion(this);
}

}  // namespace mirlobo
