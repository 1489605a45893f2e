// Script commands that touch the level map and the interface where they are drawn: marker,
// drag-map, button.
#include <algorithm>
#include <string>

#include "app/script_families.h"
#include "match/level_manager.h"
#include "platform/core/engine.h"
#include "platform/render/camera.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"
#include "progress/levels_map.h"

namespace mirlobo::script::map {

namespace {

// A point of the 1080 x 1920 interface area (origin top-left) in screen pixels (origin
// bottom-left), as the interface canvas places it: the area is scaled to fit and centred.
Vec2 CanvasToScreen(Vec2 canvas) {
    const float w = static_cast<float>(Screen::width()), h = static_cast<float>(Screen::height());
    const Vec2 ref = Canvas::kReferenceResolution;
    const float s = std::min(w / ref.x, h / ref.y);
    return {w / 2 + (canvas.x - ref.x / 2) * s, h / 2 + (ref.y / 2 - canvas.y) * s};
}

std::optional<Vec2> MarkerToScreen(Run& run, int number, int line) {
    Camera* cam = Camera::main();
    MapLevel* marker = LevelsMap::instance() ? LevelsMap::instance()->GetLevel(number) : nullptr;
    if (!marker || !cam) {
        run.Fail(1, "line " + std::to_string(line) + ": there is no map marker of level " +
                        std::to_string(number));
        return std::nullopt;
    }
    return cam->WorldToScreenPoint(marker->transform().position()).xy();
}

// The shown text of a button: the first text under it.
std::string ButtonText(const GameObject& go) {
    std::string shown;
    go.ForEachComponentInChildren<Text>([&](Text* t) {
        if (shown.empty() && !t->text.empty()) shown = t->text;
    });
    return shown;
}

std::optional<Vec2> ButtonToScreen(Run& run, const std::string& name, int line) {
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
        run.Fail(1, "line " + std::to_string(line) + ": no button named or saying \"" + name + "\" is shown");
        return std::nullopt;
    }
    const Rect r = rect->screenRect();
    return Vec2{r.x + r.width / 2, r.y + r.height / 2};
}

}  // namespace

bool ParseMarker(Line& l) {
    if (l.words.size() != 2 || !ParseInt(l.words[1], l.c.number) || l.c.number < 1) {
        l.error = "marker takes a level number";
        return false;
    }
    return true;
}

bool ParseDragMap(Line& l) {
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

// button NAME: the rest of the line, so that a shown text with spaces can name it.
bool ParseButton(Line& l) {
    if (l.words.size() < 2) {
        l.error = "button takes the name or the text of a button";
        return false;
    }
    const auto at = l.line.find(l.words[1]);
    l.c.text = l.line.substr(at);
    l.c.text = l.c.text.substr(0, l.c.text.find_last_not_of(" \t\r") + 1);
    return true;
}

bool MarkerStep(Run& run, const ScriptCommand& c, int s) {
    // Two frames after the release, so that the map has taken the touch and what it chose
    // has started before the next command looks.
    if (s >= 2) return s < 4;
    // The map is placed when the game has started: until then it waits (a script may ask for
    // a marker while the map is still loading), but not for ever: on the splash or the main
    // menu no map comes by itself.
    LevelManager* lm = LevelManager::i();
    if (s == 0 && (!lm || !lm->started())) {
        if (run.Waited() > kSceneLimit) {
            run.Fail(1, "line " + std::to_string(c.line) + ": no level map was shown within " +
                            Seconds(kSceneLimit) + " to press the marker of level " +
                            std::to_string(c.number) + " (the scene is \"" + run.engine().activeSceneName() +
                            "\")");
            return false;
        }
        run.RepeatStep();
        return true;
    }
    auto p = MarkerToScreen(run, c.number, c.line);
    if (!p) return false;
    run.TapStep(*p, s);
    return true;
}

bool DragMapStep(Run& run, const ScriptCommand& c, int s) {
    if (s > static_cast<int>(c.cells.size())) return false;
    const Vec2 p = CanvasToScreen(c.cells[std::min<size_t>(s, c.cells.size() - 1)]);
    run.lastPointer = p;
    if (s == static_cast<int>(c.cells.size()))
        run.input().Release(p, 0);
    else if (s == 0)
        run.input().Press(p, 0);
    else
        run.input().Move(p, 0);
    return true;
}

bool ButtonStep(Run& run, const ScriptCommand& c, int s) {
    // A press, a release, and a frame for what the button started.
    if (s >= 2) return s < 3;
    auto p = ButtonToScreen(run, c.text, c.line);
    if (!p) return false;
    run.TapStep(*p, s);
    return true;
}

}  // namespace mirlobo::script::map
