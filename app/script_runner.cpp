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
constexpr float kSettleLimit = 120;  // seconds of game time
constexpr float kLevelLimit = 60;    // seconds to reach Playing
constexpr float kSceneLimit = 60;    // real seconds for a scene to come (wait-scene)
// The largest numbers a script line may give: a wait of an hour of game time (more would run
// for minutes of real time), cells on a board of the largest size, bomb timers as a level
// gives them, and ingredient indices far beyond any catalogue.
constexpr float kMaxWait = 3600;
constexpr int kMaxCell = kMaxBoardSide - 1;
constexpr int kMaxIngredientIndex = 99;
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

std::vector<std::string> Split(const std::string& s) {
    std::istringstream in(s);
    std::vector<std::string> out;
    for (std::string w; in >> w;) out.push_back(w);
    return out;
}

bool ParseInt(const std::string& s, int& v) {
    auto r = std::from_chars(s.data(), s.data() + s.size(), v);
    return r.ec == std::errc{} && r.ptr == s.data() + s.size();
}

// A cell written C,R with column and row 0 to kMaxCell (a larger one would not fit the float
// a cell is carried in, and no board has it).
bool ParseCell(const std::string& s, Vec2& cell) {
    const auto comma = s.find(',');
    if (comma == std::string::npos) return false;
    int c = 0, r = 0;
    if (!ParseInt(s.substr(0, comma), c) || !ParseInt(s.substr(comma + 1), r)) return false;
    if (c < 0 || c > kMaxCell || r < 0 || r > kMaxCell) return false;
    cell = {static_cast<float>(c), static_cast<float>(r)};
    return true;
}

// A point at screen pixels written X,Y (floats, as a recording writes them).
bool ParsePoint(const std::string& s, Vec2& p) {
    const auto comma = s.find(',');
    if (comma == std::string::npos) return false;
    const char* end = s.data() + s.size();
    auto a = std::from_chars(s.data(), s.data() + comma, p.x);
    auto b = std::from_chars(s.data() + comma + 1, end, p.y);
    return a.ec == std::errc{} && a.ptr == s.data() + comma && b.ec == std::errc{} && b.ptr == end &&
           std::isfinite(p.x) && std::isfinite(p.y);
}

bool ParseSeconds(const std::string& s, float& v) {
    try {
        size_t used = 0;
        v = std::stof(s, &used);
        return used == s.size() && v >= 0 && v <= kMaxWait;
    } catch (...) {
        return false;
    }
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
        const bool wasBomb = it.CurrentType == ItemsTypes::BOMB;
        it.CurrentType = it.debugType = ItemsTypes::BOMB;
        it.bombTimer = value;
        if (it.sprRenderer && colour < static_cast<int>(it.bombItems.size()))
            it.sprRenderer->sprite = it.bombItems[colour];
        if (!wasBomb) it.BombScale();
        it.SetupBomb();
    } else if (kind == "INGREDIENT") {
        it.CurrentType = it.debugType = ItemsTypes::INGREDIENT;
        it.COLOR = 1000 + value;
        LevelManager* lm = LevelManager::i();
        std::string picture;
        if (lm && value < static_cast<int>(lm->ingrTarget.size())) picture = lm->ingrTarget[value].sprite;
        if (picture.empty() && value < static_cast<int>(it.ingredientItems.size()))
            picture = it.ingredientItems[value];
        if (it.sprRenderer && !picture.empty()) it.sprRenderer->sprite = picture;
    } else {
        it.CurrentType = it.debugType = ItemsTypes::NONE;
    }
}

}  // namespace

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
    Resources::OverrideText(LevelManager::LevelResource(kCustomLevel), *text, which);
    return kCustomLevel;
}

int UseUnreadableLevelFile(const std::string& path) {
    Resources::OverrideText(LevelManager::LevelResource(kCustomLevel), std::nullopt, path);
    return kCustomLevel;
}

