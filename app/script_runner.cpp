#include "app/script_runner.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <sstream>
#include <string_view>

#include "app/recorder.h"
#include "app/scenes.h"
#include "app/state_dump.h"
#include "board/level_data.h"
#include "match/item.h"
#include "match/level_manager.h"
#include "match/settings_keys.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/time.h"
#include "platform/io/resources.h"
#include "platform/io/settings_store.h"
#include "platform/io/wall_clock.h"
#include "platform/render/camera.h"
#include "platform/render/sprite_renderer.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"
#include "progress/levels_map.h"
#include "shell/ads/house_ads.h"
#include "shell/app_manager.h"
#include "shell/game_scene.h"

namespace mirlobo {

namespace {

constexpr int kCustomLevel = 9999;
// Every command that waits for the game gives up after a while, with status 1 and a line that
// says what did not come: a script run by a test or another program never hangs. The bounds
// are on the frame clock (virtual headless, so a run fails the same on any machine; it runs on
// while the game is paused) except settle's, which is game time.
constexpr float kSettleLimit = 120;  // seconds of game time for the board to settle
constexpr float kLevelLimit = 60;    // seconds to reach Playing (level)
constexpr float kSceneLimit = 60;    // seconds for a scene to come (wait-scene), or the map (marker)

std::string Seconds(float limit) {
    return std::to_string(static_cast<int>(limit)) + " s";
}

// The whole string must be a number. For "12a" the parse stops at the "a", short of the end, so
// ChooseLevel takes it as a path.
bool ParseInt(const std::string& s, int& v) {
    auto r = std::from_chars(s.data(), s.data() + s.size(), v);
    return r.ec == std::errc{} && r.ptr == s.data() + s.size();
}

// Gives the piece a colour and a kind at once, as a test or a bug report needs it.
void PutPiece(Item& it, int colour, const std::string& kind, int value) {
    it.NextType = ItemsTypes::NONE;
    it.SetColor(colour);
    if (kind == "VERTICAL_STRIPPED" || kind == "HORIZONTAL_STRIPPED") {
        const ItemsTypes t = kind == "VERTICAL_STRIPPED" ? ItemsTypes::VERTICAL_STRIPPED
                                                         : ItemsTypes::HORIZONTAL_STRIPPED;
        it.CurrentType = it.debugType = t;
        it.StripeEffect(t);
    } else if (kind == "BOMB") {
        // BombScale runs only when the piece turns into a bomb; setting a bomb again just gives it
        // a new timer, picture and setup.
        const bool wasBomb = it.CurrentType == ItemsTypes::BOMB;
        it.CurrentType = it.debugType = ItemsTypes::BOMB;
        it.bombTimer = value;
        if (it.sprRenderer && colour < static_cast<int>(it.bombItems.size()))
            it.sprRenderer->sprite = it.bombItems[colour];
        if (!wasBomb) it.BombScale();
        it.SetupBomb();
    } else if (kind == "INGREDIENT") {
        it.CurrentType = it.debugType = ItemsTypes::INGREDIENT;
        // Replaces the colour that SetColor stored above: INGREDIENT:2 gives COLOR 1002.
        it.COLOR = 1000 + value;
        LevelManager* lm = LevelManager::i();
        std::string picture;
        // The level's own target picture comes first, then the piece's list. Both lookups check
        // their range, and when neither has a picture the sprite stays as it was.
        if (lm && value < static_cast<int>(lm->ingrTarget.size())) picture = lm->ingrTarget[value].sprite;
        if (picture.empty() && value < static_cast<int>(it.ingredientItems.size()))
            picture = it.ingredientItems[value];
        if (it.sprRenderer && !picture.empty()) it.sprRenderer->sprite = picture;
    } else {
        // NONE and an empty kind, from a set command without a fourth word, both end here as a
        // plain piece.
        it.CurrentType = it.debugType = ItemsTypes::NONE;
    }
}

}  // namespace

// Turns the argument of level or open into a level number. A plain number is returned with no
// check that such a level exists; other text is read as a file. On nullopt, error holds the
// message and nothing has been overridden.
std::optional<int> ChooseLevel(const std::string& which, std::string& error) {
    int n = 0;
    if (ParseInt(which, n)) {
        if (n < 1) {
            error = "level numbers start at 1";
            return std::nullopt;
        }
        return n;
    }
    std::string why;
    auto text = Resources::ReadFile(which, &why, Resources::kMaxTextBytes);
    if (!text) {
        error = which + ": cannot read the level text (" + why + ")";
        return std::nullopt;
    }
    // The file's text takes the place of the resource that belongs to kCustomLevel, so the caller
    // needs only the number.
    Resources::OverrideText(LevelManager::LevelResource(kCustomLevel), *text, which);
    return kCustomLevel;
}

// Registers the path with no text but still returns the custom number, so the caller can open it
// as it does a readable file.
int UseUnreadableLevelFile(const std::string& path) {
    Resources::OverrideText(LevelManager::LevelResource(kCustomLevel), std::nullopt, path);
    return kCustomLevel;
}

// The engine, the input and both streams are kept as references and must outlive the runner.
ScriptRunner::ScriptRunner(Engine& engine, ScriptInput& input, std::ostream& out, std::ostream& err)
    : engine_(engine), input_(input), out_(out), err_(err) {}

// The first failure wins: status_ is negative until then, and later calls change nothing. Status 2
// is for lines that cannot be carried out as written (bad syntax, no such cell, piece or dump
// key), 1 for a game that did not do what the script needed. Because active_ is reset here, the
// command reference that Continue holds is dead after this call and must not be used again.
void ScriptRunner::Fail(int status, const std::string& message) {
    if (status_ >= 0) return;
    err_ << message << std::endl;
    status_ = status;
    queue_.clear();
    active_.reset();
}

// Lines are checked on arrival, so a syntax error ends the script at once, even with earlier
// commands still waiting in the queue. ParseScriptLine returns nullopt for blank lines as well as
// for errors; only the error text tells them apart.
void ScriptRunner::AddLine(const std::string& line, int number) {
    if (finished()) return;
    std::string error;
    auto c = ParseScriptLine(line, number, error);
    if (!error.empty()) {
        Fail(2, "line " + std::to_string(number) + ": " + error);
        return;
    }
    if (c) queue_.push_back(std::move(*c));
}

// Step 0 presses and any other step releases. The caller finds the point anew for both steps, so
// the release lands where the target is by then.
void ScriptRunner::TapStep(Vec2 p, int s) {
    lastPointer_ = p;
    if (s == 0)
        input_.Press(p, 0);
    else
        input_.Release(p, 0);
}

// Aims at the square's resting place, not at the piece, which may still be moving. On nullopt the
// script has already failed, so callers just return.
std::optional<Vec2> ScriptRunner::CellToScreen(Vec2 cell, int line) {
    LevelManager* lm = LevelManager::i();
    Camera* cam = Camera::main();
    const int col = static_cast<int>(cell.x), row = static_cast<int>(cell.y);
    Square* sq = lm ? lm->GetSquare(col, row) : nullptr;
    if (!sq || !cam) {
        Fail(2, "line " + std::to_string(line) + ": there is no cell " + std::to_string(col) + "," +
                    std::to_string(row) + (lm ? "" : " (no level is loaded)"));
        return std::nullopt;
    }
    return cam->WorldToScreenPoint(sq->transform().position()).xy();
}

// A point of the 1080 x 1920 interface area (origin top-left) in screen pixels (origin
// bottom-left), as the interface canvas places it: the area is scaled to fit and centred.
Vec2 CanvasToScreen(Vec2 canvas) {
    const float w = static_cast<float>(Screen::width()), h = static_cast<float>(Screen::height());
    const Vec2 ref = Canvas::kReferenceResolution;
    // The smaller ratio keeps the whole area on screen. With 1080 x 2400 pixels the ratios are 1
    // and 1.25, so s is 1, and canvas point 0,0 lands at x = 540 - 540 = 0 and y = 1200 + 960 =
    // 2160, which is 240 pixels below the top edge.
    const float s = std::min(w / ref.x, h / ref.y);
    return {w / 2 + (canvas.x - ref.x / 2) * s, h / 2 + (ref.y / 2 - canvas.y) * s};
}

// A map that does not exist yet and a number without a marker fail alike, with status 1.
std::optional<Vec2> ScriptRunner::MarkerToScreen(int number, int line) {
    Camera* cam = Camera::main();
    MapLevel* marker = LevelsMap::instance() ? LevelsMap::instance()->GetLevel(number) : nullptr;
    if (!marker || !cam) {
        Fail(1,
             "line " + std::to_string(line) + ": there is no map marker of level " + std::to_string(number));
        return std::nullopt;
    }
    return cam->WorldToScreenPoint(marker->transform().position()).xy();
}

namespace {
// The shown text of a button: the first text under it.
std::string ButtonText(const GameObject& go) {
    std::string shown;
    go.ForEachComponentInChildren<Text>([&](Text* t) {
        // Empty texts are passed over, so a blank label ahead of the real one does not hide it.
        if (shown.empty() && !t->text.empty()) shown = t->text;
    });
    return shown;
}
}  // namespace

std::optional<Vec2> ScriptRunner::ButtonToScreen(const std::string& name, int line) {
    // Among the buttons on screen, one named NAME, else one that says NAME; the touch goes
    // where it is drawn, so a button under a popup or a blocked one does not take it.
    // Plain buttons and the animated ones of the dialogs alike.
    const Component* found = nullptr;
    // Pass 0 compares object names and pass 1 shown texts. Each pass covers all the roots, so a
    // matching name beats a matching text wherever it sits in the tree. The walk itself is not
    // stopped, so the check of found is what keeps the first match.
    auto consider = [&](int pass, Component* b) {
        if (found || !b->gameObject()->activeInHierarchy()) return;
        if (pass == 0 ? b->gameObject()->name == name : ButtonText(*b->gameObject()) == name) found = b;
    };
    if (Engine* engine = Engine::Instance())
        for (int pass = 0; pass < 2 && !found; ++pass)
            for (const auto& root : engine->roots()) {
                root->ForEachComponentInChildren<Button>([&](Button* b) { consider(pass, b); });
                root->ForEachComponentInChildren<AnimatedButton>(
                    [&](AnimatedButton* b) { consider(pass, b); });
            }
    const auto* rect = found ? found->GetComponent<RectTransform>() : nullptr;
    if (!rect) {
        Fail(1, "line " + std::to_string(line) + ": no button named or saying \"" + name + "\" is shown");
        return std::nullopt;
    }
    // The touch goes to the centre: a rect at x 100 with width 200 is touched at x 200.
    const Rect r = rect->screenRect();
    return Vec2{r.x + r.width / 2, r.y + r.height / 2};
}

float ScriptRunner::Waited() const {
    return Time::realtimeSinceStartup() - static_cast<float>(startReal_);
}

bool ScriptRunner::Settled() const {
    LevelManager* lm = LevelManager::i();
    if (!lm) return true;
    switch (lm->gameStatus()) {
        case GameState::Playing: {
            if (lm->dragBlocked || lm->goalTracker().ingredientFly() || lm->CheckFlowerStillFly() ||
                !lm->IsAllItemsFallDown() || !lm->IsAllDestoyFinished())
                return false;
            // A piece counts as fallen from 30 % of its way; a finger finds it only where it
            // rests, so every piece must have arrived.
            for (Item* it : lm->GetItems())
                if (it->square && Vec2::Distance(it->transform().position().xy(),
                                                 it->square->transform().position().xy()) > 0.02f)
                    return false;
            return true;
        }
        case GameState::Win:
        case GameState::GameOver:
        case GameState::Map:
        case GameState::Pause:
            return true;  // the level has ended or waits for the player's choice
        default:
            return false;
    }
}

bool ScriptRunner::Start(ScriptCommand& c) {
    step_ = 0;
    startReal_ = Time::realtimeSinceStartup();
    LevelManager* lm = LevelManager::i();
    switch (c.kind) {
        case ScriptCommand::Level:
        case ScriptCommand::Open: {
            std::string error;
            auto n = ChooseLevel(c.text, error);
            if (!n) {
                Fail(2, "line " + std::to_string(c.line) + ": " + error);
                return false;
            }
            levelFailed_ = false;
            Settings::SetInt(kOpenLevelKey, *n);
            if (!lm || engine_.activeSceneIndex() != kGameScene || !lm->started()) {
                // The game goes from the map it starts on straight into the level.
                Settings::SetInt(kOpenLevelTestKey, *n);
                if (!lm || engine_.activeSceneIndex() != kGameScene) engine_.LoadSceneNow(kGameScene);
            } else {
                lm->SetGameStatus(GameState::PrepareGame);
            }
            if (recorder_) recorder_->LevelOpened(c.text);
            return c.kind == ScriptCommand::Level;  // open leaves the frames to the script
        }
        case ScriptCommand::Touch: {
            const Vec2 p = c.cells[0];
            if (c.phase == TouchPhase::Began)
                input_.Press(p, c.finger);
            else if (c.phase == TouchPhase::Moved)
                input_.Move(p, c.finger);
            else
                input_.Release(p, c.finger);
            if (c.finger == 0) lastPointer_ = p;
            return false;
        }
        case ScriptCommand::KeyEdge:
            input_.Key(KeyFromName(c.text), c.down);
            return false;
        case ScriptCommand::Screen:
            input_.Resize(c.width, c.height);
            return false;
        case ScriptCommand::Frame:
            return true;
        case ScriptCommand::Wait:
            until_ = Time::time() + c.seconds;
            return true;
        case ScriptCommand::Settle:
            until_ = Time::time() + kSettleLimit;
            return true;
        case ScriptCommand::Set: {
            const int col = static_cast<int>(c.cells[0].x), row = static_cast<int>(c.cells[0].y);
            Square* sq = lm ? lm->GetSquare(col, row) : nullptr;
            Item* it = sq ? sq->item.get() : nullptr;
            if (!it) {
                Fail(2, "line " + std::to_string(c.line) + ": cell " + std::to_string(col) + "," +
                            std::to_string(row) + " holds no piece");
                return false;
            }
            if (recorder_) recorder_->Command(c.source);
            if (c.colour >= lm->colorLimit)
                Log::Warning("line {}: colour {} is not used by this level ({} colours)", c.line, c.colour,
                             lm->colorLimit);
            PutPiece(*it, c.colour, c.kindName, c.kindValue);
            return false;
        }
        case ScriptCommand::Restart:
            if (recorder_) recorder_->Command(c.source);
            RelaunchApp(engine_, c.clockSeconds);
            return false;
        case ScriptCommand::Launch:
            if (recorder_) recorder_->Command(c.source);
            RelaunchApp(engine_, c.clockSeconds, kSplashScene);
            return false;
        case ScriptCommand::WaitScene:
            return true;
        case ScriptCommand::Clock:
            if (recorder_) recorder_->Command(c.source);
            WallClock::Shift(c.clockSeconds);
            return false;
        case ScriptCommand::Pause:
            // A phone that switches apps takes the focus first, then pauses; coming back
            // reverses it.
            if (recorder_) recorder_->Command(c.source);
            engine_.ApplicationFocus(false);
            engine_.ApplicationPause(true);
            return false;
        case ScriptCommand::Resume:
            if (recorder_) recorder_->Command(c.source);
            engine_.ApplicationPause(false);
            engine_.ApplicationFocus(true);
            return false;
        case ScriptCommand::Ads:
            if (recorder_) recorder_->Command(c.source);
            if (HouseAds* house = HouseAds::i())
                house->SetFill(c.key == "interstitial", *ParseHouseFill(c.text));
            else
                Log::Warning("line {}: the house advert network is not running", c.line);
            return false;
        case ScriptCommand::Dump:
            if (recorder_) recorder_->Command(c.source);
            out_ << DumpState() << std::endl;
            return false;
        case ScriptCommand::Expect: {
            if (recorder_) recorder_->Command(c.source);
            const std::string got = DumpValue(DumpState(), c.key);
            if (got.empty()) {
                Fail(2, "line " + std::to_string(c.line) + ": the dump has no key \"" + c.key + "\"");
                return false;
            }
            const bool same = got == c.text || (got.size() >= 2 && got.front() == '"' &&
                                                got.substr(1, got.size() - 2) == c.text);
            if (!same)
                Fail(1, "line " + std::to_string(c.line) + ": expected " + c.key + " " + c.text + ", got " +
                            got);
            return false;
        }
        default:
            return true;  // input commands run over frames
    }
}

bool ScriptRunner::Continue() {
    ScriptCommand& c = *active_;
    LevelManager* lm = LevelManager::i();
    const int s = step_++;
    switch (c.kind) {
        case ScriptCommand::Level:
            if (lm && lm->gameStatus() == GameState::Playing) return false;
            if (lm && lm->lastLevelError && lm->gameStatus() == GameState::PrepareGame && !lm->levelLoaded) {
                Fail(1, "line " + std::to_string(c.line) + ": " + lm->lastLevelError->ToString());
                return false;
            }
            if (Waited() > kLevelLimit) {
                Fail(1, "line " + std::to_string(c.line) + ": the level did not start within " +
                            Seconds(kLevelLimit));
                return false;
            }
            return true;
        case ScriptCommand::Drag: {
            if (s > static_cast<int>(c.cells.size())) return false;
            if (s == static_cast<int>(c.cells.size())) {
                if (auto p = CellToScreen(c.cells.back(), c.line)) input_.Release(*p, 0);
                return true;  // one frame for the release to be seen
            }
            auto p = CellToScreen(c.cells[s], c.line);
            if (!p) return false;
            lastPointer_ = *p;
            if (s == 0)
                input_.Press(*p, 0);
            else
                input_.Move(*p, 0);
            return true;
        }
        case ScriptCommand::Press:
        case ScriptCommand::Move:
        case ScriptCommand::Tap: {
            if (s == 0) {
                auto p = CellToScreen(c.cells[0], c.line);
                if (!p) return false;
                lastPointer_ = *p;
                if (c.kind == ScriptCommand::Move)
                    input_.Move(*p, 0);
                else
                    input_.Press(*p, 0);
                return true;
            }
            if (c.kind == ScriptCommand::Tap && s == 1) {
                if (auto p = CellToScreen(c.cells[0], c.line)) input_.Release(*p, 0);
                return true;
            }
            return false;
        }
        case ScriptCommand::Marker: {
            // Two frames after the release, so that the map has taken the touch and what it
            // chose has started before the next command looks.
            if (s >= 2) return s < 4;
            // The map is placed when the game has started: until then it waits (a script may
            // ask for a marker while the map is still loading), but not for ever: on the splash
            // or the main menu no map comes by itself.
            if (s == 0 && (!lm || !lm->started())) {
                if (Waited() > kSceneLimit) {
                    Fail(1, "line " + std::to_string(c.line) + ": no level map was shown within " +
                                Seconds(kSceneLimit) + " to press the marker of level " +
                                std::to_string(c.number) + " (the scene is \"" + engine_.activeSceneName() +
                                "\")");
                    return false;
                }
                step_ = 0;
                return true;
            }
            auto p = MarkerToScreen(c.number, c.line);
            if (!p) return false;
            TapStep(*p, s);
            return true;
        }
        case ScriptCommand::Button: {
            // A press, a release, and a frame for what the button started.
            if (s >= 2) return s < 3;
            auto p = ButtonToScreen(c.text, c.line);
            if (!p) return false;
            TapStep(*p, s);
            return true;
        }
        case ScriptCommand::DragMap: {
            if (s > static_cast<int>(c.cells.size())) return false;
            const Vec2 p = CanvasToScreen(c.cells[std::min<size_t>(s, c.cells.size() - 1)]);
            lastPointer_ = p;
            if (s == static_cast<int>(c.cells.size()))
                input_.Release(p, 0);
            else if (s == 0)
                input_.Press(p, 0);
            else
                input_.Move(p, 0);
            return true;
        }
        case ScriptCommand::Release:
            if (s == 0) {
                input_.Release(lastPointer_, 0);
                return true;
            }
            return false;
        case ScriptCommand::Key:
            if (s == 0) {
                input_.Key(KeyFromName(c.text), true);
                return true;
            }
            if (s == 1) {
                input_.Key(KeyFromName(c.text), false);
                return true;
            }
            return false;
        case ScriptCommand::Wait:
            // A paused game (time scale 0) waits in real time instead, so a script never hangs.
            if (Time::timeScale() == 0) return Time::realtimeSinceStartup() - startReal_ < c.seconds;
            return Time::time() < until_ - 1e-6f;
        case ScriptCommand::Frame:
            if (s > 0) return false;
            frameSeconds_ = c.seconds;
            return true;
        case ScriptCommand::WaitScene: {
            // The scene is in place and its load, with the fade back from it, is over.
            const AppManager* app = AppManager::i();
            if (engine_.activeSceneName() == c.text && !engine_.sceneLoadPending() &&
                !(app && app->sceneLoading()))
                return false;
            if (Waited() > kSceneLimit) {
                Fail(1, "line " + std::to_string(c.line) + ": the scene \"" + c.text +
                            "\" did not come within " + Seconds(kSceneLimit) + " (the scene is \"" +
                            engine_.activeSceneName() + "\")");
                return false;
            }
            return true;
        }
        case ScriptCommand::Settle:
            if (s > 0 && Settled()) return false;
            // Game time stands still in a paused game: the frame clock bounds it too.
            if (Time::time() >= until_ || Waited() > kSettleLimit * 2) {
                Fail(1, "line " + std::to_string(c.line) + ": the board did not settle within " +
                            Seconds(kSettleLimit));
                return false;
            }
            return true;
        default:
            return false;
    }
}

// Call once ahead of each frame. Commands run until one claims the frame or the queue is empty, so
// two touch lines and a frame line after them all act on the same frame.
void ScriptRunner::BeforeFrame() {
    frameSeconds_.reset();
    while (!finished()) {
        if (active_) {
            if (Continue()) return;  // this frame belongs to the active command
            active_.reset();
            out_.flush();
            continue;
        }
        // An empty queue is not a failure: lines added later are picked up by a later call.
        if (queue_.empty()) return;
        ScriptCommand c = std::move(queue_.front());
        queue_.pop_front();
        // Start works on the local command, which becomes active only if it needs frames. The loop
        // then calls Continue at once, so step 0 happens before this very frame.
        if (Start(c)) {
            active_ = std::move(c);
        } else {
            out_.flush();
        }
    }
}

}  // namespace mirlobo
