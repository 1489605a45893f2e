// Script commands of the level and its board: level, open, settle, set; and the `open` line
// a recording writes for a level prepared by the command line or a script.
#include <charconv>
#include <filesystem>
#include <string>

#include "app/level_choice.h"
#include "app/scenes.h"
#include "app/script_families.h"
#include "match/item.h"
#include "match/level_manager.h"
#include "match/settings_keys.h"
#include "match/square.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/time.h"
#include "platform/io/settings_store.h"
#include "platform/render/sprite_renderer.h"
#include "shell/scenes/game_scene.h"

namespace mirlobo::script::level {

namespace {

// Ingredient indices far beyond any catalogue.
constexpr int kMaxIngredientIndex = 99;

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

// The board is still and takes input, or the level has ended or waits for the player.
bool Settled() {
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

// level and open: the level is chosen and prepared, from the map or in place of the one
// being played; false when it cannot be chosen.
bool PrepareLevel(Run& run, const ScriptCommand& c) {
    std::string error;
    auto n = ChooseLevel(c.text, error);
    if (!n) {
        run.Fail(2, "line " + std::to_string(c.line) + ": " + error);
        return false;
    }
    LevelManager* lm = LevelManager::i();
    Engine& engine = run.engine();
    Settings::SetInt(kOpenLevelKey, *n);
    if (!lm || engine.activeSceneIndex() != kGameScene || !lm->started()) {
        // The game goes from the map it starts on straight into the level.
        Settings::SetInt(kOpenLevelTestKey, *n);
        if (!lm || engine.activeSceneIndex() != kGameScene) engine.LoadSceneNow(kGameScene);
    } else {
        lm->SetGameStatus(GameState::PrepareGame);
    }
    run.Record(c);
    return true;
}

}  // namespace

bool ParseLevel(Line& l) {
    if (l.words.size() != 2) {
        l.error = l.cmd() + " takes a level number or a file path";
        return false;
    }
    l.c.text = l.words[1];
    return true;
}

bool ParseSet(Line& l) {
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

// level runs until the level is being played.
bool LevelStart(Run& run, const ScriptCommand& c) {
    return PrepareLevel(run, c);
}

// open leaves the frames to the script.
bool OpenStart(Run& run, const ScriptCommand& c) {
    PrepareLevel(run, c);
    return false;
}

bool SettleStart(Run& run, const ScriptCommand&) {
    run.until = Time::time() + kSettleLimit;
    return true;
}

bool SetStart(Run& run, const ScriptCommand& c) {
    LevelManager* lm = LevelManager::i();
    const int col = static_cast<int>(c.cells[0].x), row = static_cast<int>(c.cells[0].y);
    Square* sq = lm ? lm->GetSquare(col, row) : nullptr;
    Item* it = sq ? sq->item.get() : nullptr;
    if (!it) {
        run.Fail(2, "line " + std::to_string(c.line) + ": cell " + std::to_string(col) + "," +
                        std::to_string(row) + " holds no piece");
        return false;
    }
    run.Record(c);
    if (c.colour >= lm->colorLimit)
        Log::Warning("line {}: colour {} is not used by this level ({} colours)", c.line, c.colour,
                     lm->colorLimit);
    PutPiece(*it, c.colour, c.kindName, c.kindValue);
    return false;
}

bool LevelStep(Run& run, const ScriptCommand& c, int) {
    LevelManager* lm = LevelManager::i();
    if (lm && lm->gameStatus() == GameState::Playing) return false;
    if (lm && lm->lastLevelError && lm->gameStatus() == GameState::PrepareGame && !lm->levelLoaded) {
        run.Fail(1, "line " + std::to_string(c.line) + ": " + lm->lastLevelError->ToString());
        return false;
    }
    if (run.Waited() > kLevelLimit) {
        run.Fail(
            1, "line " + std::to_string(c.line) + ": the level did not start within " + Seconds(kLevelLimit));
        return false;
    }
    return true;
}

bool SettleStep(Run& run, const ScriptCommand& c, int s) {
    if (s > 0 && Settled()) return false;
    // Game time stands still in a paused game: the frame clock bounds it too.
    if (Time::time() >= run.until || run.Waited() > kSettleLimit * 2) {
        run.Fail(1, "line " + std::to_string(c.line) + ": the board did not settle within " +
                        Seconds(kSettleLimit));
        return false;
    }
    return true;
}

std::string OpenLine(const std::string& which) {
    int number = 0;
    const auto r = std::from_chars(which.data(), which.data() + which.size(), number);
    const bool isNumber = r.ec == std::errc{} && r.ptr == which.data() + which.size();
    std::error_code ec;
    const std::filesystem::path absolute = isNumber ? std::filesystem::path(which)
                                                    : std::filesystem::absolute(which, ec);
    return "open " + (ec ? which : absolute.string());
}

}  // namespace mirlobo::script::level
