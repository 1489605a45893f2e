#include "app/state_dump.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <variant>
#include <vector>

#include "boosts/tutorial_manager.h"
#include "match/board_snapshot.h"
#include "match/boost_button.h"
#include "match/item.h"
#include "match/level_manager.h"
#include "match/settings_keys.h"
#include "match/square.h"
#include "platform/core/engine.h"
#include "platform/core/json_text.h"
#include "platform/core/time.h"
#include "platform/io/settings_store.h"
#include "platform/render/camera.h"
#include "platform/render/rich_text.h"
#include "platform/services/analytics.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/event_system.h"
#include "platform/ui/focus.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"
#include "progress/init_script.h"
#include "progress/levels_map.h"
#include "progress/map_focus.h"
#include "shell/ads/ad_manager.h"
#include "shell/ads/ad_rewarded_video.h"
#include "shell/audio/sound_base.h"
#include "shell/editor/level_editor_screen.h"
#include "shell/kit/game_manager.h"
#include "shell/kit/language_manager.h"
#include "shell/kit/popup_window.h"
#include "shell/menus/menu_pause.h"
#include "shell/scenes/app_manager.h"

namespace mirlobo {

namespace {
// A float as JSON: shortest form that reads back the same, never "nan" or "inf".
std::string Number(float v) {
    if (!std::isfinite(v)) return "null";
    return fmt::format("{}", v);
}

// A dump being written: one JSON object, field by field.
struct Fields {
    std::string j = "{";
    // The value goes in as it is, so it must already be valid JSON: strings pass through JsonQuote
    // first, numbers and nested arrays are ready text. The opening brace alone has size 1, which
    // is how the first field is known to need no comma. The closing brace is added by DumpState,
    // not here.
    void operator()(std::string_view key, const std::string& value) {
        if (j.size() > 1) j += ",";
        j += JsonQuote(key) + ":" + value;
    }
};

std::string List(const std::vector<std::string>& items) {
    std::string out = "[";
    for (size_t k = 0; k < items.size(); ++k) out += (k ? "," : "") + JsonQuote(items[k]);
    return out + "]";
}

void LevelFields(const LevelManager& lm, Fields& field) {
    field("state", JsonQuote(Name(lm.gameStatus())));
    field("level", std::to_string(lm.currentLevel));
    field("Score", std::to_string(LevelManager::Score()));
    field("Limit", std::to_string(lm.Limit));
    field("limitType", JsonQuote(Name(lm.limitType)));
    field("stars", std::to_string(lm.goalTracker().stars()));
    field("target", JsonQuote(Name(lm.target)));
    field("TargetBlocks", std::to_string(lm.TargetBlocks()));
    field("TargetCages", std::to_string(lm.TargetCages));
    field("TargetBombs", std::to_string(lm.goalTracker().TargetBombs()));
    field("bombsCollect", std::to_string(lm.bombsCollect));
    std::string ingr = "[";
    for (size_t k = 0; k < lm.ingrTarget.size(); ++k)
        ingr += (k ? "," : "") + std::to_string(lm.ingrTarget[k].count);
    field("ingrTarget", ingr + "]");
    field("dragBlocked", lm.dragBlocked ? "true" : "false");
    field("moveID", std::to_string(lm.moveID));
    // The chain being drawn (its cells in order) and the board cursor.
    std::string chain = "[";
    for (const Ref<Item>& piece : lm.chain().destroyAnyway())
        if (piece) {
            const CellPos at = PosOf(piece.get());
            chain += fmt::format("{}[{},{}]", chain.size() > 1 ? "," : "", at.col, at.row);
        }
    field("chain", chain + "]");
    const BoardCursor& cursor = lm.cursor();
    field("cursor", cursor.cell() ? fmt::format("{{\"col\":{},\"row\":{},\"shown\":{},\"drawing\":{}}}",
                                                cursor.cell()->col, cursor.cell()->row, cursor.shown(),
                                                cursor.drawing())
                                  : std::string("null"));
    field("maxCols", std::to_string(lm.maxCols));
    field("maxRows", std::to_string(lm.maxRows));
    std::string cells = "[";
    bool first = true;
    for (int row = 0; row < lm.maxRows; ++row)
        for (int col = 0; col < lm.maxCols; ++col) {
            const Square* sq = lm.GetSquare(col, row);
            if (!sq) continue;
            std::string layers = "[";
            bool firstLayer = true;
            for (const auto& layer : sq->block) {
                if (!layer) continue;
                layers += (firstLayer ? "" : ",") + JsonQuote(Name(layer->type));
                firstLayer = false;
            }
            layers += "]";
            std::string item = "null";
            if (const Item* it = sq->item.get())
                item = fmt::format("{{\"COLOR\":{},\"CurrentType\":{},\"NextType\":{},\"bombTimer\":{}}}",
                                   it->COLOR, JsonQuote(Name(it->CurrentType)), JsonQuote(Name(it->NextType)),
                                   it->bombTimer);
            cells += fmt::format(
                "{}{{\"col\":{},\"row\":{},\"type\":{},\"layers\":{},\"cageHP\":{},\"lit\":{},\"item\":{}}}",
                first ? "" : ",", col, row, JsonQuote(Name(sq->type)), layers, sq->cageHP,
                sq->hightlighted ? "true" : "false", item);
            first = false;
        }
    field("cells", cells + "]");
}

void JourneyFields(Fields& field) {
    // The player's journey: the scene, the balances, the map and everything stored.
    const Engine* engine = Engine::Instance();
    field("scene", JsonQuote(engine ? engine->activeSceneName() : ""));
    field("Gems", std::to_string(InitScript::Gems()));
    field("lifes", std::to_string(InitScript::lifes()));
    field("waitedPurchaseGems", std::to_string(InitScript::waitedPurchaseGems()));
    field("analytics", std::to_string(Analytics::eventsWritten()));
    field("RestLifeTimer", Number(InitScript::RestLifeTimer()));
    const GameObject* clock = GameObject::Find("LifeTimer");
    const Text* label = clock ? clock->GetComponent<Text>() : nullptr;
    field("lifeLabel", JsonQuote(label ? label->text : ""));
    field("openLevel", std::to_string(InitScript::openLevel()));
    field("rateSuggestCounter", std::to_string(Settings::GetInt(kRateSuggestCounterKey, 0)));
    // The audio switches and the background track that plays now (muted or not), -1 for none.
    field("music", MenuPause::MusicOn() ? "true" : "false");
    field("sound", MenuPause::SoundOn() ? "true" : "false");
    const MusicBase* music = MusicBase::i();
    field("musicTrack", std::to_string(music ? music->playingTrack() : -1));
    LevelsMap* map = LevelsMap::instance();
    field("avatarLevel", map && map->CharacterLevel ? std::to_string(map->CharacterLevel->Number) : "0");
    const Camera* cam = Camera::main();
    const Vec3 at = cam ? cam->transform().position() : Vec3{};
    // To the thousandth of a unit: a camera shaken by the board rests within float noise of
    // where it started, which is not part of the state.
    auto rounded = [](float v) { return Number(std::round(v * 1000.f) / 1000.f + 0.f); };
    // Adding 0.f in the rounding turns negative zero into plain zero. For -0.0004, times 1000 is
    // -0.4, which rounds to -0; without the addition it would print as "-0" and differ from a
    // camera resting at 0.
    field("camera", "[" + rounded(at.x) + "," + rounded(at.y) + "]");
    std::string markers = "[";
    if (map)
        for (const MapLevel* m : map->GetMapLevels())
            markers += fmt::format("{}{{\"Number\":{},\"IsLocked\":{},\"StarsCount\":{}}}",
                                   markers.size() > 1 ? "," : "", m->Number, m->IsLocked ? "true" : "false",
                                   m->StarsCount);
    field("markers", markers + "]");
    std::string store = "{";
    // The stored type decides the JSON form: int and float become numbers, anything else is taken
    // as a string. A further type added to the store's variant needs its own branch, as
    // std::get<std::string> would throw on it.
    for (const auto& [key, value] : Settings::Store().values()) {
        if (store.size() > 1) store += ",";
        store += JsonQuote(key) + ":";
        if (const int* i = std::get_if<int>(&value))
            store += std::to_string(*i);
        else if (const float* f = std::get_if<float>(&value))
            store += Number(*f);
        else
            store += JsonQuote(std::get<std::string>(value));
    }
    field("store", store + "}");
}

void BoostFields(const LevelManager& lm, Fields& field) {
    // Boosts: the stock of every kind, the armed one, the one whose effect runs, and the
    // pre-level choices waiting for the level to start.
    std::string stock = "{";
    for (int k = 0; k < static_cast<int>(BoostType::None); ++k) {
        const auto type = static_cast<BoostType>(k);
        stock += (k ? "," : "") + JsonQuote(Name(type)) + ":" +
                 std::to_string(Settings::GetInt(BoostKey(type)));
    }
    field("boosts", stock + "}");
    field("activatedBoost", JsonQuote(Name(lm.ActivatedBoost()->Kind())));
    field("waitingBoost",
          JsonQuote(Name(lm.boostFiring().waitingBoost() ? lm.boostFiring().waitingBoost()->Kind()
                                                         : BoostType::None)));
    field("BoostStriped", std::to_string(lm.boostFiring().BoostStriped()));
    field("BoostColorfullBomb", std::to_string(lm.boostFiring().BoostColorfullBomb()));
    // The first level's tutorial: whether its overlay with the hand is shown now.
    const GameObject* tutorialGo = GameObject::Find("TutorialManager");
    const TutorialManager* tutorial = tutorialGo ? tutorialGo->GetComponent<TutorialManager>() : nullptr;
    field("tutorial",
          tutorial && tutorial->tutorial && tutorial->tutorial->activeInHierarchy() ? "true" : "false");
}

// What the player reads in a label: its text without the style tags.
std::string ShownText(const Text& t) {
    std::string out;
    for (const TextRun& run : ParseRichText(t.text, t.richText, false, Color::white(), 1)) out += run.text;
    return out;
}

// The screens shown now, topmost first: the dialogs, then the other menus and banners of the
// game scene's menu canvas.
std::vector<GameObject*> ShownScreens() {
    std::vector<GameObject*> screens;
    const auto& popups = PopupWindow::Shown();
    for (auto it = popups.rbegin(); it != popups.rend(); ++it)
        if ((*it)->gameObject()->activeInHierarchy()) screens.push_back((*it)->gameObject());
    if (GameManager* gm = GameManager::i(); gm && gm->canvasGlobal && gm->canvasGlobal->activeInHierarchy()) {
        const auto& children = gm->canvasGlobal->children();
        // Later siblings are drawn over earlier ones.
        for (auto it = children.rbegin(); it != children.rend(); ++it) {
            GameObject* child = it->get();
            // A dialog may also be a child of this canvas; the search keeps it from being listed
            // twice. activeSelf is enough here, since the canvas itself was found active in the
            // hierarchy.
            if (child->activeSelf() && std::find(screens.begin(), screens.end(), child) == screens.end())
                screens.push_back(child);
        }
    }
    return screens;
}

// Climbs from go through its parents up to the top. An object counts as being under itself, so a
// label placed directly on a screen's root belongs to that screen.
bool Under(const GameObject* go, const GameObject* root) {
    for (const Transform* t = &go->transform(); t; t = t->parent())
        if (t->gameObject() == root) return true;
    return false;
}

void AppFields(Fields& field) {
    if (const LanguageManager* lang = LanguageManager::i())
        field("language",
              fmt::format("{{\"index\":{},\"code\":{}}}", lang->currentLanguage, JsonQuote(lang->code())));
    const std::vector<GameObject*> screens = ShownScreens();
    std::vector<std::string> names;
    for (const GameObject* screen : screens) names.push_back(screen->name);
    field("screens", List(names));
    field("timeScale", Number(Time::timeScale()));
    const AppManager* app = AppManager::i();
    const EventSystem* es = EventSystem::current();
    field("inputEnabled", (app ? app->inputEnabled() : !es || es->inputEnabled()) ? "true" : "false");
    // The keys' focus: the focused button's object, the focused map marker's level (0 when the
    // map has no focus), and whether its ring shows (it hides while the pointer is used).
    const GameObject* focused = Focus::currentButton();
    field("focus", focused ? JsonQuote(focused->name) : "null");
    const LevelsMap* map = LevelsMap::instance();
    const MapFocus* mapFocus = map ? map->GetComponent<MapFocus>() : nullptr;
    field("focusMarker", std::to_string(mapFocus && Focus::IsFocused(mapFocus) ? mapFocus->number() : 0));
    field("focusShown", Focus::shown() ? "true" : "false");
    // Every shown label, canvas by canvas from the topmost; within a canvas the screens'
    // labels come first, topmost screen first, then the others in the order they are laid out.
    std::vector<std::string> texts;
    const std::vector<Canvas*> canvases = Canvas::DrawOrder();
    for (auto c = canvases.rbegin(); c != canvases.rend(); ++c) {
        std::vector<const Text*> labels;
        (*c)->gameObject()->ForEachComponentInChildren<Text>([&](Text* t) {
            if (t->isActiveAndEnabled() && !t->text.empty()) labels.push_back(t);
        });
        std::vector<bool> taken(labels.size(), false);
        for (const GameObject* screen : screens)
            for (size_t k = 0; k < labels.size(); ++k)
                if (!taken[k] && Under(labels[k]->gameObject(), screen)) {
                    taken[k] = true;
                    texts.push_back(ShownText(*labels[k]));
                }
        for (size_t k = 0; k < labels.size(); ++k)
            if (!taken[k]) texts.push_back(ShownText(*labels[k]));
    }
    field("texts", List(texts));
    const AdManager* ads = AdManager::i();
    field("adInterstitialLoaded",
          ads && ads->adInterstitial && ads->adInterstitial->IsLoaded() ? "true" : "false");
    field("adRewardedLoaded",
          ads && ads->adRewardedVideo && ads->adRewardedVideo->IsLoaded() ? "true" : "false");
    field("InstertitialOccurrenceCounter", std::to_string(AdInterstitial::adOccurrenceCounter()));
}

// Where the board's first and last cells are drawn (screen pixels, origin bottom-left), so that
// a driver from outside (the browser test) can press cells with a real pointer; null when no
// board is laid out.
std::string BoardCorners() {
    LevelManager* lm = LevelManager::i();
    Camera* cam = Camera::main();
    Square* first = lm ? lm->GetSquare(0, 0) : nullptr;
    Square* last = lm ? lm->GetSquare(lm->maxCols - 1, lm->maxRows - 1) : nullptr;
    if (!first || !last || !cam) return "null";
    const Vec2 a = cam->WorldToScreenPoint(first->transform().position()).xy();
    const Vec2 b = cam->WorldToScreenPoint(last->transform().position()).xy();
    return fmt::format("[[{:.1f},{:.1f}],[{:.1f},{:.1f}]]", a.x, a.y, b.x, b.y);
}

// Where each shown button under `roots` is drawn, by its object name: `[X,Y,W,H]`, the bottom
// left corner and the size in screen pixels (origin bottom-left, as BoardCorners), so that a
// driver from outside presses the editor's buttons by name rather than by coordinates that a
// change of the layout would break. A name met twice keeps its first button (the one a
// `button NAME` line presses).
std::string ShownButtons(const std::vector<GameObject*>& roots) {
    std::string out = "{";
    std::vector<std::string> seen;
    auto add = [&](const Component* b) {
        const auto* rt = b->GetComponent<RectTransform>();
        const std::string& name = b->gameObject()->name;
        if (!rt || !b->isActiveAndEnabled() || std::find(seen.begin(), seen.end(), name) != seen.end())
            return;
        seen.push_back(name);
        const Rect r = rt->screenRect();
        out += fmt::format("{}{}:[{:.1f},{:.1f},{:.1f},{:.1f}]", out.size() > 1 ? "," : "", JsonQuote(name),
                           r.x, r.y, r.width, r.height);
    };
    for (GameObject* root : roots) {
        root->ForEachComponentInChildren<Button>([&](Button* b) { add(b); });
        root->ForEachComponentInChildren<AnimatedButton>([&](AnimatedButton* b) { add(b); });
    }
    return out + "}";
}

// The level editor while it is shown: the level as it would be saved, the checker's messages
// with their cells, whether it can be played, and the editor's own state.
void EditorFields(Fields& field) {
    const LevelEditorScreen* screen = LevelEditorScreen::current();
    LevelManager* lm = LevelManager::i();
    // The editor's level being played: the board's corners, for a pointer from outside.
    if (screen && !screen->shown() && lm && lm->currentLevel == LevelManager::kTestPlayLevel) {
        field("editorCellScreen", BoardCorners());
        // The game's buttons (the end panel's Next leads back to the editor).
        std::vector<GameObject*> roots;
        if (Engine* engine = Engine::Instance())
            for (const auto& root : engine->roots()) roots.push_back(root.get());
        field("editorButtons", ShownButtons(roots));
    }
    if (!screen || !screen->shown()) return;
    const LevelEditor* e = screen->editor();
    field("editorLevel", JsonQuote(e ? e->Resource() : ""));
    field("editorSaveTo", JsonQuote(screen->saveTarget() ? screen->saveTarget()->Name() : ""));
    field("editorOpenFailure", List(screen->openFailure()));
    field("editorTool", JsonQuote(LevelEditorScreen::BrushName(screen->brush())));
    field("editorFill", screen->fillMode() ? "true" : "false");
    field("editorText", JsonQuote(e ? e->Text() : ""));
    std::string messages = "[";
    if (e)
        for (const LintProblem& p : e->Problems()) {
            const std::string cell = p.cell ? "[" + std::to_string(p.cell->col) + "," +
                                                  std::to_string(p.cell->row) + "]"
                                            : "null";
            messages += fmt::format(
                "{}{{\"line\":{},\"error\":{},\"unplayable\":{},\"cell\":{},\"message\":{}}}",
                messages.size() > 1 ? "," : "", p.line, p.isError ? "true" : "false",
                p.unplayable ? "true" : "false", cell, JsonQuote(p.message));
        }
    field("editorMessages", messages + "]");
    field("editorPlayable", e && e->Playable() ? "true" : "false");
    field("editorWhyNot", JsonQuote(e ? e->WhyNotPlayable() : ""));
    field("editorEdited", e && e->Edited() ? "true" : "false");
    field("editorCanUndo", e && e->CanUndo() ? "true" : "false");
    field("editorCanRedo", e && e->CanRedo() ? "true" : "false");
    field("editorRefused", JsonQuote(screen->lastRefusal()));
    field("editorStatus", JsonQuote(screen->status()));
    field("editorCellScreen", e ? BoardCorners() : "null");
    std::vector<GameObject*> editorRoot;
    if (GameObject* canvas = screen->canvas.get()) editorRoot.push_back(canvas);
    field("editorButtons", ShownButtons(editorRoot));
    // The estimate: the run under way or the last one, and its figures once done.
    const EditorEstimate& est = screen->estimate();
    const char* states[] = {"none", "running", "done", "stopped"};
    const EstimateFigures& f = est.figures;
    auto ints = [](const auto& values) {
        std::string out = "[";
        for (size_t k = 0; k < values.size(); ++k) out += (k ? "," : "") + std::to_string(values[k]);
        return out + "]";
    };
    field("estimateState", JsonQuote(states[static_cast<int>(est.state)]));
    field("estimatePlays", std::to_string(est.request.plays));
    field("estimateDone", std::to_string(est.done));
    field("estimateSeed", std::to_string(est.request.seed));
    field("estimatePace", fmt::format("{}", est.request.paceSeconds));
    field("estimatePaceSetting", fmt::format("{}", screen->estimatePace()));
    field("estimateStale", est.stale ? "true" : "false");
    field("estimateStopped", JsonQuote(est.stopReason));
    field("estimateWon", std::to_string(f.won));
    field("estimateWinRate", fmt::format("{}", f.winRate));
    field("estimateStars", ints(f.stars));
    field("estimateLimit", JsonQuote(f.timeLimit ? "seconds" : "moves"));
    field("estimateMeanLeft", fmt::format("{}", f.meanLeft));
    field("estimateMeanStars", fmt::format("{}", f.meanStars));
    field("estimateMeanScore", fmt::format("{}", f.meanScore));
    field("estimateSuggested", ints(f.suggestedStars));
    field("estimateFailed", std::to_string(f.failed));
    field("estimateError", JsonQuote(f.firstError));
    field("estimatePanel", screen->estimatePanelShown() ? "true" : "false");
}

}  // namespace

std::string DumpState(const LevelManager& lm) {
    Fields field;
    LevelFields(lm, field);
    JourneyFields(field);
    BoostFields(lm, field);
    AppFields(field);
    EditorFields(field);
    return field.j + "}";
}

// Falls back to the shorter dump when no level manager exists. Keys such as "state", "cells" and
// "boosts" are then absent, not null.
std::string DumpState() {
    if (const LevelManager* lm = LevelManager::i()) return DumpState(*lm);
    Fields field;
    JourneyFields(field);
    AppFields(field);
    return field.j + "}";
}

// Returns the value's raw JSON text, so a string comes back with its quotes and escapes. An empty
// result means the key is absent, because even an empty string value yields its two quotes.
std::string DumpValue(const std::string& json, const std::string& key) {
    // Top-level keys only: walk the object, skipping nested values by bracket depth.
    const std::string needle = JsonQuote(key) + ":";
    int depth = 0;
    bool inString = false;
    for (size_t i = 0; i < json.size(); ++i) {
        const char c = json[i];
        if (inString) {
            // Skipping the character after a backslash keeps an escaped quote from ending the
            // string. Brackets in label texts or stored strings are likewise passed over and do
            // not disturb the depth.
            if (c == '\\')
                ++i;
            else if (c == '"')
                inString = false;
            continue;
        }
        // Depth 1 is the inside of the outer object, so a stored setting with the same name as a
        // field, at depth 2, cannot match. The needle holds the closing quote and colon: "music"
        // does not hit "musicTrack", and a string value equal to the key is followed by a comma or
        // brace instead.
        if (depth == 1 && c == '"' && json.compare(i, needle.size(), needle) == 0) {
            // A second scan finds where the value ends, with its own depth d counted from the
            // value's start. In {"ingrTarget":[2,0],"moveID":3} the comma after 2 is met at d = 1
            // and passed, the one after the bracket at d = 0 ends the value, giving [2,0].
            size_t start = i + needle.size(), end = start;
            int d = 0;
            bool s = false;
            for (; end < json.size(); ++end) {
                const char e = json[end];
                if (s) {
                    if (e == '\\')
                        ++end;
                    else if (e == '"')
                        s = false;
                    continue;
                }
                if (e == '"')
                    s = true;
                else if (e == '[' || e == '{')
                    ++d;
                else if (e == ']' || e == '}') {
                    // A closing bracket at d = 0 is not part of the value but the end of the outer
                    // object, as happens for the last field: "moveID" above yields 3. The test
                    // must come before the decrement.
                    if (d == 0) break;
                    --d;
                } else if (e == ',' && d == 0)
                    break;
            }
            return json.substr(start, end - start);
        }
        if (c == '"')
            inString = true;
        else if (c == '{' || c == '[')
            ++depth;
        else if (c == '}' || c == ']')
            --depth;
    }
    return "";
}

}  // namespace mirlobo