namespace {

// One line as a command's parser sees it: its words (the command first), the line without
// its comment, and the command being filled in. A parser returns false with error set.
struct ScriptLine {
    const std::vector<std::string>& words;
    const std::string& line;
    ScriptCommand& c;
    std::string& error;

    const std::string& cmd() const { return words[0]; }
    // The cells written C,R from word `first` on, between minCount and maxCount of them.
    bool Cells(size_t first, size_t minCount, size_t maxCount) {
        if (words.size() - first < minCount || words.size() - first > maxCount) {
            error = cmd() + " takes " +
                    (minCount == maxCount ? std::to_string(minCount)
                                          : "at least " + std::to_string(minCount)) +
                    " cell(s) written C,R";
            return false;
        }
        for (size_t k = first; k < words.size(); ++k) {
            Vec2 cell;
            if (!ParseCell(words[k], cell)) {
                error = "\"" + words[k] + "\" is not a cell written C,R (column and row 0 to " +
                        std::to_string(kMaxCell) + ")";
                return false;
            }
            c.cells.push_back(cell);
        }
        return true;
    }
    // The command takes no argument.
    bool Nothing() {
        if (words.size() == 1) return true;
        error = cmd() + " takes nothing";
        return false;
    }
};

bool ParseLevelCommand(ScriptLine& l) {
    if (l.words.size() != 2) {
        l.error = l.cmd() + " takes a level number or a file path";
        return false;
    }
    l.c.text = l.words[1];
    return true;
}

bool ParseKeyCommand(ScriptLine& l) {
    const bool edge = l.words.size() == 3 && (l.words[2] == "down" || l.words[2] == "up");
    if ((l.words.size() != 2 && !edge) || KeyFromName(l.words[1]) == KeyCode::None) {
        l.error = "key takes one key name (Escape, Space, F11, A ...), then maybe down or up";
        return false;
    }
    l.c.text = l.words[1];
    if (edge) {
        l.c.kind = ScriptCommand::KeyEdge;
        l.c.down = l.words[2] == "down";
    }
    return true;
}

bool ParseTouchCommand(ScriptLine& l) {
    const auto& w = l.words;
    if (w.size() < 3 || w.size() > 4 || (w[1] != "down" && w[1] != "move" && w[1] != "up")) {
        l.error = "touch takes down, move or up, a point at screen pixels written X,Y and maybe a finger";
        return false;
    }
    Vec2 p;
    if (!ParsePoint(w[2], p)) {
        l.error = "\"" + w[2] + "\" is not a point written X,Y";
        return false;
    }
    if (w.size() == 4 && !ParseInt(w[3], l.c.finger)) {
        l.error = "\"" + w[3] + "\" is not a finger number";
        return false;
    }
    l.c.phase = w[1] == "down" ? TouchPhase::Began : w[1] == "up" ? TouchPhase::Ended : TouchPhase::Moved;
    l.c.cells.push_back(p);
    return true;
}

// The longest move of the wall clock a script may ask for: ten years either way.
constexpr double kMaxClockMove = 10.0 * 365 * 24 * 3600;

bool ParseClockSeconds(const std::string& s, double& v) {
    try {
        size_t used = 0;
        v = std::stod(s, &used);
        return used == s.size() && std::isfinite(v) && std::fabs(v) <= kMaxClockMove;
    } catch (...) {
        return false;
    }
}

bool ParseRestartCommand(ScriptLine& l) {
    if (l.words.size() == 1) return true;
    if (l.words.size() != 2 || !ParseClockSeconds(l.words[1], l.c.clockSeconds) || l.c.clockSeconds < 0) {
        l.error = l.cmd() + " takes nothing or a number of seconds from 0 to ten years";
        return false;
    }
    return true;
}

// The scenes a script can wait for, by the names the dump gives them.
constexpr std::string_view kSceneNames[] = {"splash", "main", "game"};

bool ParseWaitSceneCommand(ScriptLine& l) {
    if (l.words.size() != 2 ||
        std::find(std::begin(kSceneNames), std::end(kSceneNames), l.words[1]) == std::end(kSceneNames)) {
        l.error = "wait-scene takes a scene name: splash, main or game";
        return false;
    }
    l.c.text = l.words[1];
    return true;
}

bool ParseClockCommand(ScriptLine& l) {
    if (l.words.size() != 2 || !ParseClockSeconds(l.words[1], l.c.clockSeconds)) {
        l.error = "clock takes a number of seconds (negative moves it back), at most ten years";
        return false;
    }
    return true;
}

bool ParseMarkerCommand(ScriptLine& l) {
    if (l.words.size() != 2 || !ParseInt(l.words[1], l.c.number) || l.c.number < 1) {
        l.error = "marker takes a level number";
        return false;
    }
    return true;
}

// button NAME: the rest of the line, so that a shown text with spaces can name it.
bool ParseButtonCommand(ScriptLine& l) {
    if (l.words.size() < 2) {
        l.error = "button takes the name or the text of a button";
        return false;
    }
    const auto at = l.line.find(l.words[1]);
    l.c.text = l.line.substr(at);
    l.c.text = l.c.text.substr(0, l.c.text.find_last_not_of(" \t\r") + 1);
    return true;
}

bool ParseDragMapCommand(ScriptLine& l) {
    if (l.words.size() < 3) {
        l.error = "drag-map takes at least two canvas points written X,Y";
        return false;
    }
    for (size_t k = 1; k < l.words.size(); ++k) {
        Vec2 p;
        if (!ParsePoint(l.words[k], p)) {
            l.error = "\"" + l.words[k] + "\" is not a point written X,Y";
            return false;
        }
        l.c.cells.push_back(p);
    }
    return true;
}

// wait and frame: one number of seconds.
bool ParseSecondsCommand(ScriptLine& l) {
    if (l.words.size() != 2 || !ParseSeconds(l.words[1], l.c.seconds)) {
        l.error = l.cmd() + " takes a number of seconds from 0 to " +
                  std::to_string(static_cast<int>(kMaxWait));
        return false;
    }
    return true;
}

bool ParseScreenCommand(ScriptLine& l) {
    const std::string& v = l.words.size() == 2 ? l.words[1] : std::string();
    const auto x = v.find('x');
    if (x == std::string::npos || !ParseInt(v.substr(0, x), l.c.width) ||
        !ParseInt(v.substr(x + 1), l.c.height) || l.c.width < 1 || l.c.height < 1 || l.c.width > 16384 ||
        l.c.height > 16384) {
        l.error = "screen takes a size in pixels written WxH";
        return false;
    }
    return true;
}

bool ParseSetCommand(ScriptLine& l) {
    const auto& words = l.words;
    ScriptCommand& c = l.c;
    if (words.size() < 3 || words.size() > 4) {
        l.error = "set takes a cell, a colour and maybe a kind";
        return false;
    }
    Vec2 cell;
    if (!ParseCell(words[1], cell)) {
        l.error = "\"" + words[1] + "\" is not a cell written C,R (column and row 0 to " +
                  std::to_string(kMaxCell) + ")";
        return false;
    }
    c.cells.push_back(cell);
    if (!ParseInt(words[2], c.colour) || c.colour < 0 || c.colour > 5) {
        l.error = "\"" + words[2] + "\" is not a colour from 0 to 5";
        return false;
    }
    if (words.size() == 4) {
        const std::string& k = words[3];
        const auto colon = k.find(':');
        c.kindName = k.substr(0, colon);
        if (c.kindName == "BOMB" || c.kindName == "INGREDIENT") {
            if (colon == std::string::npos || !ParseInt(k.substr(colon + 1), c.kindValue) ||
                c.kindValue < 0) {
                l.error = c.kindName + " needs a number: " + c.kindName + ":N";
                return false;
            }
            // A bomb's timer as a level text may give it; an ingredient index that the piece's
            // colour (1000 + index) holds.
            const int most = c.kindName == "BOMB" ? kBombTimerBound.hi : kMaxIngredientIndex;
            if (c.kindValue > most) {
                l.error = c.kindName + ":" + std::to_string(c.kindValue) + " is more than " +
                          std::to_string(most);
                return false;
            }
        } else if (colon != std::string::npos || (c.kindName != "NONE" && c.kindName != "VERTICAL_STRIPPED" &&
                                                  c.kindName != "HORIZONTAL_STRIPPED")) {
            l.error = "\"" + k +
                      "\" is not a kind (NONE, VERTICAL_STRIPPED, HORIZONTAL_STRIPPED, BOMB:TIMER, "
                      "INGREDIENT:INDEX)";
            return false;
        }
    }
    return true;
}

bool ParseExpectCommand(ScriptLine& l) {
    if (l.words.size() < 3) {
        l.error = "expect takes a key and a value";
        return false;
    }
    l.c.key = l.words[1];
    const auto at = l.line.find(l.words[1]) + l.words[1].size();
    l.c.text = l.line.substr(l.line.find_first_not_of(" \t", at));
    l.c.text = l.c.text.substr(0, l.c.text.find_last_not_of(" \t\r") + 1);
    return true;
}

// ads interstitial|rewarded FILL
bool ParseAdsCommand(ScriptLine& l) {
    if (l.words.size() != 3 || (l.words[1] != "interstitial" && l.words[1] != "rewarded") ||
        !ParseHouseFill(l.words[2])) {
        l.error = "ads takes interstitial or rewarded, then ready, never, fail or fail-half";
        return false;
    }
    l.c.key = l.words[1];
    l.c.text = l.words[2];
    return true;
}

// Every command: its name, its kind and the parser of its arguments.
struct CommandSyntax {
    std::string_view name;
    ScriptCommand::Kind kind;
    bool (*parse)(ScriptLine&);
};

const CommandSyntax kCommands[] = {
    {"level", ScriptCommand::Level, ParseLevelCommand},
    {"open", ScriptCommand::Open, ParseLevelCommand},
    {"drag", ScriptCommand::Drag, [](ScriptLine& l) { return l.Cells(1, 2, 10000); }},
    {"press", ScriptCommand::Press, [](ScriptLine& l) { return l.Cells(1, 1, 1); }},
    {"move", ScriptCommand::Move, [](ScriptLine& l) { return l.Cells(1, 1, 1); }},
    {"tap", ScriptCommand::Tap, [](ScriptLine& l) { return l.Cells(1, 1, 1); }},
    {"release", ScriptCommand::Release, [](ScriptLine& l) { return l.Nothing(); }},
    {"key", ScriptCommand::Key, ParseKeyCommand},
    {"touch", ScriptCommand::Touch, ParseTouchCommand},
    {"wait", ScriptCommand::Wait, ParseSecondsCommand},
    {"frame", ScriptCommand::Frame, ParseSecondsCommand},
    {"screen", ScriptCommand::Screen, ParseScreenCommand},
    {"settle", ScriptCommand::Settle, [](ScriptLine& l) { return l.Nothing(); }},
    {"dump", ScriptCommand::Dump, [](ScriptLine& l) { return l.Nothing(); }},
    {"set", ScriptCommand::Set, ParseSetCommand},
    {"expect", ScriptCommand::Expect, ParseExpectCommand},
    {"restart", ScriptCommand::Restart, ParseRestartCommand},
    {"launch", ScriptCommand::Launch, ParseRestartCommand},
    {"wait-scene", ScriptCommand::WaitScene, ParseWaitSceneCommand},
    {"clock", ScriptCommand::Clock, ParseClockCommand},
    {"pause", ScriptCommand::Pause, [](ScriptLine& l) { return l.Nothing(); }},
    {"resume", ScriptCommand::Resume, [](ScriptLine& l) { return l.Nothing(); }},
    {"marker", ScriptCommand::Marker, ParseMarkerCommand},
    {"drag-map", ScriptCommand::DragMap, ParseDragMapCommand},
    {"button", ScriptCommand::Button, ParseButtonCommand},
    {"ads", ScriptCommand::Ads, ParseAdsCommand},
};

}  // namespace

