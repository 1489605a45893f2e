// The board of a real level fitted to the window: every cell and the outer edge of its
// frame inside the view, clear of the top panel, at many window shapes and after a resize.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "match/level_manager.h"
#include "match/settings_keys.h"
#include "match/square.h"
#include "platform/core/engine.h"
#include "platform/core/input.h"
#include "platform/headless/headless.h"
#include "platform/io/resources.h"
#include "platform/io/settings_store.h"
#include "platform/render/camera.h"
#include "platform/render/render_system.h"
#include "platform/render/sprite_renderer.h"
#include "platform/sdl/sdl_device.h"
#include "platform/ui/rect_transform.h"
#include "shell/scenes/game_scene.h"
#include "tests/shell/real_game_scene.h"

namespace mirlobo {
namespace {

struct Box {
    float x0, y0, x1, y1;
    void Add(Vec3 p) {
        x0 = std::min(x0, p.x), y0 = std::min(y0, p.y);
        x1 = std::max(x1, p.x), y1 = std::max(y1, p.y);
    }
};

// The real levels, with the natural sizes of the real pictures (the frame's pieces are
// measured as drawn).
class BoardLayout : public RealGameScene {
  protected:
    // Screen pixels of the cells' floors and of every piece of the frame.
    static Box BoardOnScreen() {
        LevelManager* lm = LevelManager::i();
        const Camera* cam = Camera::main();
        Box b{1e9f, 1e9f, -1e9f, -1e9f};
        int cells = 0, frame = 0;
        for (Square* sq : lm->GetSquares()) {
            if (sq->type != SquareTypes::NONE) {
                for (const Vec3& c : sq->GetComponent<SpriteRenderer>()->WorldCorners())
                    b.Add(cam->WorldToScreenPoint(c));
                ++cells;
            }
            for (auto& child : sq->gameObject()->children())
                if (child->name == "outline") {
                    for (const Vec3& c : child->GetComponent<SpriteRenderer>()->WorldCorners())
                        b.Add(cam->WorldToScreenPoint(c));
                    ++frame;
                }
        }
        EXPECT_GT(cells, 0);
        EXPECT_GT(frame, 0);
        return b;
    }

    // Screen pixels of the top panel and everything on it.
    static Box PanelOnScreen() {
        GameObject* panel = LevelManager::i()->hud().panelTop;
        Box b{1e9f, 1e9f, -1e9f, -1e9f};
        for (const RectTransform* rt : panel->GetComponentsInChildren<RectTransform>()) {
            const Rect r = rt->screenRect();
            b.Add({r.x, r.y, 0});
            b.Add({r.x + r.width, r.y + r.height, 0});
        }
        return b;
    }

    static void ExpectFits(int w, int h) {
        const Box board = BoardOnScreen();
        const Box panel = PanelOnScreen();
        // The frame's outer edge lies inside the window, not on its edge.
        EXPECT_GT(board.x0, 0.f);
        EXPECT_GT(board.y0, 0.f);
        EXPECT_LT(board.x1, static_cast<float>(w));
        EXPECT_LT(board.y1, static_cast<float>(h));
        // The panel and its score bar are above the board (y grows upwards).
        EXPECT_LT(board.y1, panel.y0);
    }
};

struct FitCase {
    int level, w, h;
};

class BoardFits : public BoardLayout, public ::testing::WithParamInterface<FitCase> {};

TEST_P(BoardFits, InsideTheWindowAndBelowThePanel) {
    const FitCase c = GetParam();
    Play(c.level, c.w, c.h);
    ExpectFits(c.w, c.h);
}

std::vector<FitCase> AllCases() {
    std::vector<FitCase> out;
    for (int level : {1, 8, 20})
        for (auto [w, h] :
             {std::pair{540, 960}, {540, 1170}, {540, 1080}, {400, 1100}, {810, 1440}, {1280, 720}})
            out.push_back({level, w, h});
    return out;
}

INSTANTIATE_TEST_SUITE_P(Windows, BoardFits, ::testing::ValuesIn(AllCases()),
                         [](const ::testing::TestParamInfo<FitCase>& i) {
                             return "level" + std::to_string(i.param.level) + "_" +
                                    std::to_string(i.param.w) + "x" + std::to_string(i.param.h);
                         });

TEST_F(BoardLayout, AResizeWhilePlayingFitsTheBoardAgain) {
    Play(8, 1280, 720);
    ExpectFits(1280, 720);
    for (auto [w, h] : {std::pair{540, 1170}, {400, 1100}, {540, 1080}, {1280, 720}}) {
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
        Screen::width() = w;
        Screen::height() = h;
        runner_->Step(2);
        ExpectFits(w, h);
    }
}

}  // namespace
}  // namespace mirlobo
