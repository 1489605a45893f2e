// LevelManager: the game state and its entry actions, the preparation of a level, the
// switch between map and board, the countdown of a time limit, and the test play of a level
// text.
#include <cmath>
#include <functional>
#include <string>
#include <utility>

#include "match/game_sounds.h"
#include "match/item.h"
#include "match/level_hud.h"
#include "match/level_manager.h"
#include "match/level_menus.h"
#include "match/player_progress.h"
#include "match/settings_keys.h"
#include "platform/core/input.h"
#include "platform/core/log.h"
#include "platform/core/time.h"
#include "platform/io/resources.h"
#include "platform/io/settings_store.h"
#include "platform/render/camera.h"
#include "platform/render/sprite_renderer.h"
#include "platform/ui/rect_transform.h"

namespace mirlobo {

namespace {
// The screen's shape: height over width, rounded to two decimals.
float ScreenShape() {
    // Without a width there is no ratio; 0 matches none of the listed shapes, so callers fall back
    // to their default sizes. A 1080 by 1920 screen gives 1.78.
    if (Screen::width() <= 0) return 0;
    return std::round(static_cast<float>(Screen::height()) / static_cast<float>(Screen::width()) * 100.f) /
           100.f;
}
// The listed shapes lie at least 0.01 apart, so this tolerance absorbs float rounding without
// confusing two neighbours.
bool Is(float r, float v) {
    return std::fabs(r - v) < 0.001f;
}
void ShowObject(GameObject* go, bool show) {
    if (go) go->SetActive(show);
}
}  // namespace

void LevelManager::Start() {
    if (scene_.Level && scene_.Level->activeSelf()) scene_.Level->SetActive(false);
    // Purchases come with the store integration; the failed menu reads this flag.
    enableInApps = true;
    i() = this;
    SetGameStatus(GameState::Map);
    for (int k = 0; k < 20; ++k) {
        if (GameObject* e = Resources::Instantiate(itemExplPrefab)) {
            e->transform().SetPosition(transform().position());
            if (auto* sr = e->GetComponent<SpriteRenderer>()) sr->SetEnabled(false);
            itemExplPool.push_back(e);
        }
        if (GameObject* f = Resources::Instantiate(flower)) {
            f->transform().SetPosition(transform().position());
            if (auto* sr = f->GetComponent<SpriteRenderer>()) sr->SetEnabled(false);
            flowersPool.push_back(f);
        }
    }
}

void LevelManager::SetGameStatus(GameState value) {
    const bool testPlay = testPlaying();
    GameStatus = value;
    LevelMenus* menus = LevelMenus::current();
    switch (value) {
        case GameState::Map:
            if (Settings::GetInt(kOpenLevelTestKey) > 0) {
                SetGameStatus(GameState::PrepareGame);
                Settings::SetInt(kOpenLevelTestKey, 0);
                Settings::Save();
                break;
            }
            if (GameMusic::current()) GameMusic::current()->PlayMusic(0);
            EnableMap(true);
            OnMapState().Invoke();
            break;
        case GameState::PrepareGame:
            if (menus) menus->ResetContinueVideo();
            if (GameMusic::current()) GameMusic::current()->PlayMusic(1);
            PrepareGame();
            break;
        case GameState::PrepareBoosts:
            SetPreBoosts();  // enters Playing, at once or when the colour mix ends
            break;
        case GameState::Playing:
            Time::timeScale() = 1;
            ClearSelection();
            StartPossibleMoveSearch();
            break;
        case GameState::GameOver:
            if (GameMusic::current()) GameMusic::current()->Stop();
            if (GameSounds::current()) GameSounds::current()->PlayClip("gameOver", 0);
            if (menus) menus->ShowFailedMenu();
            OnLose().Invoke();
            break;
        case GameState::Pause:
            Time::timeScale() = 0;
            break;
        case GameState::PreWinAnimations:
            if (GameMusic::current()) GameMusic::current()->Stop();
            StartCoroutine(PreWinAnimationsCor());
            break;
        case GameState::Win:
            OnMenuComplete().Invoke();
            if (menus) menus->ShowCompleteMenu();
            OnWin().Invoke();
            break;
        case GameState::WaitForPopup:
            InitLevel();
            OnLevelLoaded().Invoke();
            if (Camera* cam = Camera::main()) Scale(cam->orthographicSize);
            break;
        case GameState::PreFailed:
            if (menus) menus->ShowPreFailedBanner();
            break;
        default:
            break;
    }
    if (!testPlay && PlayerProgress::current()) PlayerProgress::current()->CheckAdsEvents(value);
    // The level of a test play is left (the map is back): whoever started it takes over.
    if (testPlay && testPlay_ && GameStatus == GameState::Map) {
        std::function<void()> onEnd = std::move(testPlay_->onEnd);
        currentLevel = testPlay_->levelBefore;
        testPlay_.reset();
        Time::timeScale() = 1;  // also when it was left from the pause
        if (onEnd) onEnd();
    }
}

void LevelManager::StartTestPlay(std::string levelText, std::string origin, std::function<void()> onEnd) {
    testPlay_ = TestPlay{std::move(levelText), std::move(origin), std::move(onEnd), currentLevel};
    SetGameStatus(GameState::PrepareGame);
}

void LevelManager::PrepareGame() {
    if (testPlay_) {
        // A test play costs nothing: no life, and no pre-level boost chosen on a menu before.
        boostFiring_.ClearPreBoosts();
    } else if (PlayerProgress::current()) {
        PlayerProgress::current()->SpendLife(1);
    }
    SetActivatedBoost(nullptr);  // not Playing yet: a boost left armed is not spent
    ResetScore();
    moveID = 0;
    goals_.ResetStars();
    chain_.ResetColor();
    if (LevelScoreBar::current()) LevelScoreBar::current()->ResetBar();
    for (GameObject* display :
         {hud_.blocksObject, hud_.ingrObject, hud_.scoreTargetObject, hud_.cageTargetObject,
          hud_.bombTargetObject, hud_.star1Anim, hud_.star2Anim, hud_.star3Anim})
        ShowObject(display, false);
    collectItems.fill(CollectItems::None);
    goals_.ResetBombs();
    EnableMap(false);
    if (scene_.GameField) {
        scene_.GameField->transform().SetPosition({0, 0, 0});
        firstSquarePosition = scene_.GameField->transform().position().xy();
    }
    squaresArray.assign(static_cast<size_t>(maxRows) * static_cast<size_t>(maxCols), nullptr);
    if (!LoadLevel()) {
        // A level that cannot be read is not played: the screen shows why.
        if (lastLevelError) OnLevelFailed().Invoke(*lastLevelError);
        return;
    }
    if (LevelMenus::current()) LevelMenus::current()->ShowPrePlayBanner();
    if (InGameBoosts_.size() > 0 && InGameBoosts_[0]) InGameBoosts_[0]->SetActive(limitType == LIMIT::MOVES);
    if (InGameBoosts_.size() > 1 && InGameBoosts_[1]) InGameBoosts_[1]->SetActive(limitType == LIMIT::TIME);
    OnEnterGame().Invoke();
}

// Taller screens get a larger size so that the board keeps its visible width. With the size as
// half the visible height, 10.05 / 1.78 and 12.26 / 2.17 both come to about 5.65 units of half
// width.
float LevelManager::GameCameraSize() const {
    const float r = ScreenShape();
    if (Is(r, 2.06f)) return 11.5f;
    if (Is(r, 2.17f)) return 12.26f;
    return 10.05f;
}

void LevelManager::ApplyScreenShape() {
    // On the tallest phones the top bar sits 100 units lower than it is laid out; on other
    // shapes (the window may have been resized since) it sits where it is laid out.
    if (!hud_.panelTop) return;
    auto* rt = hud_.panelTop->GetComponent<RectTransform>();
    if (!rt) return;
    const bool tallest = Is(ScreenShape(), 2.17f);
    if (!tallest && !panelTopLaidOutY_) return;
    if (!panelTopLaidOutY_) panelTopLaidOutY_ = rt->anchoredPosition().y;
    rt->SetAnchoredPosition({rt->anchoredPosition().x, *panelTopLaidOutY_ - (tallest ? 100.f : 0.f)});
}

void LevelManager::EnableMap(bool enable) {
    laidOutScreen_.reset();
    const float r = ScreenShape();
    Camera* cam = Camera::main();
    if (!enable) {
        if (PlayerProgress::current()) PlayerProgress::current()->MarkDeparture();
        SetupGameCamera();
        if (cam) cam->orthographicSize = GameCameraSize();
        ApplyScreenShape();
    } else if (cam) {
        // The sizes by screen shape; a map camera with a width to fit (MapCamera::FitView)
        // replaces them as the map shows, on any window shape.
        cam->orthographicSize = 10.25f;
        const struct {
            float shape, size;
        } sizes[] = {{1.6f, 12.2f},  {1.78f, 13.6f},  {1.5f, 11.2f}, {1.33f, 10.25f},
                     {1.67f, 12.5f}, {2.06f, 15.75f}, {2.17f, 16.5f}};
        for (auto& s : sizes)
            if (Is(r, s.shape)) cam->orthographicSize = s.size;
        Vec3 p = cam->transform().position();
        cam->transform().SetPosition({0, p.y, p.z});
    }
    if (LevelsMap_) {
        LevelsMap_->SetActive(false);
        if (enable) LevelsMap_->SetActive(true);
        for (auto& child : LevelsMap_->children())
            if (child->name != "AvatarManager" && child->name != "Character") child->SetActive(enable);
        if (GameObject* character = LevelsMap_->FindChild("Character")) {
            if (auto* sr = character->GetComponent<SpriteRenderer>()) sr->SetEnabled(enable);
            if (character->children().size() > 1) character->children()[1]->SetActive(enable);
        }
    }
    ShowObject(scene_.Level, !enable);
    if (enable) {
        ShowObject(scene_.GameField, false);
    } else if (cam) {
        cam->transform().SetPosition({0, 0, -10});
    }
    // The previous board is discarded.
    if (scene_.GameField)
        for (auto& child : scene_.GameField->children()) Destroy(child.get());
    if (LevelMenus* menus = LevelMenus::current()) menus->SetSettings(enable);
}

void LevelManager::RestartTimer() {
    if (limitType != LIMIT::TIME) return;
    // A countdown still running is stopped first, or two of them would each take a second off
    // Limit.
    if (timerRoutine_) StopCoroutine(timerRoutine_);
    timerRoutine_ = StartCoroutine(TimeTick());
}

bool LevelManager::timerRunning() const {
    return timerRoutine_ && IsRunning(timerRoutine_);
}

// The first second is taken at once: a limit of 30 drops to 29 before the first wait. Outside
// Playing the loop keeps waiting without counting, so it resumes by itself after an interruption.
Routine LevelManager::TimeTick() {
    for (;;) {
        if (GameStatus == GameState::Playing && limitType == LIMIT::TIME) {
            Limit -= 1;
            CheckWinLose();
        }
        // Read after CheckWinLose, which may have changed the state. The countdown ends on the
        // map, on game over or when Limit reaches 0, and then needs RestartTimer to run again.
        if (GameStatus == GameState::Map) co_return;
        if (Limit > 0 && GameStatus != GameState::GameOver) {
            co_await WaitForSeconds(1);
            continue;
        }
        co_return;
    }
}

}  // namespace mirlobo