std::optional<ScriptCommand> ParseScriptLine(const std::string& raw, int number, std::string& error) {
    // Editors may start a UTF-8 file with a byte-order mark; it is not part of the first command.
    const size_t skip = number == 1 && raw.starts_with(kByteOrderMark) ? kByteOrderMark.size() : 0;
    std::string line = raw.substr(skip, raw.find('#', skip) - skip);
    auto words = Split(line);
    if (words.empty()) return std::nullopt;
    ScriptCommand c;
    c.line = number;
    c.source = line.substr(0, line.find_last_not_of(" \t\r") + 1);
    c.source = c.source.substr(c.source.find_first_not_of(" \t"));
    const std::string& cmd = words[0];
    for (const CommandSyntax& syntax : kCommands) {
        if (syntax.name != cmd) continue;
        c.kind = syntax.kind;
        ScriptLine l{words, line, c, error};
        if (!syntax.parse(l)) return std::nullopt;
        return c;
    }
    error = "unknown command \"" + cmd + "\"";
    return std::nullopt;
}

ScriptRunner::ScriptRunner(Engine& engine, ScriptInput& input, std::ostream& out, std::ostream& err)
    : engine_(engine), input_(input), out_(out), err_(err) {}

void ScriptRunner::Fail(int status, const std::string& message) {
    if (status_ >= 0) return;
    err_ << message << std::endl;
    status_ = status;
    queue_.clear();
    active_.reset();
}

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

void ScriptRunner::TapStep(Vec2 p, int s) {
    lastPointer_ = p;
    if (s == 0)
        input_.Press(p, 0);
    else
        input_.Release(p, 0);
}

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
    const float s = std::min(w / ref.x, h / ref.y);
    return {w / 2 + (canvas.x - ref.x / 2) * s, h / 2 + (ref.y / 2 - canvas.y) * s};
}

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
    const Rect r = rect->screenRect();
    return Vec2{r.x + r.width / 2, r.y + r.height / 2};
}

bool ScriptRunner::Settled() const {
    LevelManager* lm = LevelManager::i();
    if (!lm) return true;
    switch (lm->gameStatus()) {
        case GameState::Playing: {
            if (lm->dragBlocked || lm->ingredientFly || lm->CheckFlowerStillFly() ||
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
            startReal_ = Time::realtimeSinceStartup();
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
            startReal_ = Time::realtimeSinceStartup();
            return true;
        case ScriptCommand::Settle:
            until_ = Time::time() + kSettleLimit;
            startReal_ = Time::realtimeSinceStartup();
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
            startReal_ = Time::realtimeSinceStartup();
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
            if (Time::realtimeSinceStartup() - startReal_ > kLevelLimit) {
                Fail(1, "line " + std::to_string(c.line) + ": the level did not start");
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
            // The map is placed when the game has started: until then it waits.
            if (s == 0 && (!lm || !lm->started())) {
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
            if (Time::realtimeSinceStartup() - startReal_ > kSceneLimit) {
                Fail(1, "line " + std::to_string(c.line) + ": the scene \"" + c.text +
                            "\" did not come within " + std::to_string(static_cast<int>(kSceneLimit)) + " s");
                return false;
            }
            return true;
        }
        case ScriptCommand::Settle:
            if (s > 0 && Settled()) return false;
            if (Time::time() >= until_ || Time::realtimeSinceStartup() - startReal_ > kSettleLimit * 2) {
                Log::Warning("line {}: the board did not settle within {} s", c.line, kSettleLimit);
                return false;
            }
            return true;
        default:
            return false;
    }
}

void ScriptRunner::BeforeFrame() {
    frameSeconds_.reset();
    while (!finished()) {
        if (active_) {
            if (Continue()) return;  // this frame belongs to the active command
            active_.reset();
            out_.flush();
            continue;
        }
        if (queue_.empty()) return;
        ScriptCommand c = std::move(queue_.front());
        queue_.pop_front();
        if (Start(c)) {
            active_ = std::move(c);
        } else {
            out_.flush();
        }
    }
}

}  // namespace mirlobo
